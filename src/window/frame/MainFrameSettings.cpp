// The main frame's history lists and settings: loading them from the profile, saving them, and
// the commands that edit them.

#include "frame/MainFrame.h"

#include "platform/MessageBox.h"
#include "query/DefaultServers.h"
#include "query/InputBox.h"
#include "settings/BarState.h"
#include "settings/PreferencesDlg.h"
#include "settings/WindowPlacement.h"
#include "store/AppProfile.h"
#include "store/Profile.h"
#include "view/WendrelDoc.h"
#include "view/WendrelView.h"

namespace {

const char* const ENTRIES_KEY = "Entries";
const char* const PREFERENCES_SECTION = "Preferences";

// The boxes in the order the commands visit them.
const int INPUT_BOXES[] = {IDC_QUERY, IDC_FINGER_SERVER, IDC_WHOIS_SERVER, IDC_PH_SERVER};

// Reads a list's stored entries into its box and its history array; the count is what
// "Entries" says, up to MAX_HISTORY, even where entries are missing.
void LoadHistoryList(const CProfile& profile, const QString& strSection, CInputBox* pBox,
                     QString* pastr, int* pnCount) {
    const int nEntries = profile.GetProfileInt(strSection, ENTRIES_KEY, 0);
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

void SaveHistoryList(CProfile& profile, const QString& strSection, const QString* pastr,
                     int nCount) {
    const int nEntries = nCount > MAX_HISTORY ? MAX_HISTORY : nCount < 0 ? 0 : nCount;
    profile.WriteProfileInt(strSection, ENTRIES_KEY, nEntries);
    for (int i = 0; i < nEntries; ++i)
        profile.WriteProfileString(strSection, QString::number(i), pastr[i]);
}

} // namespace

void CMainFrame::LoadHistoryAndPreferences() {
    const CProfile& profile = AfxGetProfile();

    LoadHistoryList(profile, "Hosts", InputBox(IDC_FINGER_SERVER), m_astrHosts, &m_nHosts);
    if (!m_astrHosts[0].isEmpty())
        InputBox(IDC_FINGER_SERVER)->SetText(m_astrHosts[0]);
    LoadHistoryList(profile, "Names", InputBox(IDC_QUERY), m_astrNames, &m_nNames);
    if (!m_astrNames[0].isEmpty())
        InputBox(IDC_QUERY)->SetText(m_astrNames[0]);

    // The server boxes show their default whatever their lists hold.
    m_strDefaultWhoisServer =
        profile.GetProfileString("WhoisServers", "DefaultWhoisServer", DEFAULT_WHOIS_SERVER);
    InputBox(IDC_WHOIS_SERVER)->SetText(m_strDefaultWhoisServer);
    LoadHistoryList(profile, "WhoisServers", InputBox(IDC_WHOIS_SERVER), m_astrWhoisServers,
                    &m_nWhoisServers);
    m_strDefaultPhServer =
        profile.GetProfileString("PhServers", "DefaultPhServer", DEFAULT_PH_SERVER);
    InputBox(IDC_PH_SERVER)->SetText(m_strDefaultPhServer);
    LoadHistoryList(profile, "PhServers", InputBox(IDC_PH_SERVER), m_astrPhServers, &m_nPhServers);

    m_bClearScreen = profile.GetProfileInt(PREFERENCES_SECTION, "ClearScreen", 0);
    m_bRememberWindow = profile.GetProfileInt(PREFERENCES_SECTION, "RememberWindow", 0);
    m_bRememberToolbar = profile.GetProfileInt(PREFERENCES_SECTION, "RememberToolbar", 0);
}

void CMainFrame::SaveHistoryAndPreferences() {
    CProfile& profile = AfxGetProfile();
    SaveHistoryList(profile, "Hosts", m_astrHosts, m_nHosts);
    SaveHistoryList(profile, "Names", m_astrNames, m_nNames);
    // The defaults are written back under the keys that are read, so whoever opens the file sees
    // where to change them.
    SaveHistoryList(profile, "WhoisServers", m_astrWhoisServers, m_nWhoisServers);
    profile.WriteProfileString("WhoisServers", "DefaultWhoisServer", m_strDefaultWhoisServer);
    SaveHistoryList(profile, "PhServers", m_astrPhServers, m_nPhServers);
    profile.WriteProfileString("PhServers", "DefaultPhServer", m_strDefaultPhServer);

    profile.WriteProfileInt(PREFERENCES_SECTION, "ClearScreen", m_bClearScreen);
    profile.WriteProfileInt(PREFERENCES_SECTION, "RememberWindow", m_bRememberWindow);
    profile.WriteProfileInt(PREFERENCES_SECTION, "RememberToolbar", m_bRememberToolbar);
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
    for (int nId : INPUT_BOXES) {
        CInputBox* pBox = InputBox(nId);
        if (pBox->GetEditSel() == 0)
            continue;
        const int nIndex = pBox->FindStringExact(pBox->GetText());
        if (nIndex >= 0) {
            pBox->DeleteString(nIndex);
            pBox->SetText(QString());
        }
    }
    PrepareQuery();
}

void CMainFrame::OnDelete() {
    for (int nId : INPUT_BOXES)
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
    {
        CPreferencesDlg dlg(pDoc, this);
        dlg.DoModal();
    }
    m_bClearScreen = pDoc->m_bClearScreen;
    m_bRememberToolbar = pDoc->m_bRememberToolbar;
    m_bRememberWindow = pDoc->m_bRememberWindow;
}
