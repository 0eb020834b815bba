#include "frame/MainFrame.h"

#include "frame/InputBar.h"
#include "frame/MainMenu.h"
#include "platform/MessageBox.h"
#include "query/QueryCommands.h"
#include "settings/SettingsCommands.h"
#include "view/WendrelDoc.h"
#include "view/WendrelView.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>

namespace {
// The window's own commands; the query and settings commands have tables in their folders.
const CmdMapEntry<CMainFrame> FRAME_COMMANDS[] = {
    ON_COMMAND_ENTRY(ID_WINSOCK_INFO, CMainFrame, OnWinSockInfo),
};
} // namespace

CMainFrame::CMainFrame(CWendrelDoc* pDoc, CCmdTarget* pApp) : m_pDoc(pDoc), m_pApp(pApp) {
    setWindowTitle(QStringLiteral("wendrel"));

    m_pView = new CWendrelView(this);
    setCentralWidget(m_pView);

    m_pInputBar = new CInputBar();
    m_pInputBarDock = new QToolBar(QStringLiteral("Query Input"), this);
    m_pInputBarDock->setObjectName(QString::number(ID_INPUT_BAR));
    m_pInputBarDock->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_pInputBarDock->addWidget(m_pInputBar);
    addToolBar(Qt::TopToolBarArea, m_pInputBarDock);
    for (int nId : {IDC_QUERY, IDC_FINGER_SERVER, IDC_WHOIS_SERVER, IDC_PH_SERVER})
        m_boxes[nId] = std::make_unique<CComboInputBox>(m_pInputBar->Combo(nId));
    m_pInputBar->CheckRadio(IDC_PH_NAME);

    LoadHistoryAndPreferences();
    BuildMenu();
    m_pView->OnInitialUpdate();
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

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
        QAction* pAction = pMenu->addAction(QString::fromLatin1(item.pszText));
        pAction->setData(item.nID);
        if (item.pszShortcut != nullptr)
            pAction->setShortcut(QKeySequence(QString::fromLatin1(item.pszShortcut)));
        if (item.pszPrompt != nullptr)
            pAction->setStatusTip(QString::fromLatin1(item.pszPrompt));
        const unsigned nID = item.nID;
        connect(pAction, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
        m_actions[nID] = pAction;
    }
}

QAction* CMainFrame::Action(unsigned nID) const {
    const auto it = m_actions.find(nID);
    return it != m_actions.end() ? it->second : nullptr;
}

bool CMainFrame::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    return DispatchCmdMap(this, FRAME_COMMANDS, nID, pCmdUI) ||
           DispatchQueryCommands(this, nID, pCmdUI) || DispatchSettingsCommands(this, nID, pCmdUI);
}

bool CMainFrame::RouteCommand(unsigned nID, CCmdUI* pCmdUI) {
    if (m_pView->OnCmdMsg(nID, pCmdUI) || OnCmdMsg(nID, pCmdUI))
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
    for (const auto& [nID, pAction] : m_actions) {
        CCmdUI state(nID, pAction);
        if (!RouteCommand(nID, &state))
            state.Enable(false);
    }
}

bool CMainFrame::event(QEvent* pEvent) {
    if (const CMsgEvent* pMsg = AsMsgEvent(pEvent)) {
        HandleQueryMessage(*pMsg);
        UpdateCommandUI();
        return true;
    }
    return QMainWindow::event(pEvent);
}

void CMainFrame::OnQueryStateChanged() {
    // A request that ends shows everything it received at once.
    m_pView->CatchUp();
    UpdateCommandUI();
}

CInputBox* CMainFrame::InputBox(int nId) {
    return m_boxes.at(nId).get();
}

QByteArray& CMainFrame::Transcript() {
    return m_pView->m_strTranscript;
}

void CMainFrame::ShowTranscript(bool bScroll) {
    m_pView->ShowTranscript(bScroll);
}

void CMainFrame::OnCreate() {}
void CMainFrame::OnClose() {}
void CMainFrame::OnToggleToolbar() {}
void CMainFrame::OnToggleInputBar() {}
void CMainFrame::OnToggleCancelButton() {}
void CMainFrame::OnUpdateToggleToolbar(CCmdUI*) {}
void CMainFrame::OnUpdateToggleInputBar(CCmdUI*) {}
void CMainFrame::OnUpdateToggleCancelButton(CCmdUI*) {}
void CMainFrame::OnRestoreToolbars() {}
void CMainFrame::OnWinSockInfo() {}
