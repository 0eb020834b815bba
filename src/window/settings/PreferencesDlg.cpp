#include "settings/PreferencesDlg.h"

#include "platform/MessageBox.h"
#include "ui/DialogUnits.h"
#include "ui/Help.h"
#include "ui/ModalDialog.h"
#include "view/WendrelDoc.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <algorithm>

namespace {

struct ControlTemplate {
    int nId; // 0 for the group box
    const char* pszKind;
    const char* pszText;
    int nX, nY, nWidth, nHeight;
};

// Controls in tab order; positions and sizes in dialog units.
const ControlTemplate PREFERENCES_TEMPLATE[] = {
    {0, "group", "General Behavior", 5, 5, 175, 55},
    {IDC_CLEAR_SCREEN, "check", "Clear screen contents befor each query", 20, 20, 145, 10},
    {IDC_REMEMBER_TOOLBAR, "check", "Remember toolbar locations", 20, 30, 145, 10},
    {IDC_REMEMBER_WINDOW, "check", "Remember main window placement", 20, 40, 145, 10},
    {IDOK, "default", "OK", 10, 65, 50, 14},
    {IDCANCEL, "button", "Cancel", 69, 65, 50, 14},
    {IDC_PREFERENCES_HELP, "button", "&Help", 128, 65, 50, 14},
};
constexpr int TEMPLATE_WIDTH = 187;
constexpr int TEMPLATE_HEIGHT = 86;

} // namespace

CPreferencesDlg::CPreferencesDlg(CWendrelDoc* pDoc, QWidget* pParent)
    : QDialog(pParent), m_pDoc(pDoc) {
    setWindowTitle(QStringLiteral("The Wendrel/32 Preferences"));
    setObjectName(QString::number(IDD_PREFERENCES));
    const CDialogUnits units(font());
    for (const ControlTemplate& control : PREFERENCES_TEMPLATE) {
        const QString strKind = QString::fromLatin1(control.pszKind);
        const QString strText = QString::fromLatin1(control.pszText);
        const QRect rect = units.Rect(control.nX, control.nY, control.nWidth, control.nHeight);
        QWidget* pWidget = nullptr;
        if (strKind == QLatin1String("group")) {
            pWidget = new QGroupBox(strText, this);
        } else if (strKind == QLatin1String("check")) {
            pWidget = new QCheckBox(strText, this);
        } else {
            auto* pButton = new QPushButton(strText, this);
            pButton->setDefault(strKind == QLatin1String("default"));
            pButton->setAutoDefault(false);
            pWidget = pButton;
        }
        // A label wider than its template box (another font) is shown whole.
        pWidget->setGeometry(rect.x(), rect.y(),
                             std::max(rect.width(), pWidget->sizeHint().width()),
                             std::max(rect.height(), pWidget->sizeHint().height()));
        if (control.nId != 0)
            pWidget->setObjectName(QString::number(control.nId));
        else
            pWidget->lower();
    }
    setFixedSize(std::max(units.X(TEMPLATE_WIDTH), childrenRect().right() + units.X(5)),
                 std::max(units.Y(TEMPLATE_HEIGHT), childrenRect().bottom() + units.Y(5)));

    connect(Control(IDOK), &QAbstractButton::clicked, this, &CPreferencesDlg::OnOK);
    connect(Control(IDCANCEL), &QAbstractButton::clicked, this, &QDialog::reject);
    connect(Control(IDC_PREFERENCES_HELP), &QAbstractButton::clicked, this,
            &CPreferencesDlg::OnHelp);
}

QAbstractButton* CPreferencesDlg::Control(int nId) const {
    return findChild<QAbstractButton*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

int CPreferencesDlg::DoModal() {
    OnInitDialog();
    return RunModalDialog(this);
}

void CPreferencesDlg::OnInitDialog() {
    m_bClearScreen = m_pDoc->m_bClearScreen;
    m_bRememberWindow = m_pDoc->m_bRememberWindow;
    m_bRememberToolbar = m_pDoc->m_bRememberToolbar;
    UpdateData(false);
    Control(IDC_CLEAR_SCREEN)->setFocus();
}

void CPreferencesDlg::OnOK() {
    UpdateData(true);
    m_pDoc->m_bClearScreen = m_bClearScreen;
    m_pDoc->m_bRememberWindow = m_bRememberWindow;
    m_pDoc->m_bRememberToolbar = m_bRememberToolbar;
    accept();
}

void CPreferencesDlg::OnHelp() {
    ShowHelp(this, QStringLiteral("preferences"));
}

void CPreferencesDlg::UpdateData(bool bSaveAndValidate) {
    const struct {
        int nId;
        BOOL* pbValue;
    } bindings[] = {
        {IDC_CLEAR_SCREEN, &m_bClearScreen},
        {IDC_REMEMBER_TOOLBAR, &m_bRememberToolbar},
        {IDC_REMEMBER_WINDOW, &m_bRememberWindow},
    };
    for (const auto& binding : bindings) {
        QAbstractButton* pBox = Control(binding.nId);
        if (bSaveAndValidate)
            *binding.pbValue = pBox->isChecked() ? TRUE : FALSE;
        else
            pBox->setChecked(*binding.pbValue != 0);
    }
}
