// SPDX-License-Identifier: MIT
#include "frame/InputBar.h"

#include "query/QueryEngine.h"
#include "settings/ComboInputBox.h"
#include "ui/DialogTemplate.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>

namespace {
using K = EControlKind;

// Controls in tab order.
const DialogControl INPUT_BAR_CONTROLS[] = {
    {0, K::Label, "Query ", 7, 1, 70, 8},
    {IDC_QUERY, K::Combo, nullptr, 7, 10, 133, 68, "Text on which to perform query", "Query Text"},
    {0, K::Label, "Finger Server", 150, 1, 105, 8},
    {IDC_FINGER_SERVER, K::Combo, nullptr, 150, 10, 134, 68, "Internet Address of Finger Server",
     "Finger Server"},
    {0, K::Label, "Whois Server", 7, 25, 79, 8},
    {IDC_WHOIS_SERVER, K::Combo, nullptr, 7, 33, 133, 68, "Internet Address of Whois Server",
     "Whois Server"},
    {0, K::Label, "Ph Server", 150, 25, 79, 8},
    {IDC_PH_SERVER, K::Combo, nullptr, 150, 33, 134, 68, "Internet Address of CCSO Ph Server",
     "Ph Server"},
    {0, K::Group, "Ph Query Type", 295, 2, 60, 44},
    {IDC_PH_NAME, K::Radio, "Name", 305, 11, 35, 8, "Query is a name", "Name Query"},
    {IDC_PH_EMAIL, K::Radio, "Email", 305, 19, 30, 8, "Query is an email address or username",
     "Email Query"},
    {IDC_PH_PHONE, K::Radio, "Phone", 305, 27, 35, 8, "Query is a phone number",
     "Phone Number Query"},
    {IDC_PH_COMMAND, K::Radio, "Command", 305, 35, 45, 8, "Send query text exactly as shown",
     "Send as Command"},
};
} // namespace

// Builds the controls from the table and measures them with the font the widget has at this
// moment; the template size is worked out here once.
CInputBar::CInputBar(QWidget* pParent) : QWidget(pParent) {
    setObjectName(QStringLiteral("InputBar"));
    const CDialogUnits units(font());
    auto* pGroup = new QButtonGroup(this);
    // Checking one query type clears the others. The buttons are registered under their control
    // ids, so the group's checked id is the IDC_PH_ value itself.
    pGroup->setExclusive(true);
    const std::vector<QWidget*> widgets =
        CreateDialogControls(this, units, MakeDialogTemplate(INPUT_BAR_CONTROLS, false),
                             [pGroup](QWidget* pWidget, const DialogControl& control) {
                                 if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
                                     CComboInputBox::Configure(pCombo);
                                 else if (auto* pRadio = qobject_cast<QRadioButton*>(pWidget))
                                     pGroup->addButton(pRadio, control.nId);
                             });
    // The boxes are looked up for every command's state: by id, not by searching the children.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        // Widgets and table rows are paired by index, so both must keep the same order. Labels and
        // the group frame have id 0 and stay out of the map.
        if (INPUT_BAR_CONTROLS[i].nId != 0)
            m_controls.emplace(INPUT_BAR_CONTROLS[i].nId, widgets[i]);
    }
    // The template's size, or more where this font's controls need it.
    m_sizeTemplate = QSize(std::max(units.X(361), childrenRect().right() + units.X(3)),
                           std::max(units.Y(50), childrenRect().bottom() + 4));
    // The bar is not squeezed below this size; in a narrower window the area around it scrolls
    // instead.
    setMinimumSize(m_sizeTemplate);
}

QWidget* CInputBar::Control(int nId) const {
    const auto it = m_controls.find(nId);
    return it != m_controls.end() ? it->second : nullptr;
}

// An unknown id and a control of another kind both give nullptr, since qobject_cast passes null
// through.
QComboBox* CInputBar::Combo(int nId) const {
    return qobject_cast<QComboBox*>(Control(nId));
}

QRadioButton* CInputBar::Radio(int nId) const {
    return qobject_cast<QRadioButton*>(Control(nId));
}

// An id that is no radio button is ignored.
void CInputBar::CheckRadio(int nId) {
    if (QRadioButton* pRadio = Radio(nId))
        pRadio->setChecked(true);
}

QSize CInputBar::sizeHint() const {
    return m_sizeTemplate;
}

// The bar must not be null. setWidget hands its ownership to the scroll area.
CInputBarArea::CInputBarArea(CInputBar* pBar) : m_pBar(pBar) {
    setObjectName(QStringLiteral("InputBarArea"));
    setFrameShape(QFrame::NoFrame);
    // Only the bar's controls take the focus, never the strip around them.
    setFocusPolicy(Qt::NoFocus);
    // The bar keeps its own size instead of following the viewport, which is what makes it scroll.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The bar's own background shows, as it did without the strip around it.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidget(pBar);
    // Must come after setWidget, which turns the widget's background filling on.
    pBar->setAutoFillBackground(false);
    // The layout keeps to the height of sizeHint, so the strip grows and shrinks with the scroll
    // bar's share in it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int CInputBarArea::ScrollBarHeight() const {
    return m_bScrolls ? horizontalScrollBar()->sizeHint().height() : 0;
}

QSize CInputBarArea::sizeHint() const {
    // Unlike a scroll area's own, not capped at a few dozen characters: the whole bar.
    return QSize(m_pBar->sizeHint().width(), m_pBar->sizeHint().height() + ScrollBarHeight());
}

QSize CInputBarArea::minimumSizeHint() const {
    // At least the Query box, whose text every query uses.
    const QComboBox* pQuery = m_pBar->Combo(IDC_QUERY);
    // Repeats the box's left margin on its right: a box at 10 that is 200 wide has right() 209,
    // giving 219.
    const int nWidth = pQuery != nullptr ? pQuery->geometry().right() + pQuery->geometry().left()
                                         : m_pBar->sizeHint().width();
    return QSize(std::min(nWidth, m_pBar->sizeHint().width()), sizeHint().height());
}

// The event carries the viewport's size. Only widths are compared, so the change of height that
// follows does not flip the state back. With a bar 600 wide, a viewport of 599 scrolls and one of
// 600 does not.
void CInputBarArea::resizeEvent(QResizeEvent* pEvent) {
    QScrollArea::resizeEvent(pEvent);
    const bool bScrolls = pEvent->size().width() < m_pBar->width();
    if (bScrolls != m_bScrolls) {
        m_bScrolls = bScrolls;
        // The size hints include the scroll bar's height, so the layout must ask for them again,
        // but only when the state has changed.
        updateGeometry();
    }
}
