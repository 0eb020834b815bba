// SPDX-License-Identifier: MIT
#pragma once
// The Preferences dialog: four check boxes for the main frame's preference
// flags. It takes them from the document when it opens and gives them back to it on OK only.

#include "platform/Msg.h"

#include <QDialog>

class CWendrelDoc;
class QAbstractButton;

constexpr int IDD_PREFERENCES = 135;
constexpr int IDC_CLEAR_SCREEN = 10016;
constexpr int IDC_REMEMBER_TOOLBAR = 10017;
constexpr int IDC_REMEMBER_WINDOW = 10019;
constexpr int IDC_FOLLOW_WHOIS_REFERRALS = 10020;
constexpr int IDC_RDAP_FALLBACK_TO_WHOIS = 10021;
constexpr int IDC_PREFERENCES_HELP = 61987;

class CPreferencesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPreferencesDlg(CWendrelDoc* pDoc, QWidget* pParent = nullptr);

    // Fills the check boxes from the document and runs the dialog; its result.
    int DoModal();

    // A check box or push button by its template id (IDOK and IDCANCEL for OK and Cancel).
    QAbstractButton* Control(int nId) const;

    BOOL m_bClearScreen = FALSE;
    BOOL m_bRememberToolbar = FALSE;
    BOOL m_bRememberWindow = FALSE;
    BOOL m_bFollowWhoisReferrals = TRUE;
    BOOL m_bRdapFallbackToWhois = TRUE;

private:
    void OnInitDialog();
    void OnOK();
    void OnHelp();
    // Check boxes to members with bSaveAndValidate, members to check boxes without.
    void UpdateData(bool bSaveAndValidate);

    CWendrelDoc* m_pDoc;
};
