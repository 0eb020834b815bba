// SPDX-License-Identifier: MIT
#pragma once
// Captures what the console writes to one of its streams.

#include <QByteArray>
#include <cstdio>
#include <cstdlib>

// Collects in memory what is written to a FILE*: open_memstream grows the buffer, Text() flushes
// so the buffer and size are current, and the destructor closes the stream before freeing the
// buffer.
class CapturedStream {
public:
    CapturedStream() : m_pFile(open_memstream(&m_pBuffer, &m_nSize)) {}
    ~CapturedStream() {
        std::fclose(m_pFile);
        std::free(m_pBuffer);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    std::FILE* File() const { return m_pFile; }
    QByteArray Text() {
        std::fflush(m_pFile);
        return QByteArray(m_pBuffer, static_cast<qsizetype>(m_nSize));
    }

private:
    // The buffer and size must stay declared before m_pFile: members are initialized in this
    // order, and open_memstream may already write to both.
    char* m_pBuffer = nullptr;
    std::size_t m_nSize = 0;
    std::FILE* m_pFile;
};
