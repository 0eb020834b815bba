// SPDX-License-Identifier: MIT
#include "query/StreamQuery.h"

#include "net/StreamSocket.h"
#include "net/WinSockErrors.h"
#include "query/QueryTypes.h"
#include "store/AppProfile.h"
#include "store/Profile.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>

// Carries one request line to a server and its reply into the transcript. StartRequest opens the
// socket, whose posted events return through TakeMessage to OnSocketEvent; that sends m_szRequest
// on connection, feeds received blocks to m_replyLines and ends the request on close or failure.
// SetRequestLine has to run before StartRequest, since the buffer is read only once the connection
// is up. A non-null m_pSocket marks the open request, and EndRequest is where it is closed and
// cleared.
CStreamQuery::CStreamQuery(CQueryContext& context, const QueryType& type, bool bFinalLine)
    : CQueryHandler(context, type), m_replyLines(this, bFinalLine) {}

CStreamQuery::~CStreamQuery() {
    EndRequest();
}

// The copy takes the terminating NUL too, because the length to send is later found with strlen.
// Whois, for one, admits at most 97 bytes: with CR LF and the NUL that fills the 100 of
// REQUEST_MAX exactly.
void CStreamQuery::SetRequestLine(const QByteArray& text) {
    const QByteArray line = text + "\r\n";
    Q_ASSERT(line.size() < REQUEST_MAX);
    std::memcpy(m_szRequest, line.constData(), static_cast<std::size_t>(line.size()) + 1);
}

bool CStreamQuery::StartRequest(const QByteArray& host, const char* pszService, int nPort,
                                const char* pszConnectFailed) {
    m_replyLines.Reset();
    m_pSocket = new CStreamSocket(m_context.EventTarget(), WM_SOCKET_EVENT);
    // HoldReading reaches only a socket that exists, so a hold already in force is handed to each
    // new socket here, before it opens.
    m_pSocket->HoldReceive(m_context.IsReadingHeld());
    if (m_pSocket->Open(nullptr) != STREAM_OK) {
        EndRequest();
        m_context.ReportError(EQueryError::ConnectFailed, "Stream creation failed");
        return false;
    }
    // The server name resolves in the background; a name that does not is told as this.
    m_pszConnectFailed = pszConnectFailed;
    const int nResult = pszService != nullptr ? m_pSocket->Connect(host.constData(), pszService)
                                              : m_pSocket->Connect(host.constData(), nPort);
    // QueryEnded is left to the caller: a first request has not begun its query yet, while a
    // follow-up request has one running that the caller must end.
    if (nResult != STREAM_OK) {
        EndRequest();
        m_context.ReportError(EQueryError::ConnectFailed, pszConnectFailed);
        return false;
    }
    m_context.QueryBegun(m_type);
    return true;
}

bool CStreamQuery::TakeMessage(const CMsgEvent& msg) {
    if (msg.m_nMsg != WM_SOCKET_EVENT)
        return false;
    // Events that a socket posted before it was closed can still be queued; only the socket of
    // the running request is acted on.
    if (m_pSocket == nullptr || m_pSocket->Serial() != msg.m_nSource)
        return false;
    OnSocketEvent(static_cast<int>(msg.m_wParam), msg.m_lParam);
    return true;
}

void CStreamQuery::OnSocketEvent(int nEvent, LPARAM lParam) {
    switch (nEvent) {
    case SOCKET_WRITE_ERROR:
        m_context.ReportError(EQueryError::SendFailed, "Error sending request");
        break;
    case SOCKET_READ_DONE:
        OnBlockReceived();
        break;
    case SOCKET_CONNECTED:
        if (m_pSocket->Write(static_cast<int>(std::strlen(m_szRequest)), m_szRequest) != 0) {
            EndRequest();
            m_context.QueryEnded(m_type);
            m_context.ReportError(EQueryError::SendFailed, "Error sending request");
        }
        break;
    case SOCKET_CLOSED:
        // The flush comes before OnClosed so that a last line without its LF still reaches the
        // watcher; a Whois referral may stand on it.
        FlushReplyLine();
        // OnClosed may start another request, which overwrites m_pSocket, so the old socket has to
        // be gone first.
        EndRequest();
        if (OnClosed())
            break;
        m_context.QueryEnded(m_type);
        break;
    case SOCKET_HOST_NOT_FOUND:
        EndRequest();
        m_context.QueryEnded(m_type);
        m_context.ReportError(EQueryError::ConnectFailed, m_pszConnectFailed);
        break;
    case SOCKET_CONNECTION_FAILED:
        // The request ends with what was received kept, and the user is told why.
        FlushReplyLine();
        EndRequest();
        m_context.QueryEnded(m_type);
        m_context.ReportError(static_cast<int>(lParam) == WSAETIMEDOUT
                                  ? EQueryError::TimedOut
                                  : EQueryError::ConnectionFailed,
                              WinSockErrorMessage(static_cast<int>(lParam), nullptr).toUtf8());
        break;
    default:
        break;
    }
}

void CStreamQuery::OnBlockReceived() {
    int nLength = 0;
    char* pBlock = m_pSocket->ReadBlock(&nLength);
    if (pBlock == nullptr)
        return;
    // Taken before the block is added, so that the limit cuts only into this block's text.
    const qsizetype nSizeBefore = m_context.TranscriptText().size();
    if (TakeBlock(pBlock, nLength)) {
        // The socket has gone with the reply's end.
        std::free(pBlock);
        return;
    }
    m_pSocket->ReleaseBlock(pBlock);
    StopAtTranscriptLimit(nSizeBefore);
}

bool CStreamQuery::TakeBlock(const char* pData, int nLength) {
    const bool bEnded = m_replyLines.Process(pData, nLength, m_context.TranscriptText());
    m_context.RefreshTranscript();
    if (bEnded) {
        // The server keeps the connection open after its final line.
        EndRequest();
        m_context.QueryEnded(m_type);
    }
    return bEnded;
}

void CStreamQuery::StopAtTranscriptLimit(qsizetype nSizeBefore) {
    QByteArray& transcript = m_context.TranscriptText();
    const qint64 nLimit = m_context.TranscriptLimit();
    // A limit of zero or less means none.
    if (nLimit <= 0 || transcript.size() <= nLimit || !IsRunning())
        return;
    // An endless reply would otherwise take all the memory there is.
    qsizetype nKeep = std::max<qsizetype>(nSizeBefore, nLimit);
    // Not into the middle of a UTF-8 character: the line would no longer read as UTF-8.
    for (int i = 0; i < 3 && nKeep > nSizeBefore && (transcript[nKeep] & 0xC0) == 0x80; ++i)
        --nKeep;
    // The loop looked at the first byte to be dropped: with E2 82 AC cut before AC, it steps back
    // twice to E2 and the whole character goes.
    transcript.truncate(nKeep);
    if (!transcript.isEmpty() && !transcript.endsWith('\n'))
        transcript.append("\r\n");
    // Cancel flushes the pending line, which would otherwise reappear after the cut.
    m_replyLines.Reset();
    Cancel();
    const QByteArray notice =
        QByteArray("<*>  The transcript has reached its limit of ")
            .append(QByteArray::number(nLimit / (1024 * 1024)))
            .append(" MB. Clear Window empties it; TranscriptLimitMB under [Preferences] in ")
            .append(QFile::encodeName(AfxGetProfile().Path()))
            .append(" raises the limit.\r\n\r\n");
    m_context.AppendTranscript(notice);
    m_context.RefreshTranscript();
}

void CStreamQuery::FlushReplyLine() {
    if (m_replyLines.Flush(m_context.TranscriptText()))
        m_context.RefreshTranscript();
}

void CStreamQuery::Cancel() {
    FlushReplyLine();
    EndRequest();
    m_context.AppendTranscript(m_type.pszCancelLine);
    m_context.RefreshTranscript();
    m_context.QueryEnded(m_type);
}

void CStreamQuery::HoldReading(bool bHold) {
    if (m_pSocket != nullptr)
        m_pSocket->HoldReceive(bHold);
}

// Harmless when no request is open, so the destructor and every ending path can call it. Once the
// pointer is null, TakeMessage ignores events still queued from the closed socket.
void CStreamQuery::EndRequest() {
    if (m_pSocket == nullptr)
        return;
    m_pSocket->Close();
    delete m_pSocket;
    m_pSocket = nullptr;
}
