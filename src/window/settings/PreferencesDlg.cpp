// SPDX-License-Identifier: MIT
#include "settings/PreferencesDlg.h"

#include "platform/MessageBox.h"
#include "ui/DialogTemplate.h"
#include "ui/Help.h"
#include "ui/ModalDialog.h"
#include "view/WendrelDoc.h"

#include <QAbstractButton>
#include <algorithm>

namespace {
using K = EControlKind;

// Controls in tab order; positions and sizes in dialog units.
const DialogControl PREFERENCES_CONTROLS[] = {
    {0, K::Group, "General Behavior", 5, 5, 175, 75},
    {IDC_CLEAR_SCREEN, K::Check, "Clear screen contents befor each query", 20, 20, 145, 10},
    {IDC_REMEMBER_TOOLBAR, K::Check, "Remember toolbar locations", 20, 30, 145, 10},
    {IDC_REMEMBER_WINDOW, K::Check, "Remember main window placement", 20, 40, 145, 10},
    {IDC_FOLLOW_WHOIS_REFERRALS, K::Check, "Follow Whois referrals", 20, 50, 145, 10},
    {IDC_RDAP_FALLBACK_TO_WHOIS, K::Check, "Use Whois where RDAP has no service", 20, 60, 155, 10},
    {IDOK, K::DefaultButton, "OK", 10, 85, 50, 14},
    {IDCANCEL, K::Button, "Cancel", 69, 85, 50, 14},
    {IDC_PREFERENCES_HELP, K::Button, "&Help", 128, 85, 50, 14},
};
// Dialog units, and a lower bound only: the constructor widens the dialog when its controls need
// more.
constexpr int TEMPLATE_WIDTH = 187;
constexpr int TEMPLATE_HEIGHT = 106;

} // namespace

// The document is kept as a plain pointer and read again on OK, so it must outlive the dialog. The
// boxes stay unfilled until DoModal runs.
CPreferencesDlg::CPreferencesDlg(CWendrelDoc* pDoc, QWidget* pParent)
    : QDialog(pParent), m_pDoc(pDoc) {
    setWindowTitle(QStringLiteral("The Wendrel/32 Preferences"));
    setObjectName(QString::number(IDD_PREFERENCES));
    const CDialogUnits units(font());
    CreateDialogControls(this, units, MakeDialogTemplate(PREFERENCES_CONTROLS, true));
    // Has to follow the creation of the controls, since a long text or a tall style can push them
    // past their template boxes. Unstretched, the Help button ends at 128 + 50 = 178 units, and
    // 178 + 5 = 183 is under 187, so the template width holds.
    setFixedSize(std::max(units.X(TEMPLATE_WIDTH), childrenRect().right() + units.X(5)),
                 std::max(units.Y(TEMPLATE_HEIGHT), childrenRect().bottom() + units.Y(5)));

    connect(Control(IDOK), &QAbstractButton::clicked, this, &CPreferencesDlg::OnOK);
    connect(Control(IDCANCEL), &QAbstractButton::clicked, this, &QDialog::reject);
    connect(Control(IDC_PREFERENCES_HELP), &QAbstractButton::clicked, this,
            &CPreferencesDlg::OnHelp);
}

// Works because CreateDialogControls names each control by its decimal id. Null for an id that is
// not in the template or belongs to something other than a button.
QAbstractButton* CPreferencesDlg::Control(int nId) const {
    return findChild<QAbstractButton*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

int CPreferencesDlg::DoModal() {
    // Loading on every run drops ticks left over from an earlier run that was cancelled.
    OnInitDialog();
    return RunModalDialog(this);
}

void CPreferencesDlg::OnInitDialog() {
    m_bClearScreen = m_pDoc->m_bClearScreen;
    m_bRememberWindow = m_pDoc->m_bRememberWindow;
    m_bRememberToolbar = m_pDoc->m_bRememberToolbar;
    m_bFollowWhoisReferrals = m_pDoc->m_bFollowWhoisReferrals;
    m_bRdapFallbackToWhois = m_pDoc->m_bRdapFallbackToWhois;
    UpdateData(false);
    Control(IDC_CLEAR_SCREEN)->setFocus();
}

void CPreferencesDlg::OnOK() {
    // The members still hold the values from opening until this call, so it comes before the
    // copies to the document.
    UpdateData(true);
    m_pDoc->m_bClearScreen = m_bClearScreen;
    m_pDoc->m_bRememberWindow = m_bRememberWindow;
    m_pDoc->m_bRememberToolbar = m_bRememberToolbar;
    m_pDoc->m_bFollowWhoisReferrals = m_bFollowWhoisReferrals;
    m_pDoc->m_bRdapFallbackToWhois = m_bRdapFallbackToWhois;
    accept();
}

void CPreferencesDlg::OnHelp() {
    ShowHelp(this, QStringLiteral("preferences"));
}

// A new preference needs a row here as well as a line in both OnInitDialog and OnOK. Any nonzero
// flag ticks its box, and saving writes back plain TRUE or FALSE: a 2 returns as TRUE.
void CPreferencesDlg::UpdateData(bool bSaveAndValidate) {
    const struct {
        int nId;
        BOOL* pbValue;
    } bindings[] = {
        {IDC_CLEAR_SCREEN, &m_bClearScreen},
        {IDC_REMEMBER_TOOLBAR, &m_bRememberToolbar},
        {IDC_REMEMBER_WINDOW, &m_bRememberWindow},
        {IDC_FOLLOW_WHOIS_REFERRALS, &m_bFollowWhoisReferrals},
        {IDC_RDAP_FALLBACK_TO_WHOIS, &m_bRdapFallbackToWhois},
    };
    // The lookup result is used unchecked, so every id bound above must have its check box in
    // PREFERENCES_CONTROLS.
    for (const auto& binding : bindings) {
        QAbstractButton* pBox = Control(binding.nId);
        if (bSaveAndValidate)
            *binding.pbValue = pBox->isChecked() ? TRUE : FALSE;
        else
            pBox->setChecked(*binding.pbValue != 0);
    }
}
