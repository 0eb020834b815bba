// SPDX-License-Identifier: MIT
#include "query/QueryEngine.h"

#include "net/StreamSocket.h"
#include "net/WinSockErrors.h"
#include "platform/MessageBox.h"
#include "query/InputBox.h"
#include "query/RefreshHold.h"
#include "store/AppProfile.h"
#include "store/Profile.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

CQueryEngine::CQueryEngine() = default;

CQueryEngine::~CQueryEngine() {
    // The lookup's answer would be written into this object.
    if (m_hDnsRequest != nullptr)
        WSACancelAsyncRequest(m_hDnsRequest);
    if (m_pSocket != nullptr) {
        m_pSocket->Close();
        delete m_pSocket;
        m_pSocket = nullptr;
    }
}

int CQueryEngine::Message(const char* pszText, unsigned nType) {
    return AfxMessageBox(MessageOwner(), QString::fromLatin1(pszText), nType);
}

void CQueryEngine::AppendTranscript(const QByteArray& data) {
    TranscriptText().append(data);
}

CIcmpLibraryLocation CQueryEngine::IcmpLibraryLocation() {
    return CIcmpLibraryLocation::FromProfile(AfxGetProfile());
}

void CQueryEngine::WriteRequestHeader(const QueryType& type, const QByteArray& target) {
    QByteArray header("\r\n\r\n<*>  Attempting ");
    header.append(type.pszHeaderWords).append(target);
    header.append(", ").append(GetTimeStamp()).append("\r\n\r\n");
    AppendTranscript(header);
    RefreshTranscript();
}

void CQueryEngine::SetRequestLine(const QByteArray& text) {
    const QByteArray line = text + "\r\n";
    Q_ASSERT(line.size() < REQUEST_MAX);
    std::memcpy(m_szRequest, line.constData(), static_cast<std::size_t>(line.size()) + 1);
}

bool CQueryEngine::CheckOneLine(const QByteArray& text, const char* pszWhat) {
    if (!text.contains('\r') && !text.contains('\n') && !text.contains('\0'))
        return true;
    Message(QByteArray(pszWhat).append(" contains a line break or NUL character").constData(),
            MB_ICONINFORMATION);
    return false;
}

bool CQueryEngine::IsSocketBusy() const {
    for (const QueryType& type : QUERY_TYPES) {
        if (type.bSocket && IsBusy(type))
            return true;
    }
    return false;
}

bool CQueryEngine::IsAnyQueryBusy() const {
    for (const QueryType& type : QUERY_TYPES) {
        if (IsBusy(type))
            return true;
    }
    return false;
}

void CQueryEngine::ClearSocketBusy() {
    for (const QueryType& type : QUERY_TYPES) {
        if (type.bSocket)
            SetBusy(type, false);
    }
}

// ---- the common start of every query

void CQueryEngine::AddToList(int nId, const QString& strText) {
    CInputBox* pBox = InputBox(nId);
    if (!strText.isEmpty() && pBox->FindStringExact(strText) < 0)
        pBox->AddString(strText);
}

void CQueryEngine::PrepareQuery() {
    // A query is sent as typed; a host or server name never has white space around it, so a
    // pasted one with a trailing space still resolves and joins its list once.
    m_strQuery = InputBox(IDC_QUERY)->GetText();
    m_strFingerHost = InputBox(IDC_FINGER_SERVER)->GetText().trimmed();
    m_strWhoisServer = InputBox(IDC_WHOIS_SERVER)->GetText().trimmed();
    m_strPhServer = InputBox(IDC_PH_SERVER)->GetText().trimmed();

    AddToList(IDC_QUERY, m_strQuery);
    AddToList(IDC_FINGER_SERVER, m_strFingerHost);
    // An empty server box takes its default; the default joins the list at the next query,
    // when it is found in the edit text.
    if (!m_strWhoisServer.isEmpty()) {
        AddToList(IDC_WHOIS_SERVER, m_strWhoisServer);
    } else {
        m_strWhoisServer = DefaultServer(QueryTypeOf(EQueryKind::Whois));
        InputBox(IDC_WHOIS_SERVER)->SetText(m_strWhoisServer);
    }
    if (!m_strPhServer.isEmpty()) {
        AddToList(IDC_PH_SERVER, m_strPhServer);
    } else {
        m_strPhServer = DefaultServer(QueryTypeOf(EQueryKind::Ph));
        InputBox(IDC_PH_SERVER)->SetText(m_strPhServer);
    }

    SyncHistoryLists();
    if (m_bClearScreen)
        OnClearWindow();
}

CQueryEngine::HistoryArray CQueryEngine::HistoryOf(int nBoxId) {
    switch (nBoxId) {
    case IDC_FINGER_SERVER:
        return {m_astrHosts, &m_nHosts};
    case IDC_WHOIS_SERVER:
        return {m_astrWhoisServers, &m_nWhoisServers};
    case IDC_PH_SERVER:
        return {m_astrPhServers, &m_nPhServers};
    default:
        return {m_astrNames, &m_nNames};
    }
}

void CQueryEngine::CopyToHistory(int nId) {
    CInputBox* pBox = InputBox(nId);
    const HistoryArray history = HistoryOf(nId);
    const int nCount = pBox->GetCount();
    *history.pnCount = nCount > MAX_HISTORY ? MAX_HISTORY : nCount;
    for (int i = 0; i < *history.pnCount; ++i)
        history.pastr[i] = pBox->GetItem(i);
}

void CQueryEngine::SyncHistoryLists() {
    for (int nId : INPUT_BOX_IDS)
        CopyToHistory(nId);
}

int CQueryEngine::GetActiveInputBox() {
    bool bFocused = false;
    const int nFocusBox = FocusInputBox(&bFocused);
    if (nFocusBox != 0 && (bFocused || !InputBox(nFocusBox)->GetText().trimmed().isEmpty()))
        return nFocusBox;
    for (int nId : INPUT_BOX_IDS) {
        if (InputBox(nId)->GetEditSel() != 0)
            return nId;
    }
    return 0;
}

void CQueryEngine::GetActiveInputText(QString& strText) {
    const int nId = GetActiveInputBox();
    strText = nId != 0 ? InputBox(nId)->GetText() : QString();
}

const char* CQueryEngine::GetTimeStamp() {
    static char szStamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char szText[32];
    // The ctime form without its line end: "Sun Dec  3 09:05:00 1995".
    if (asctime_r(&local, szText) == nullptr)
        szText[0] = '\0';
    const std::size_t nLength = std::strlen(szText);
    if (nLength > 0)
        szText[nLength - 1] = '\0';
    std::memcpy(szStamp, szText, sizeof(szStamp));
    return szStamp;
}

// ---- the transcript

void CQueryEngine::RefreshTranscript() {
    if (m_nRefreshHold > 0) {
        m_bRefreshPending = true;
        return;
    }
    m_bRefreshPending = false;
    ShowTranscript(!m_bClearScreen);
}

void CQueryEngine::OnClearWindow() {
    TranscriptText().clear();
    RefreshTranscript();
}

// ---- the socket request

bool CQueryEngine::StartSocketRequest(const QueryType& type, const QByteArray& host,
                                      const char* pszService, int nPort,
                                      const char* pszConnectFailed) {
    ResetReplyLine();
    m_pSocket = new CStreamSocket(EventTarget(), WM_SOCKET_EVENT);
    m_pSocket->HoldReceive(m_bReadingHeld);
    if (m_pSocket->Open(nullptr) != STREAM_OK) {
        EndSocketRequest();
        SetBusy(type, false);
        Message("Stream creation failed", MB_ICONEXCLAMATION);
        return false;
    }
    // The server name resolves in the background; a name that does not is told as this.
    m_pszConnectFailed = pszConnectFailed;
    const int nResult = pszService != nullptr ? m_pSocket->Connect(host.constData(), pszService)
                                              : m_pSocket->Connect(host.constData(), nPort);
    if (nResult != STREAM_OK) {
        EndSocketRequest();
        Message(pszConnectFailed, MB_ICONEXCLAMATION);
        return false;
    }
    SetBusy(type, true);
    OnQueryStateChanged();
    return true;
}

void CQueryEngine::OnFinger() {
    if (IsSocketBusy())
        return;
    PrepareQuery();
    m_szReplyLine[0] = '\0';

    const QByteArray host = TextBytes(m_strFingerHost);
    if (host.isEmpty()) {
        Message("You must enter a host name or IP address", MB_ICONINFORMATION);
        return;
    }
    // Lengths are counted in the bytes that go into the fixed buffers.
    if (host.size() >= SERVER_TEXT_MAX) {
        Message("Host name or IP address is too long", MB_ICONINFORMATION);
        return;
    }
    if (m_strQuery.isEmpty())
        m_strQuery = QStringLiteral("*");
    const QByteArray query = TextBytes(m_strQuery);
    if (query.size() >= REQUEST_MAX - 2) {
        Message("User name is too long", MB_ICONINFORMATION);
        return;
    }
    if (!CheckOneLine(host, "Host name or IP address") || !CheckOneLine(query, "User name"))
        return;

    const bool bWholeHost = (query == "*");
    SetRequestLine(bWholeHost ? QByteArray() : query);
    WriteRequestHeader(QueryTypeOf(EQueryKind::Finger), bWholeHost ? host : query + '@' + host);

    StartSocketRequest(QueryTypeOf(EQueryKind::Finger), host, "finger", 0,
                       "Stream connect attempt failed - Check Host Name or IP Address");
}

bool CQueryEngine::HandleQueryMessage(const CMsgEvent& msg) {
    if (msg.m_nMsg == WM_DNS_RESULT) {
        OnDnsResult(msg.m_wParam, msg.m_lParam);
        return true;
    }
    if (msg.m_nMsg != WM_SOCKET_EVENT)
        return false;
    // Events that a socket posted before it was closed can still be queued; only the socket of
    // the running request is acted on.
    if (msg.m_nSource != 0 && (m_pSocket == nullptr || m_pSocket->Serial() != msg.m_nSource))
        return true;
    OnSocketEvent(msg.m_wParam, msg.m_lParam);
    return true;
}

LRESULT CQueryEngine::OnSocketEvent(WPARAM wParam, LPARAM lParam) {
    if (m_pSocket == nullptr) {
        Message("Invalid stream socket object", MB_ICONEXCLAMATION);
        return 0;
    }
    switch (static_cast<int>(wParam)) {
    case SOCKET_WRITE_ERROR:
        Message("Error sending request", MB_ICONEXCLAMATION);
        break;
    case SOCKET_READ_DONE: {
        int nLength = 0;
        char* pBlock = m_pSocket->ReadBlock(&nLength);
        if (pBlock != nullptr) {
            const qsizetype nSizeBefore = TranscriptText().size();
            ProcessReceivedBlock(pBlock, nLength);
            // A Ph reply that ended has closed the socket.
            if (m_pSocket != nullptr)
                m_pSocket->ReleaseBlock(pBlock);
            else
                std::free(pBlock);
            StopAtTranscriptLimit(nSizeBefore);
        }
        break;
    }
    case SOCKET_CONNECTED:
        if (m_pSocket->Write(static_cast<int>(std::strlen(m_szRequest)), m_szRequest) != 0) {
            EndSocketRequest();
            ClearSocketBusy();
            OnQueryStateChanged();
            Message("Error sending request", MB_ICONEXCLAMATION);
        }
        break;
    case SOCKET_CLOSED:
        FlushReplyLine();
        EndSocketRequest();
        if (FollowWhoisReferral())
            break;
        ClearSocketBusy();
        OnQueryStateChanged();
        break;
    case SOCKET_HOST_NOT_FOUND:
        EndSocketRequest();
        ClearSocketBusy();
        OnQueryStateChanged();
        Message(m_pszConnectFailed, MB_ICONEXCLAMATION);
        break;
    case SOCKET_CONNECTION_FAILED:
        // The request ends with what was received kept, and the user is told why.
        FlushReplyLine();
        EndSocketRequest();
        ClearSocketBusy();
        OnQueryStateChanged();
        ReportWinSockError(static_cast<int>(lParam), nullptr);
        break;
    default:
        break;
    }
    return 0;
}

void CQueryEngine::StopAtTranscriptLimit(qsizetype nSizeBefore) {
    QByteArray& transcript = TranscriptText();
    if (m_nTranscriptLimit <= 0 || transcript.size() <= m_nTranscriptLimit || !IsSocketBusy())
        return;
    // An endless reply would otherwise take all the memory there is.
    qsizetype nKeep = std::max<qsizetype>(nSizeBefore, m_nTranscriptLimit);
    // Not into the middle of a UTF-8 character: the line would no longer read as UTF-8.
    for (int i = 0; i < 3 && nKeep > nSizeBefore && (transcript[nKeep] & 0xC0) == 0x80; ++i)
        --nKeep;
    transcript.truncate(nKeep);
    if (!transcript.isEmpty() && !transcript.endsWith('\n'))
        transcript.append("\r\n");
    ResetReplyLine();
    OnCancelAction();
    const QByteArray notice =
        QByteArray("<*>  The transcript has reached its limit of ")
            .append(QByteArray::number(m_nTranscriptLimit / (1024 * 1024)))
            .append(" MB. Clear Window empties it; TranscriptLimitMB under [Preferences] in ")
            .append(QFile::encodeName(AfxGetProfile().Path()))
            .append(" raises the limit.\r\n\r\n");
    AppendTranscript(notice);
    RefreshTranscript();
}

void CQueryEngine::HoldReading(bool bHold) {
    m_bReadingHeld = bHold;
    if (m_pSocket != nullptr)
        m_pSocket->HoldReceive(bHold);
}

void CQueryEngine::EndSocketRequest() {
    if (m_pSocket == nullptr)
        return;
    m_pSocket->Close();
    delete m_pSocket;
    m_pSocket = nullptr;
}

void CQueryEngine::OnCancelAction() {
    // The socket request first; only when none runs, a ping, and only then a DNS lookup.
    const QueryType* pType = nullptr;
    for (const QueryType& type : QUERY_TYPES) {
        if (type.bSocket && IsBusy(type)) {
            pType = &type;
            break;
        }
    }
    if (pType == nullptr) {
        if (IsBusy(QueryTypeOf(EQueryKind::Ping))) {
            SetBusy(QueryTypeOf(EQueryKind::Ping), false);
            OnQueryStateChanged();
        } else if (IsBusy(QueryTypeOf(EQueryKind::DnsLookup))) {
            CancelDnsLookup();
        }
        return;
    }
    FlushReplyLine();
    EndSocketRequest();
    SetBusy(*pType, false);
    AppendTranscript(pType->pszCancelLine);
    RefreshTranscript();
    OnQueryStateChanged();
}

// ---- enabling

void CQueryEngine::EnableQueryCommand(const QueryType& type, CCmdUI* pCmdUI) {
    // The socket queries share the one socket; the others run beside it, one of each at a time.
    pCmdUI->Enable(type.bSocket ? !IsSocketBusy() : !IsBusy(type));
}

void CQueryEngine::OnUpdateFinger(CCmdUI* pCmdUI) {
    EnableQueryCommand(QueryTypeOf(EQueryKind::Finger), pCmdUI);
}
void CQueryEngine::OnUpdateWhois(CCmdUI* pCmdUI) {
    EnableQueryCommand(QueryTypeOf(EQueryKind::Whois), pCmdUI);
}
void CQueryEngine::OnUpdatePh(CCmdUI* pCmdUI) {
    EnableQueryCommand(QueryTypeOf(EQueryKind::Ph), pCmdUI);
}
void CQueryEngine::OnUpdateDnsLookup(CCmdUI* pCmdUI) {
    EnableQueryCommand(QueryTypeOf(EQueryKind::DnsLookup), pCmdUI);
}
void CQueryEngine::OnUpdatePing(CCmdUI* pCmdUI) {
    EnableQueryCommand(QueryTypeOf(EQueryKind::Ping), pCmdUI);
}
