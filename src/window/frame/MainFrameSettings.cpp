// SPDX-License-Identifier: MIT
// The main frame's history lists and settings: loading them from the profile, saving them, and
// the commands that edit them.

#include "frame/MainFrame.h"

#include "platform/MessageBox.h"
#include "settings/BarState.h"
#include "settings/InputBox.h"
#include "settings/PreferencesDlg.h"
#include "settings/WindowPlacement.h"
#include "store/AppProfile.h"
#include "store/Profile.h"
#include "store/ProfileKeys.h"
#include "view/WendrelDoc.h"
#include "view/WendrelView.h"

namespace {

// Reads a list's stored entries into its box and its history array; the count is what
// "Entries" says, up to MAX_HISTORY, even where entries are missing.
void LoadHistoryList(const CProfile& profile, const QString& strSection, CInputBox* pBox,
                     QString* pastr, int* pnCount) {
    const QString strEntriesKey = QString::fromLatin1(profile_keys::HISTORY_ENTRIES);
    const int nEntries = profile.GetProfileInt(strSection, strEntriesKey, 0);
    if (nEntries < 1)
        return;
    *pnCount = nEntries > MAX_HISTORY ? MAX_HISTORY : nEntries;
    for (int i = 0; i < *pnCount; ++i) {
        const QString strEntry =
            profile.GetProfileString(strSection, QString::number(i), QString());
        if (strEntry.isEmpty())
            continue;
        pBox->AddString(strEntry);
        pastr[i] = strEntry;
    }
}

// The array as the window holds it; the save merges it with what other windows stored.
void SaveHistoryList(CProfile& profile, const QString& strSection, const QString* pastr,
                     int nCount) {
    const int nEntries = nCount > MAX_HISTORY ? MAX_HISTORY : nCount < 0 ? 0 : nCount;
    QStringList astrEntries;
    for (int i = 0; i < nEntries; ++i) {
        if (!pastr[i].isEmpty())
            astrEntries.append(pastr[i]);
    }
    profile.WriteProfileList(strSection, astrEntries, MAX_HISTORY);
}

} // namespace

void CMainFrame::LoadHistoryAndPreferences() {
    using namespace profile_keys;
    const CProfile& profile = AfxGetProfile();

    for (const HistoryList& list : HISTORY_LISTS) {
        const HistoryArray history = HistoryOf(list.nBoxId);
        CInputBox* pBox = InputBox(list.nBoxId);
        // The server boxes show their default whatever their lists hold.
        if (const QueryType* pType = DefaultServerTypeOf(list.nBoxId)) {
            m_engine.SetDefaultServer(*pType, GetProfileString(profile, *pType->pDefaultServer));
            pBox->SetText(m_engine.DefaultServer(*pType));
        }
        LoadHistoryList(profile, QString::fromLatin1(list.pszSection), pBox, history.pastr,
                        history.pnCount);
        // Query and Finger Server show their first stored entry.
        if ((list.nBoxId == IDC_FINGER_SERVER || list.nBoxId == IDC_QUERY) &&
            !history.pastr[0].isEmpty())
            pBox->SetText(history.pastr[0]);
    }

    m_bClearScreen = GetProfileInt(profile, CLEAR_SCREEN);
    m_bRememberWindow = GetProfileInt(profile, REMEMBER_WINDOW);
    m_bRememberToolbar = GetProfileInt(profile, REMEMBER_TOOLBAR);
    m_bFollowWhoisReferrals = GetProfileInt(profile, FOLLOW_WHOIS_REFERRALS);
    m_strDnsServer = GetProfileString(profile, DNS_SERVER);
    m_bRdapFallbackToWhois = GetProfileInt(profile, RDAP_FALLBACK_TO_WHOIS);
    // Read, not written back: changed in the file itself.
    m_strRdapBootstrapUrl = GetProfileString(profile, RDAP_BOOTSTRAP_URL);
    m_strRdapTrustedCertificates = GetProfileString(profile, RDAP_TRUSTED_CERTIFICATES);
    int nLimitMb = GetProfileInt(profile, TRANSCRIPT_LIMIT_MB);
    if (nLimitMb <= 0)
        nLimitMb = TRANSCRIPT_LIMIT_MB.nDefault;
    m_engine.SetTranscriptLimit(static_cast<qint64>(nLimitMb) * 1024 * 1024);
}

void CMainFrame::SaveHistoryAndPreferences() {
    using namespace profile_keys;
    CProfile& profile = AfxGetProfile();
    for (const HistoryList& list : HISTORY_LISTS) {
        const HistoryArray history = HistoryOf(list.nBoxId);
        SaveHistoryList(profile, QString::fromLatin1(list.pszSection), history.pastr,
                        *history.pnCount);
        // The defaults are written back under the keys that are read, so whoever opens the file
        // sees where to change them.
        if (const QueryType* pType = DefaultServerTypeOf(list.nBoxId))
            WriteProfileString(profile, *pType->pDefaultServer, m_engine.DefaultServer(*pType));
    }

    WriteProfileInt(profile, CLEAR_SCREEN, m_bClearScreen);
    WriteProfileInt(profile, REMEMBER_WINDOW, m_bRememberWindow);
    WriteProfileInt(profile, REMEMBER_TOOLBAR, m_bRememberToolbar);
    WriteProfileInt(profile, FOLLOW_WHOIS_REFERRALS, m_bFollowWhoisReferrals);
    WriteProfileInt(profile, RDAP_FALLBACK_TO_WHOIS, m_bRdapFallbackToWhois);
}

void CMainFrame::OnSaveOptions() {
    // While the preview switch runs the view is not the active one and the bars are hidden.
    if (!m_bInPreviewSwitch && GetTranscriptView() != nullptr)
        GetTranscriptView()->SaveFontSettings();
    SaveHistoryAndPreferences();
    WINDOWPLACEMENT wp;
    if (GetWindowPlacement(this, &wp)) {
        wp.flags = 0;
        if (isMaximized())
            wp.flags |= WPF_RESTORETOMAXIMIZED;
        WriteWindowPlacement(&wp);
    }
    if (!m_bInPreviewSwitch)
        SaveBarState(this, BAR_STATE_SECTION);

    // Settings that silently fail to reach the file would be lost at the next start.
    QString strError;
    if (!AfxGetProfile().Save(&strError))
        AfxMessageBox(this, QStringLiteral("The settings could not be saved.\n\n%1").arg(strError),
                      MB_ICONEXCLAMATION);
}

void CMainFrame::OnClearHistory() {
    InputBox(IDC_FINGER_SERVER)->ResetContent();
    InputBox(IDC_QUERY)->ResetContent();
    SyncHistoryLists();
}

void CMainFrame::OnRemoveEntry() {
    // Only the box the user is working in loses its entry; the other boxes keep theirs.
    const int nId = GetActiveInputBox();
    if (nId != 0) {
        CInputBox* pBox = InputBox(nId);
        const int nIndex = pBox->FindStringExact(pBox->GetText());
        if (nIndex >= 0) {
            pBox->DeleteString(nIndex);
            pBox->SetText(QString());
        }
    }
    PrepareQuery();
}

void CMainFrame::OnDelete() {
    for (int nId : INPUT_BOX_IDS)
        InputBox(nId)->ClearSelection();
}

void CMainFrame::OnUpdateDelete(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
}

void CMainFrame::OnPreferences() {
    CWendrelDoc* pDoc = GetActiveDocument();
    pDoc->m_bClearScreen = m_bClearScreen;
    pDoc->m_bRememberToolbar = m_bRememberToolbar;
    pDoc->m_bRememberWindow = m_bRememberWindow;
    pDoc->m_bFollowWhoisReferrals = m_bFollowWhoisReferrals;
    pDoc->m_bRdapFallbackToWhois = m_bRdapFallbackToWhois;
    {
        CPreferencesDlg dlg(pDoc, this);
        dlg.DoModal();
    }
    m_bClearScreen = pDoc->m_bClearScreen;
    m_bRememberToolbar = pDoc->m_bRememberToolbar;
    m_bRememberWindow = pDoc->m_bRememberWindow;
    m_bFollowWhoisReferrals = pDoc->m_bFollowWhoisReferrals;
    m_bRdapFallbackToWhois = pDoc->m_bRdapFallbackToWhois;
}
