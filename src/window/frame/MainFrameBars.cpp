// SPDX-License-Identifier: MIT
// The main frame's bars: building them, their default layout and the stored one, showing,
// hiding and re-docking them, and the Stop button's animation.

#include "frame/MainFrame.h"

#include "frame/Artwork.h"
#include "frame/ControlBar.h"
#include "frame/InputBar.h"
#include "frame/KeyboardIndicators.h"
#include "frame/MainMenu.h"
#include "frame/StatusBar.h"
#include "frame/ToolBar.h"
#include "settings/BarState.h"
#include "settings/WindowPlacement.h"

#include <QAction>
#include <QLayout>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The Actions toolbar: 16 buttons in four groups.
const unsigned ACTIONS_BUTTONS[] = {
    ID_FINGER,       ID_WHOIS,       ID_PH,           ID_SEPARATOR, ID_DNS_LOOKUP,
    ID_DNS_RECORDS,  ID_PING,        ID_RDAP_LOOKUP,  ID_SEPARATOR, ID_CLEAR_WINDOW,
    ID_REMOVE_ENTRY, ID_PREFERENCES, ID_SEPARATOR,    ID_EDIT_FIND, ID_FILE_PRINT,
    ID_CHOOSE_FONT,  ID_SEPARATOR,   ID_WINSOCK_INFO, ID_APP_ABOUT, ID_CONTEXT_HELP,
};
const unsigned STOP_BUTTONS[] = {ID_CANCEL_ACTION};
const unsigned INDICATORS[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                               ID_INDICATOR_SCRL};

struct ButtonTip {
    unsigned nID;
    const char* pszTip;
};
const ButtonTip BUTTON_TIPS[] = {
    {ID_FINGER, "Finger"},
    {ID_WHOIS, "Whois Query"},
    {ID_PH, "Ph Query"},
    {ID_DNS_LOOKUP, "DNS Lookup"},
    {ID_DNS_RECORDS, "DNS Records"},
    {ID_PING, "Ping"},
    {ID_RDAP_LOOKUP, "RDAP Lookup"},
    {ID_CLEAR_WINDOW, "Clear Window"},
    {ID_REMOVE_ENTRY, "Remove Entry"},
    {ID_PREFERENCES, "Preferences"},
    {ID_EDIT_FIND, "Find"},
    {ID_FILE_PRINT, "Print"},
    {ID_CHOOSE_FONT, "Change Font"},
    {ID_WINSOCK_INFO, "WinSock Info"},
    {ID_APP_ABOUT, "About"},
    {ID_CONTEXT_HELP, "Help"},
    {ID_CANCEL_ACTION, "Cancel Action"},
};

const QSize BUTTON_SIZE(32, 32);
const QSize IMAGE_SIZE(24, 24);
constexpr int ANIMATION_PERIOD_MS = 200;

template <std::size_t N> int CountOf(const unsigned (&)[N]) {
    return static_cast<int>(N);
}

QString ButtonTipText(unsigned nID) {
    for (const ButtonTip& tip : BUTTON_TIPS) {
        if (tip.nID == nID)
            return QString::fromLatin1(tip.pszTip);
    }
    return {};
}

// Docking a floating bar turns its window back into a child, which hides it; a bar that was
// shown stays shown.
class CShownState {
public:
    explicit CShownState(QWidget* pBar) : m_pBar(pBar), m_bShown(!pBar->isHidden()) {}
    ~CShownState() {
        if (m_bShown && m_pBar->isHidden())
            m_pBar->show();
    }
    CShownState(const CShownState&) = delete;
    CShownState& operator=(const CShownState&) = delete;

private:
    QWidget* m_pBar;
    bool m_bShown;
};

bool IsHorizontal(Qt::ToolBarArea eArea) {
    return eArea == Qt::TopToolBarArea || eArea == Qt::BottomToolBarArea;
}

} // namespace

// ---- creation

int CMainFrame::OnCreate() {
    if (!CreateActionsToolBar() || !CreateInputBar() || !CreateStopBar() || !CreateStatusBar())
        return -1;

    LoadHistoryAndPreferences();

    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pStopBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pQueryInputBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    for (CControlBar* pBar : {static_cast<CControlBar*>(m_pToolBar),
                              static_cast<CControlBar*>(m_pStopBar), m_pQueryInputBar})
        connect(pBar, &CControlBar::DroppedFloating, this, [this] {
            m_bBarDropped = true;
            QMetaObject::invokeMethod(this, &CMainFrame::SettleBarLayout, Qt::QueuedConnection);
        });

    // The default layout first: a stored layout that leaves out a bar leaves it there.
    DockDefaultLayout();
    if (m_bRememberToolbar == 1 && LoadBarState(this, QString::fromLatin1(BAR_STATE_SECTION))) {
        // Only a hand-edited layout can put the input bar on a side it may not dock on.
        if (!m_pQueryInputBar->isAreaAllowed(toolBarArea(m_pQueryInputBar)) &&
            !m_pQueryInputBar->isFloating())
            DockControlBar(m_pQueryInputBar, Qt::TopToolBarArea);
    }

    WINDOWPLACEMENT wp;
    if (m_bRememberWindow != 0 && ReadWindowPlacement(&wp))
        SetWindowPlacement(this, &wp);
    else
        FitDefaultSize(this);

    m_pInputBar->CheckRadio(IDC_PH_NAME);

    // Without a timer the Stop button never animates; nothing else depends on it.
    const int nTimer = startTimer(ANIMATION_PERIOD_MS);
    m_nAnimTimer = nTimer > 0 ? static_cast<UINT>(nTimer) : 0;
    return 0;
}

bool CMainFrame::CreateActionsToolBar() {
    m_pToolBar = new CToolBar(ID_ACTIONS_TOOLBAR, QStringLiteral("Actions"), this);
    std::vector<QIcon> images;
    for (int i = 0; i < TOOLBAR_IMAGE_COUNT; ++i)
        images.push_back(ToolbarIcon(i));
    if (!m_pToolBar->LoadBitmap(std::move(images)) ||
        !m_pToolBar->SetButtons(ACTIONS_BUTTONS, CountOf(ACTIONS_BUTTONS)))
        return false;
    m_pToolBar->SetSizes(BUTTON_SIZE, IMAGE_SIZE);
    for (int i = 0; i < m_pToolBar->GetCount(); ++i) {
        unsigned nID = 0, nStyle = 0;
        int iImage = 0;
        m_pToolBar->GetButtonInfo(i, &nID, &nStyle, &iImage);
        if (nID == ID_SEPARATOR)
            continue;
        AddButtonAction(m_pToolBar->EntryAction(i), nID);
    }
    return true;
}

bool CMainFrame::CreateStopBar() {
    m_pStopBar = new CToolBar(ID_STOP_BAR, QStringLiteral("Stop"), this);
    std::vector<QIcon> frames;
    for (int i = 0; i < STOP_FRAME_COUNT; ++i)
        frames.push_back(StopFrameIcon(i));
    if (!m_pStopBar->LoadBitmap(std::move(frames)) ||
        !m_pStopBar->SetButtons(STOP_BUTTONS, CountOf(STOP_BUTTONS)))
        return false;
    m_pStopBar->SetSizes(BUTTON_SIZE, IMAGE_SIZE);
    AddButtonAction(m_pStopBar->EntryAction(0), ID_CANCEL_ACTION);
    return true;
}

void CMainFrame::AddButtonAction(QAction* pAction, unsigned nID) {
    const QString strPrompt = QString::fromLatin1(CommandPrompt(nID));
    pAction->setText(ButtonTipText(nID));
    pAction->setToolTip(ButtonTipText(nID));
    pAction->setStatusTip(strPrompt);
    pAction->setWhatsThis(strPrompt);
    AddCommandAction(pAction, nID);
}

bool CMainFrame::CreateInputBar() {
    m_pQueryInputBar = new CControlBar(ID_INPUT_BAR, QStringLiteral("Query Input"), this);
    m_pInputBar = new CInputBar();
    m_pQueryInputBar->addWidget(new CInputBarArea(m_pInputBar));
    for (int nId : INPUT_BOX_IDS)
        m_boxes[nId] = std::make_unique<CComboInputBox>(m_pInputBar->Combo(nId));
    return true;
}

bool CMainFrame::CreateStatusBar() {
    m_pStatusBar = new CStatusBar(this);
    if (!m_pStatusBar->SetIndicators(INDICATORS, CountOf(INDICATORS)))
        return false;
    setStatusBar(m_pStatusBar);
    m_pIndicators = std::make_unique<CKeyboardIndicators>();
    m_pStatusBar->UpdateIndicators(*m_pIndicators);
    return true;
}

// ---- layout

void CMainFrame::DockControlBar(QToolBar* pBar, Qt::ToolBarArea eArea) {
    const CShownState shown(pBar);
    addToolBarBreak(eArea);
    addToolBar(eArea, pBar);
}

void CMainFrame::DockDefaultLayout() {
    // One row with the Actions toolbar followed by the Stop bar, the Query Input bar under it.
    DockControlBar(m_pToolBar, Qt::TopToolBarArea);
    DockBarNextTo(m_pStopBar, m_pToolBar);
    DockControlBar(m_pQueryInputBar, Qt::TopToolBarArea);
}

void CMainFrame::DockBarNextTo(QToolBar* pBar, QToolBar* pLeftBar) {
    // Where the docked bars stand now tells the rows apart: the bars of one row share their
    // position across it.
    const CShownState shown(pBar);
    SettleBarLayout();
    layout()->activate();
    const Qt::ToolBarArea eArea =
        pLeftBar->isFloating() ? Qt::NoToolBarArea : toolBarArea(pLeftBar);
    if (eArea == Qt::NoToolBarArea) {
        // The left bar floats: the bar goes to the first side it may dock on.
        for (Qt::ToolBarArea eSide : {Qt::TopToolBarArea, Qt::BottomToolBarArea,
                                      Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
            if (pBar->isAreaAllowed(eSide)) {
                addToolBar(eSide, pBar);
                return;
            }
        }
        return;
    }
    const bool bHorizontal = IsHorizontal(eArea);
    auto across = [bHorizontal](const QToolBar* p) { return bHorizontal ? p->y() : p->x(); };
    auto along = [bHorizontal](const QToolBar* p) { return bHorizontal ? p->x() : p->y(); };

    QToolBar* pNextInRow = nullptr;
    QToolBar* pFirstOfNextRow = nullptr;
    for (QToolBar* pOther : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (pOther == pBar || pOther == pLeftBar || pOther->isHidden() || pOther->isFloating() ||
            toolBarArea(pOther) != eArea)
            continue;
        if (across(pOther) == across(pLeftBar)) {
            if (along(pOther) > along(pLeftBar) &&
                (pNextInRow == nullptr || along(pOther) < along(pNextInRow)))
                pNextInRow = pOther;
        } else if (across(pOther) > across(pLeftBar)) {
            if (pFirstOfNextRow == nullptr || across(pOther) < across(pFirstOfNextRow) ||
                (across(pOther) == across(pFirstOfNextRow) &&
                 along(pOther) < along(pFirstOfNextRow)))
                pFirstOfNextRow = pOther;
        }
    }
    if (pNextInRow != nullptr) {
        insertToolBar(pNextInRow, pBar);
    } else if (pFirstOfNextRow != nullptr) {
        // At the start of the next row, then split from it and joined to the row above.
        insertToolBar(pFirstOfNextRow, pBar);
        insertToolBarBreak(pFirstOfNextRow);
        removeToolBarBreak(pBar);
    } else {
        // The left bar's row is the last one of its side.
        addToolBar(eArea, pBar);
    }
}

void CMainFrame::ShowControlBar(QWidget* pBar, bool bShow) {
    pBar->setVisible(bShow);
}

void CMainFrame::SettleBarLayout() {
    // Qt 6.11 keeps the state its layout saves when a bar is dragged out, after a drop that
    // leaves the bar floating, and lays nothing out again while it holds it: bars docked from
    // here stay where they were drawn, and a resized window leaves its bars and its transcript
    // as they were. A layout in that state takes no new geometry; restoring the state just saved
    // drops the one it holds.
    if (!m_bBarDropped)
        return;
    m_bBarDropped = false;
    layout()->invalidate();
    layout()->setGeometry(rect());
    if (layout()->geometry() == rect())
        return;
    const QByteArray baState = saveState();
    // Restoring a floating bar would hide and show its window, and a window manager still
    // mapping a bar just dropped can leave it unmapped: under another name the restore passes
    // it by, and it keeps its window and its side.
    std::vector<std::pair<QToolBar*, QString>> floating;
    for (QToolBar* pBar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (pBar->isFloating()) {
            floating.emplace_back(pBar, pBar->objectName());
            pBar->setObjectName(QString());
        }
    }
    restoreState(baState);
    for (const auto& [pBar, strName] : floating)
        pBar->setObjectName(strName);
    // The state restored keeps the size the window had when the bar was dragged out.
    layout()->setGeometry(rect());
}

void CMainFrame::OnRestoreToolbars() {
    ShowControlBar(m_pToolBar, true);
    ShowControlBar(m_pQueryInputBar, true);
    ShowControlBar(m_pStopBar, true);
    DockDefaultLayout();
}

// ---- the bar toggles of the Options menu

void CMainFrame::OnToggleToolbar() {
    ShowControlBar(m_pToolBar, m_pToolBar->isHidden());
}

void CMainFrame::OnToggleInputBar() {
    ShowControlBar(m_pQueryInputBar, m_pQueryInputBar->isHidden());
}

void CMainFrame::OnToggleCancelButton() {
    ShowControlBar(m_pStopBar, m_pStopBar->isHidden());
}

void CMainFrame::OnToggleStatusBar() {
    ShowControlBar(m_pStatusBar, m_pStatusBar->isHidden());
}

void CMainFrame::OnUpdateToggleToolbar(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pToolBar->isHidden() ? 0 : 1);
}

void CMainFrame::OnUpdateToggleInputBar(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pQueryInputBar->isHidden() ? 0 : 1);
}

void CMainFrame::OnUpdateToggleCancelButton(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pStopBar->isHidden() ? 0 : 1);
}

void CMainFrame::OnUpdateToggleStatusBar(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pStatusBar->isHidden() ? 0 : 1);
}

// ---- the timer

void CMainFrame::OnTimer(UINT nIDEvent) {
    if (nIDEvent != m_nAnimTimer || m_nAnimTimer == 0)
        return;
    unsigned nID = 0, nStyle = 0;
    int iImage = 0;
    m_pStopBar->GetButtonInfo(0, &nID, &nStyle, &iImage);
    if (m_engine.IsAnyQueryBusy())
        m_pStopBar->SetButtonInfo(0, nID, nStyle, iImage >= STOP_FRAME_COUNT - 1 ? 0 : iImage + 1);
    else if (iImage != 0)
        m_pStopBar->SetButtonInfo(0, nID, nStyle, 0);

    m_pStatusBar->UpdateIndicators(*m_pIndicators);
    UpdateCommandUI();
}
