// SPDX-License-Identifier: MIT
#include "frame/MainFrame.h"

#include "frame/Artwork.h"
#include "frame/BoxEditCommands.h"
#include "frame/InputBar.h"
#include "frame/KeyboardIndicators.h"
#include "frame/MainMenu.h"
#include "frame/QueryCommands.h"
#include "frame/SettingsCommands.h"
#include "frame/StatusBar.h"
#include "platform/MessageBox.h"
#include "ui/ActionCmdUI.h"
#include "ui/WindowMessageBox.h"
#include "view/WendrelDoc.h"
#include "view/WendrelView.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolBar>

namespace {
// The window's own commands; the query and settings commands have tables in their folders.
const CmdMapEntry<CMainFrame> FRAME_COMMANDS[] = {
    ON_COMMAND_ENTRY(ID_WINSOCK_INFO, CMainFrame, OnWinSockInfo),
    ON_COMMAND_ENTRY(ID_APP_ABOUT, CMainFrame, OnAbout),
    ON_COMMAND_ENTRY(ID_APP_EXIT, CMainFrame, OnAppExit),
    ON_COMMAND_UPDATE_ENTRY(ID_TOGGLE_CANCEL_BUTTON, CMainFrame, OnToggleCancelButton,
                            OnUpdateToggleCancelButton),
    ON_COMMAND_UPDATE_ENTRY(ID_TOGGLE_INPUT_BAR, CMainFrame, OnToggleInputBar,
                            OnUpdateToggleInputBar),
    ON_COMMAND_UPDATE_ENTRY(ID_VIEW_TOOLBAR, CMainFrame, OnToggleToolbar, OnUpdateToggleToolbar),
    ON_COMMAND_UPDATE_ENTRY(ID_VIEW_STATUS_BAR, CMainFrame, OnToggleStatusBar,
                            OnUpdateToggleStatusBar),
    ON_COMMAND_ENTRY(ID_RESTORE_TOOLBARS, CMainFrame, OnRestoreToolbars),
    ON_COMMAND_ENTRY(ID_HELP_INDEX, CMainFrame, OnHelpIndex),
    ON_COMMAND_ENTRY(ID_HELP_USING, CMainFrame, OnHelpUsing),
    ON_COMMAND_ENTRY(ID_HELP, CMainFrame, OnHelp),
    ON_COMMAND_ENTRY(ID_CONTEXT_HELP, CMainFrame, OnContextHelp),
    ON_COMMAND_ENTRY(ID_DEFAULT_HELP, CMainFrame, OnHelpIndex),
};
} // namespace

CMainFrame::CMainFrame(CWendrelDoc* pDoc, CCmdTarget* pApp)
    : m_pDoc(pDoc), m_pApp(pApp), m_engine(*this) {
    InstallWindowMessageBox();
    // The document template's title, until the window is first shown.
    setWindowTitle(QStringLiteral("wendrel"));
    setWindowIcon(ProgramIcon());

    // Bars move at once when docked or undocked, as they always did.
    setAnimated(false);
    m_pView = new CWendrelView(this);
    setCentralWidget(m_pView);
    // A server faster than the pane waits in the socket until the pane has caught up.
    connect(m_pView, &CWendrelView::FarBehind, this,
            [this](bool bBehind) { m_engine.HoldReading(bBehind); });
    BuildMenu();
    if (OnCreate() != 0)
        qWarning("The bars of the main window could not be built");
    m_pView->OnInitialUpdate();
    // The frame sees every key before the control with the focus does.
    qApp->installEventFilter(this);
    TrackInputBoxFocus();
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
    disconnect(m_focusTracking);
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
    if (m_nAnimTimer != 0) {
        killTimer(static_cast<int>(m_nAnimTimer));
        m_nAnimTimer = 0;
    }
}

void CMainFrame::AddCommandAction(QAction* pAction, unsigned nID) {
    pAction->setData(nID);
    // The id is read when the action fires, so a button that changes its command stays right.
    connect(pAction, &QAction::triggered, this,
            [this, pAction] { OnCommand(pAction->data().toUInt()); });
    m_actions.emplace(nID, pAction);
}

void CMainFrame::BuildMenu() {
    int nCount = 0;
    const MenuItemTemplate* pItems = MainMenuItems(&nCount);
    std::map<QString, QMenu*> menus;
    for (int i = 0; i < nCount; ++i) {
        const MenuItemTemplate& item = pItems[i];
        const QString strMenu = QString::fromLatin1(item.pszMenu);
        QMenu*& pMenu = menus[strMenu];
        if (pMenu == nullptr) {
            pMenu = menuBar()->addMenu(strMenu);
            connect(pMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        }
        if (item.pszText == nullptr) {
            pMenu->addSeparator();
            continue;
        }
        // The key is shown after a tab and is no shortcut of the action: the frame's accelerator
        // table runs the keys, and an open menu keeps its own keys.
        QString strText = QString::fromLatin1(item.pszText);
        if (item.pszShortcut != nullptr)
            strText += QLatin1Char('\t') + QString::fromLatin1(item.pszShortcut);
        QAction* pAction = pMenu->addAction(strText);
        if (item.pszPrompt != nullptr) {
            pAction->setStatusTip(QString::fromLatin1(item.pszPrompt));
            pAction->setWhatsThis(QString::fromLatin1(item.pszPrompt));
        }
        AddCommandAction(pAction, item.nID);
    }
}

QAction* CMainFrame::Action(unsigned nID) const {
    const auto it = m_actions.find(nID);
    return it != m_actions.end() ? it->second : nullptr;
}

std::vector<QAction*> CMainFrame::Actions(unsigned nID) const {
    std::vector<QAction*> actions;
    const auto range = m_actions.equal_range(nID);
    for (auto it = range.first; it != range.second; ++it)
        actions.push_back(it->second);
    return actions;
}

bool CMainFrame::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    return DispatchCmdMap(this, FRAME_COMMANDS, nID, pCmdUI) ||
           DispatchQueryCommands(this, nID, pCmdUI) || DispatchSettingsCommands(this, nID, pCmdUI);
}

bool CMainFrame::RouteCommand(unsigned nID, CCmdUI* pCmdUI) {
    // The input box being worked in takes the edit commands before the transcript does, from a
    // key, a menu item or a button alike.
    if (DispatchBoxEditCommands(EditTargetEdit(), nID, pCmdUI) || m_pView->OnCmdMsg(nID, pCmdUI) ||
        OnCmdMsg(nID, pCmdUI))
        return true;
    return m_pApp != nullptr && m_pApp->OnCmdMsg(nID, pCmdUI);
}

void CMainFrame::OnCommand(unsigned nID) {
    // A disabled command does nothing, whichever way it was invoked.
    CCmdUI state(nID);
    if (!RouteCommand(nID, &state) || !state.m_bEnabled)
        return;
    RouteCommand(nID, nullptr);
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI() {
    for (const auto& entry : m_actions) {
        QAction* pAction = entry.second;
        const unsigned nID = pAction->data().toUInt();
        CActionCmdUI state(nID, pAction);
        if (!RouteCommand(nID, &state))
            state.Enable(false);
    }
    m_runningQueries.Update(m_engine);
    m_pStatusBar->SetIdleText(m_runningQueries.Prompt());
    // A ping holds the window until it ends; the bar says so before.
    if (m_engine.IsBusy(QueryTypeOf(EQueryKind::Ping)))
        m_pStatusBar->repaint();
}

bool CMainFrame::event(QEvent* pEvent) {
    if (const CMsgEvent* pMsg = AsMsgEvent(pEvent)) {
        m_engine.HandleQueryMessage(*pMsg);
        UpdateCommandUI();
        return true;
    }
    return QMainWindow::event(pEvent);
}
