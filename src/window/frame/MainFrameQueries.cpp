// SPDX-License-Identifier: MIT
// The main frame's queries: the request made of the input boxes, their history lists, the box the
// user is working in, and what the engine asks of the window.

#include "frame/MainFrame.h"

#include "frame/InputBar.h"
#include "platform/MessageBox.h"
#include "store/AppProfile.h"
#include "view/WendrelView.h"

#include <QFile>
#include <QRadioButton>

void CMainFrame::OnQuery(const QueryType& type) {
    if (!m_engine.CanStart(type))
        return;
    QueryRequest request;
    if (type.nServerBox == NO_SERVER_BOX) {
        // No box names its server: the profile's, or none.
        PrepareQuery();
        request.baServer = m_engine.DefaultServer(type).toUtf8();
    } else if (type.nServerBox == 0) {
        // The host comes from the box in use; updating the lists can move a box's caret, so
        // that box is seen first.
        const int nActiveBox = GetActiveInputBox();
        PrepareQuery();
        if (nActiveBox != 0)
            request.baServer = InputBox(nActiveBox)->GetText().trimmed().toUtf8();
    } else {
        PrepareQuery();
        request.baServer = BoxText(type.nServerBox).toUtf8();
    }
    request.baQuery = m_strQuery.toUtf8();
    request.nPhType = CheckedPhType();
    FillPreferences(&request);
    // How many echoes, as the settings file says at each ping.
    if (type.bSendsEchoes)
        request.ping = PingOptionsFromProfile(AfxGetProfile());
    m_engine.Start(type, request);
}

void CMainFrame::FillPreferences(QueryRequest* pRequest) const {
    pRequest->bFollowReferrals = m_bFollowWhoisReferrals != FALSE;
    pRequest->rdap.bFallBackToWhois = m_bRdapFallbackToWhois != FALSE;
    pRequest->rdap.baBootstrap = m_strRdapBootstrapUrl.toUtf8();
    pRequest->rdap.baTrustedCertificates = QFile::encodeName(m_strRdapTrustedCertificates);
    pRequest->dns.strServer = m_strDnsServer;
}

QueryRequest CMainFrame::RequestFor(const QueryType& type, const QByteArray& baQuery) {
    // The boxes as the query this one stands in for took them.
    QueryRequest request;
    request.baQuery = baQuery;
    if (type.nServerBox > 0) {
        const QString& strBox = BoxText(type.nServerBox);
        request.baServer = (strBox.isEmpty() ? m_engine.DefaultServer(type) : strBox).toUtf8();
    }
    request.nPhType = CheckedPhType();
    FillPreferences(&request);
    return request;
}

void CMainFrame::OnQueryNotice(const QByteArray& line) {
    Transcript().append(line + "\r\n");
    ShowTranscript();
}

void CMainFrame::OnCancelAction() {
    m_engine.Cancel();
}

void CMainFrame::OnClearWindow() {
    m_engine.ClearTranscript();
}

int CMainFrame::CheckedPhType() const {
    for (const PhQueryType& type : PH_QUERY_TYPES) {
        if (m_pInputBar->Radio(type.nButtonId)->isChecked())
            return type.nButtonId;
    }
    return 0;
}

// ---- the input boxes and their lists

CInputBox* CMainFrame::InputBox(int nId) {
    return m_boxes.at(nId).get();
}

void CMainFrame::AddToList(int nId, const QString& strText) {
    CInputBox* pBox = InputBox(nId);
    if (!strText.isEmpty() && pBox->FindStringExact(strText) < 0)
        pBox->AddString(strText);
}

void CMainFrame::PrepareQuery() {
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
            strText = m_engine.DefaultServer(*pType);
            InputBox(nId)->SetText(strText);
        } else {
            AddToList(nId, strText);
        }
    }

    SyncHistoryLists();
    if (m_bClearScreen)
        OnClearWindow();
}

QString& CMainFrame::BoxText(int nBoxId) {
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

CMainFrame::HistoryArray CMainFrame::HistoryOf(int nBoxId) {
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

void CMainFrame::CopyToHistory(int nId) {
    CInputBox* pBox = InputBox(nId);
    const HistoryArray history = HistoryOf(nId);
    const int nCount = pBox->GetCount();
    *history.pnCount = nCount > MAX_HISTORY ? MAX_HISTORY : nCount;
    for (int i = 0; i < *history.pnCount; ++i)
        history.pastr[i] = pBox->GetItem(i);
}

void CMainFrame::SyncHistoryLists() {
    for (int nId : INPUT_BOX_IDS)
        CopyToHistory(nId);
}

int CMainFrame::GetActiveInputBox() {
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

void CMainFrame::GetActiveInputText(QString& strText) {
    const int nId = GetActiveInputBox();
    strText = nId != 0 ? InputBox(nId)->GetText() : QString();
}

// ---- what the engine asks of the window

QByteArray& CMainFrame::Transcript() {
    return m_pView->m_baTranscript;
}

void CMainFrame::ShowTranscript() {
    // With the screen cleared for each query, the transcript is shown from its start.
    m_pView->ShowTranscript(!m_bClearScreen);
}

void CMainFrame::OnQueryStateChanged() {
    // A request that ends shows everything it received at once.
    m_pView->CatchUp();
    UpdateCommandUI();
}

void CMainFrame::OnQueryError(const QueryError& error) {
    unsigned nType = MB_ICONEXCLAMATION;
    switch (error.eKind) {
    case EQueryError::NoAnswer:
    case EQueryError::TimeLimit:
        // The transcript says so.
        return;
    case EQueryError::Refused:
        nType = MB_ICONINFORMATION;
        break;
    case EQueryError::ConnectionFailed:
    case EQueryError::TimedOut:
    case EQueryError::LocalFailure:
        nType = MB_OK;
        break;
    case EQueryError::ConnectFailed:
    case EQueryError::SendFailed:
    case EQueryError::CancelFailed:
        break;
    }
    AfxMessageBox(this, error.strText, nType);
}

CIcmpLibraryLocation CMainFrame::IcmpLibraryLocation() {
    return CIcmpLibraryLocation::FromProfile(AfxGetProfile());
}
