// SPDX-License-Identifier: MIT
// The bytes are handled in runs: lines that come out as they came in are found in one pass and
// copied at once, the others are cut at their CRs, NULs and LFs found with memchr.

#include "query/ReplyLines.h"

#include "query/PlainLines.h"

#include <algorithm>
#include <cstring>

namespace {
// The first CR or NUL in [p, pEnd), or pEnd; NULs are looked for only when the block has any.
const char* NextDropped(const char* p, const char* pEnd, bool bNul) {
    const std::size_t n = static_cast<std::size_t>(pEnd - p);
    const char* pCr = static_cast<const char*>(std::memchr(p, '\r', n));
    if (pCr == nullptr)
        pCr = pEnd;
    if (bNul) {
        const char* pNul = static_cast<const char*>(std::memchr(p, '\0', n));
        if (pNul != nullptr && pNul < pCr)
            return pNul;
    }
    return pCr;
}
} // namespace

void CReplyLines::Reset() {
    m_szLine[0] = '\0';
    m_bContinues = false;
}

void CReplyLines::NoteLine(const char* pLine, qsizetype nLength) {
    if (m_pWatcher != nullptr && m_pWatcher->WatchesLines())
        m_pWatcher->OnReplyLine(pLine, nLength);
}

void CReplyLines::NoteLines(const char* p, const char* pEnd) {
    if (m_pWatcher == nullptr)
        return;
    while (p < pEnd && m_pWatcher->WatchesLines()) {
        const char* pLf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p)));
        const char* pLineEnd = pLf != nullptr ? pLf : pEnd;
        m_pWatcher->OnReplyLine(p, pLineEnd - p);
        p = pLineEnd + 1;
    }
}

bool CReplyLines::Flush(QByteArray& transcript) {
    m_bContinues = false;
    if (m_szLine[0] == '\0')
        return false;
    NoteLine(m_szLine, static_cast<qsizetype>(std::strlen(m_szLine)));
    transcript.append(m_szLine).append("\r\n");
    m_szLine[0] = '\0';
    return true;
}

bool CReplyLines::EmitLine(QByteArray& transcript, const char* pLine, std::size_t nLength,
                           bool bLineEnded) {
    // Only the first piece of a server line can be the final line: the pieces after it are the
    // rest of a long data line (a 520-character field, say).
    const bool bFinal = m_bFinalLine && !m_bContinues && m_pWatcher != nullptr &&
                        m_pWatcher->IsFinalLine(pLine, nLength);
    transcript.append(pLine, static_cast<qsizetype>(nLength)).append("\r\n");
    NoteLine(pLine, static_cast<qsizetype>(nLength));
    m_bContinues = !bLineEnded;
    return bFinal;
}

bool CReplyLines::AddToLine(QByteArray& transcript, std::size_t* pnLine, const char* p,
                            std::size_t n) {
    while (n > 0) {
        const std::size_t nTake = std::min(n, static_cast<std::size_t>(REPLY_LINE_MAX) - *pnLine);
        if (*pnLine == 0 && nTake == static_cast<std::size_t>(REPLY_LINE_MAX)) {
            // A whole piece straight from the block.
            if (EmitLine(transcript, p, nTake, false))
                return true;
        } else {
            std::memcpy(m_szLine + *pnLine, p, nTake);
            *pnLine += nTake;
            if (*pnLine == static_cast<std::size_t>(REPLY_LINE_MAX)) {
                *pnLine = 0;
                if (EmitLine(transcript, m_szLine, REPLY_LINE_MAX, false))
                    return true;
            }
        }
        p += nTake;
        n -= nTake;
    }
    return false;
}

bool CReplyLines::Process(const char* pData, int nLength, QByteArray& transcript) {
    const char* p = pData;
    const char* const pEnd = pData + std::max(nLength, 0);
    const bool bNul = std::memchr(pData, '\0', static_cast<std::size_t>(pEnd - pData)) != nullptr;
    std::size_t nLine = std::strlen(m_szLine);
    bool bEnded = false;
    while (p < pEnd && !bEnded) {
        // Whole lines that come out as they came in (short, CR LF, no other CR or NUL) are
        // copied as one run; a reply with a final line is looked at line by line for its end.
        if (nLine == 0 && !bNul && !m_bFinalLine && !m_bContinues) {
            const char* pRunEnd =
                EndOfPlainLines(p, pEnd, static_cast<std::size_t>(REPLY_LINE_MAX));
            if (pRunEnd > p) {
                transcript.append(p, static_cast<qsizetype>(pRunEnd - p));
                NoteLines(p, pRunEnd);
                p = pRunEnd;
                continue;
            }
        }
        // One server line (or what the block holds of it), the slow way.
        const char* pLf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p)));
        const char* pStop = pLf != nullptr ? pLf : pEnd;
        while (p < pStop && !bEnded) {
            const char* pDrop = NextDropped(p, pStop, bNul);
            bEnded = AddToLine(transcript, &nLine, p, static_cast<std::size_t>(pDrop - p));
            p = pDrop < pStop ? pDrop + 1 : pStop;
        }
        if (pLf != nullptr && !bEnded) {
            p = pLf + 1;
            const std::size_t nShown = nLine;
            nLine = 0;
            bEnded = EmitLine(transcript, m_szLine, nShown, true);
        }
    }
    m_szLine[nLine] = '\0';
    if (bEnded) {
        // The server keeps the connection open after its final line; what follows in the block
        // is not part of the reply.
        Reset();
    }
    return bEnded;
}
