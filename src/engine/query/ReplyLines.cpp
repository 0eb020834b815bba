// SPDX-License-Identifier: MIT
// Reply lines: received bytes become transcript lines. CR and NUL bytes are dropped, LF ends a
// line, a line that reaches REPLY_LINE_MAX characters is shown as a piece of its own and the
// server line goes on in the next piece. A Ph reply ends at its final status line.
//
// The bytes are handled in runs: lines that come out as they came in are found in one pass and
// copied at once, the others are cut at their CRs, NULs and LFs found with memchr.

#include "query/PlainLines.h"
#include "query/QueryEngine.h"
#include "query/RefreshHold.h"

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

void CQueryEngine::ResetReplyLine() {
    m_szReplyLine[0] = '\0';
    m_bReplyLineContinues = false;
}

void CQueryEngine::FlushReplyLine() {
    m_bReplyLineContinues = false;
    if (m_szReplyLine[0] == '\0')
        return;
    NoteWhoisLine(m_szReplyLine, static_cast<qsizetype>(std::strlen(m_szReplyLine)));
    AppendTranscript(QByteArray(m_szReplyLine).append("\r\n"));
    m_szReplyLine[0] = '\0';
    RefreshTranscript();
}

bool CQueryEngine::EmitReplyLine(const char* pLine, std::size_t nLength, bool bLineEnded) {
    // Only the first piece of a server line can be the final status line: the pieces after it
    // are the rest of a long data line (a 520-character field, say).
    const bool bFinalPhLine = IsBusy(QueryTypeOf(EQueryKind::Ph)) && !m_bReplyLineContinues &&
                              nLength > 4 && pLine[0] != '-' && pLine[0] != '1';
    QByteArray& transcript = TranscriptText();
    transcript.append(pLine, static_cast<qsizetype>(nLength)).append("\r\n");
    NoteWhoisLine(pLine, static_cast<qsizetype>(nLength));
    m_bReplyLineContinues = !bLineEnded;
    return bFinalPhLine;
}

bool CQueryEngine::AddToReplyLine(std::size_t* pnLine, const char* p, std::size_t n) {
    while (n > 0) {
        const std::size_t nTake = std::min(n, static_cast<std::size_t>(REPLY_LINE_MAX) - *pnLine);
        if (*pnLine == 0 && nTake == static_cast<std::size_t>(REPLY_LINE_MAX)) {
            // A whole piece straight from the block.
            if (EmitReplyLine(p, nTake, false))
                return true;
        } else {
            std::memcpy(m_szReplyLine + *pnLine, p, nTake);
            *pnLine += nTake;
            if (*pnLine == static_cast<std::size_t>(REPLY_LINE_MAX)) {
                *pnLine = 0;
                if (EmitReplyLine(m_szReplyLine, REPLY_LINE_MAX, false))
                    return true;
            }
        }
        p += nTake;
        n -= nTake;
    }
    return false;
}

void CQueryEngine::ProcessReceivedBlock(const char* pData, int nLength) {
    CRefreshHold hold(this);
    const char* p = pData;
    const char* const pEnd = pData + std::max(nLength, 0);
    const bool bNul = std::memchr(pData, '\0', static_cast<std::size_t>(pEnd - pData)) != nullptr;
    std::size_t nLine = std::strlen(m_szReplyLine);
    bool bEnded = false;
    while (p < pEnd && !bEnded) {
        // Whole lines that come out as they came in (short, CR LF, no other CR or NUL) are
        // copied as one run; a Ph reply is looked at line by line for its end.
        if (nLine == 0 && !bNul && !IsBusy(QueryTypeOf(EQueryKind::Ph)) && !m_bReplyLineContinues) {
            const char* pRunEnd =
                EndOfPlainLines(p, pEnd, static_cast<std::size_t>(REPLY_LINE_MAX));
            if (pRunEnd > p) {
                TranscriptText().append(p, static_cast<qsizetype>(pRunEnd - p));
                NoteWhoisLines(p, pRunEnd);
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
            bEnded = AddToReplyLine(&nLine, p, static_cast<std::size_t>(pDrop - p));
            p = pDrop < pStop ? pDrop + 1 : pStop;
        }
        if (pLf != nullptr && !bEnded) {
            p = pLf + 1;
            const std::size_t nShown = nLine;
            nLine = 0;
            bEnded = EmitReplyLine(m_szReplyLine, nShown, true);
        }
    }
    m_szReplyLine[nLine] = '\0';
    RefreshTranscript();
    if (bEnded) {
        // The server keeps the connection open after its final status line; what follows in
        // the block is not part of the reply.
        m_szReplyLine[0] = '\0';
        m_bReplyLineContinues = false;
        hold.Release();
        EndSocketRequest();
        SetBusy(QueryTypeOf(EQueryKind::Ph), false);
        OnQueryStateChanged();
    }
}
