#include "frame/InputBar.h"

#include "query/QueryEngine.h"
#include "settings/ComboInputBox.h"
#include "ui/DialogUnits.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {
struct ControlTemplate {
    int nId; // 0 for a label or the group box
    const char* pszKind;
    const char* pszText;
    int nX, nY, nWidth, nHeight;
    const char* pszPrompt; // shown in the status bar
    const char* pszTip;
};

// Controls in tab order.
const ControlTemplate INPUT_BAR_TEMPLATE[] = {
    {0, "label", "Query ", 7, 1, 70, 8, nullptr, nullptr},
    {IDC_QUERY, "combo", nullptr, 7, 10, 133, 68, "Text on which to perform query", "Query Text"},
    {0, "label", "Finger Server", 150, 1, 105, 8, nullptr, nullptr},
    {IDC_FINGER_SERVER, "combo", nullptr, 150, 10, 134, 68, "Internet Address of Finger Server",
     "Finger Server"},
    {0, "label", "Whois Server", 7, 25, 79, 8, nullptr, nullptr},
    {IDC_WHOIS_SERVER, "combo", nullptr, 7, 33, 133, 68, "Internet Address of Whois Server",
     "Whois Server"},
    {0, "label", "Ph Server", 150, 25, 79, 8, nullptr, nullptr},
    {IDC_PH_SERVER, "combo", nullptr, 150, 33, 134, 68, "Internet Address of CCSO Ph Server",
     "Ph Server"},
    {0, "group", "Ph Query Type", 295, 2, 60, 44, nullptr, nullptr},
    {IDC_PH_NAME, "radio", "Name", 305, 11, 35, 8, "Query is a name", "Name Query"},
    {IDC_PH_EMAIL, "radio", "Email", 305, 19, 30, 8, "Query is an email address or username",
     "Email Query"},
    {IDC_PH_PHONE, "radio", "Phone", 305, 27, 35, 8, "Query is a phone number",
     "Phone Number Query"},
    {IDC_PH_COMMAND, "radio", "Command", 305, 35, 45, 8, "Send query text exactly as shown",
     "Send as Command"},
};

QString ControlName(int nId) {
    return QString::number(nId);
}
} // namespace

CInputBar::CInputBar(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("InputBar"));
    const CDialogUnits units(font());
    auto* pGroup = new QButtonGroup(this);
    pGroup->setExclusive(true);
    QWidget* pPrevious = nullptr;
    for (const ControlTemplate& control : INPUT_BAR_TEMPLATE) {
        const QString strKind = QString::fromLatin1(control.pszKind);
        const QRect rect = units.Rect(control.nX, control.nY, control.nWidth, control.nHeight);
        QWidget* pWidget = nullptr;
        if (strKind == QLatin1String("label")) {
            pWidget = new QLabel(QString::fromLatin1(control.pszText), this);
            pWidget->setGeometry(rect);
        } else if (strKind == QLatin1String("group")) {
            pWidget = new QGroupBox(QString::fromLatin1(control.pszText), this);
            pWidget->setGeometry(rect);
            pWidget->lower();
        } else if (strKind == QLatin1String("combo")) {
            auto* pCombo = new QComboBox(this);
            CComboInputBox::Configure(pCombo);
            // The template height is that of the open list; the box keeps its own height.
            pCombo->setGeometry(rect.x(), rect.y(), rect.width(), pCombo->sizeHint().height());
            pWidget = pCombo;
        } else {
            auto* pRadio = new QRadioButton(QString::fromLatin1(control.pszText), this);
            pRadio->setGeometry(rect.x(), rect.y(), rect.width() + units.X(10),
                                std::max(rect.height(), pRadio->sizeHint().height() - 4));
            pGroup->addButton(pRadio, control.nId);
            pWidget = pRadio;
        }
        if (control.nId != 0)
            pWidget->setObjectName(ControlName(control.nId));
        if (control.pszTip != nullptr)
            pWidget->setToolTip(QString::fromLatin1(control.pszTip));
        if (control.pszPrompt != nullptr) {
            pWidget->setStatusTip(QString::fromLatin1(control.pszPrompt));
            pWidget->setWhatsThis(QString::fromLatin1(control.pszPrompt));
        }
        if (pPrevious != nullptr && control.nId != 0)
            setTabOrder(pPrevious, pWidget);
        if (control.nId != 0)
            pPrevious = pWidget;
    }
    m_sizeTemplate =
        QSize(units.X(361), std::max(units.Y(50), Combo(IDC_PH_SERVER)->geometry().bottom() + 4));
    setMinimumSize(m_sizeTemplate);
}

QComboBox* CInputBar::Combo(int nId) const {
    return findChild<QComboBox*>(ControlName(nId), Qt::FindDirectChildrenOnly);
}

QRadioButton* CInputBar::Radio(int nId) const {
    return findChild<QRadioButton*>(ControlName(nId), Qt::FindDirectChildrenOnly);
}

void CInputBar::CheckRadio(int nId) {
    if (QRadioButton* pRadio = Radio(nId))
        pRadio->setChecked(true);
}

QSize CInputBar::sizeHint() const {
    return m_sizeTemplate;
}
