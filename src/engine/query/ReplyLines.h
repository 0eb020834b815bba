// SPDX-License-Identifier: MIT
#pragma once
// Reply lines: received bytes become transcript lines. CR and NUL bytes are dropped, LF ends a
// line, a line that reaches REPLY_LINE_MAX characters is shown as a piece of its own and the
// server line goes on in the next piece. A reply may end at a final line of its own (Ph's
// status line); a watcher may look at every line shown (Whois's referral).

#include <QByteArray>
#include <cstddef>

constexpr int REPLY_LINE_MAX = 200;

class CReplyLineWatcher {
public:
    // Whether OnReplyLine wants the lines still.
    virtual bool WatchesLines() const = 0;
    // A line as shown (a whole line copied as received still has its CR).
    virtual void OnReplyLine(const char* pLine, qsizetype nLength) = 0;
    // Whether this first piece of a server line is the reply's final line.
    virtual bool IsFinalLine(const char* pLine, std::size_t nLength) = 0;

protected:
    ~CReplyLineWatcher() = default;
};

class CReplyLines {
public:
    // bFinalLine: the reply ends at a line the watcher names; pWatcher may be null.
    explicit CReplyLines(CReplyLineWatcher* pWatcher = nullptr, bool bFinalLine = false)
        : m_pWatcher(pWatcher), m_bFinalLine(bFinalLine) {}

    // A new reply starts with an empty line that is the start of a server line.
    void Reset();
    // Appends the lines of a received block to the transcript; true when the block held the
    // reply's final line (what follows it is not part of the reply and is dropped).
    bool Process(const char* pData, int nLength, QByteArray& transcript);
    // Shows a line that the server left without its line end, so nothing received is lost;
    // true when there was one.
    bool Flush(QByteArray& transcript);
    // The start of a server line received so far and not yet shown.
    QByteArray Pending() const { return QByteArray(m_szLine); }

private:
    // Appends a piece of a server line; true when it is the reply's final line.
    bool EmitLine(QByteArray& transcript, const char* pLine, std::size_t nLength, bool bLineEnded);
    // Adds n plain bytes to the line of *pnLine bytes, showing each piece that fills up; true
    // when one ended the reply.
    bool AddToLine(QByteArray& transcript, std::size_t* pnLine, const char* p, std::size_t n);
    void NoteLine(const char* pLine, qsizetype nLength);
    // The same for a run of whole lines, each ended by CR LF.
    void NoteLines(const char* p, const char* pEnd);

    CReplyLineWatcher* m_pWatcher;
    bool m_bFinalLine;
    char m_szLine[REPLY_LINE_MAX + 1] = {};
    // The last piece shown ended at the length limit, so the server line goes on.
    bool m_bContinues = false;
};
