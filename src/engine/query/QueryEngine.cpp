// SPDX-License-Identifier: MIT
#include "query/QueryEngine.h"

#include "platform/MessageBox.h"
#include "query/InputBox.h"
#include "store/AppProfile.h"

#include <cstring>
#include <ctime>

CQueryEngine::CQueryEngine() = default;

CQueryEngine::~CQueryEngine() = default;

void CQueryEngine::Message(const QByteArray& text, unsigned nType) {
    AfxMessageBox(MessageOwner(), QString::fromUtf8(text), nType);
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

    for (int nId : INPUT_BOX_IDS) {
        // An empty server box takes its default; the default joins the list at the next query,
        // when it is found in the edit text.
        QString& strText = BoxText(nId);
        const QueryType* pType = DefaultServerTypeOf(nId);
        if (pType != nullptr && strText.isEmpty()) {
            strText = DefaultServer(*pType);
            InputBox(nId)->SetText(strText);
        } else {
            AddToList(nId, strText);
        }
    }

    SyncHistoryLists();
    if (m_bClearScreen)
        OnClearWindow();
}

QString& CQueryEngine::BoxText(int nBoxId) {
    switch (nBoxId) {
    case IDC_FINGER_SERVER:
        return m_strFingerHost;
    case IDC_WHOIS_SERVER:
        return m_strWhoisServer;
    case IDC_PH_SERVER:
        return m_strPhServer;
    default:
        return m_strQuery;
    }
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
    ShowTranscript(!m_bClearScreen);
}

void CQueryEngine::OnClearWindow() {
    TranscriptText().clear();
    RefreshTranscript();
}

// ---- the queries

CQueryHandler& CQueryEngine::HandlerOf(const QueryType& type) {
    std::unique_ptr<CQueryHandler>& pHandler = m_apHandlers[QueryTypeIndex(type)];
    if (pHandler == nullptr)
        pHandler = type.pfnNewHandler(*this, type);
    return *pHandler;
}

bool CQueryEngine::CanStart(const QueryType& type) const {
    return type.bSocket ? !IsSocketBusy() : !IsBusy(type);
}

void CQueryEngine::OnQuery(const QueryType& type) {
    if (!CanStart(type))
        return;
    QueryRequest request;
    if (type.nServerBox == 0) {
        // The host comes from the box in use; updating the lists can move a box's caret, so
        // that box is seen first.
        const int nActiveBox = GetActiveInputBox();
        PrepareQuery();
        if (nActiveBox != 0)
            request.baServer = TextBytes(InputBox(nActiveBox)->GetText().trimmed());
    } else {
        PrepareQuery();
        request.baServer = TextBytes(BoxText(type.nServerBox));
    }
    request.baQuery = TextBytes(m_strQuery);
    for (const PhQueryType& phType : PH_QUERY_TYPES) {
        if (IsPhTypeChecked(phType.nButtonId)) {
            request.nPhType = phType.nButtonId;
            break;
        }
    }
    request.bFollowReferrals = m_bFollowWhoisReferrals != FALSE;
    Start(type, request);
}

void CQueryEngine::Start(const QueryType& type, const QueryRequest& request) {
    if (!CanStart(type))
        return;
    m_aLastRequest[QueryTypeIndex(type)] = request;
    HandlerOf(type).Start(request);
}

void CQueryEngine::QueryBegun(const QueryType& type) {
    m_abBusy[QueryTypeIndex(type)] = true;
    OnQueryStateChanged();
}

void CQueryEngine::QueryEnded(const QueryType& type, bool bAnswered) {
    bool& bBusy = m_abBusy[QueryTypeIndex(type)];
    const bool bWasBusy = bBusy;
    bBusy = false;
    if (bWasBusy)
        OnQueryStateChanged();
    if (!bAnswered)
        OnQueryFailed();
}

bool CQueryEngine::HandleQueryMessage(const CMsgEvent& msg) {
    for (std::unique_ptr<CQueryHandler>& pHandler : m_apHandlers) {
        if (pHandler != nullptr && pHandler->TakeMessage(msg))
            return true;
    }
    return false;
}

bool CQueryEngine::HoldsOpenRequest(const QueryType& type) const {
    const std::unique_ptr<CQueryHandler>& pHandler = m_apHandlers[QueryTypeIndex(type)];
    return pHandler != nullptr && pHandler->HoldsOpenRequest();
}

void CQueryEngine::HoldReading(bool bHold) {
    m_bReadingHeld = bHold;
    for (std::unique_ptr<CQueryHandler>& pHandler : m_apHandlers) {
        if (pHandler != nullptr)
            pHandler->HoldReading(bHold);
    }
}

void CQueryEngine::OnCancelAction() {
    // The socket query first; only when none runs, the others in the order of the table.
    for (bool bSocket : {true, false}) {
        for (const QueryType& type : QUERY_TYPES) {
            if (type.bSocket == bSocket && IsBusy(type)) {
                HandlerOf(type).Cancel();
                return;
            }
        }
    }
}

// ---- enabling

void CQueryEngine::EnableQueryCommand(const QueryType& type, CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanStart(type));
}
