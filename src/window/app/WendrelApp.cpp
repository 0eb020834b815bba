// SPDX-License-Identifier: MIT
#include "app/WendrelApp.h"

#include "frame/AboutDlg.h"
#include "frame/MainFrame.h"
#include "ui/WindowMessageBox.h"
#include "view/WendrelDoc.h"

#include <QApplication>

namespace {
CWendrelApp* g_pApp = nullptr;

// New and Open (their keys only) are not here: the program keeps no documents, so there is
// nothing to open and no other document to start.
const CmdMapEntry<CWendrelApp> APP_COMMANDS[] = {
    ON_COMMAND_ENTRY(ID_APP_ABOUT, CWendrelApp, OnAbout),
};
} // namespace

CWendrelApp* AfxGetApp() {
    return g_pApp;
}

CWendrelApp::CWendrelApp(int& argc, char** argv) {
    if (QCoreApplication::instance() == nullptr)
        m_pOwnApplication = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wendrel"));
    // Desktops match the window to its installed entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(WENDREL_APP_ID));
    InstallWindowMessageBox();
    g_pApp = this;
}

CWendrelApp::~CWendrelApp() {
    m_pMainFrame.reset();
    m_pDoc.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWendrelApp::InitInstance() {
    // Every successful start-up is matched by exactly one clean-up: at once when the layer
    // offers another version, at exit otherwise. A failure does not stop the program; each
    // network command reports it on its own path.
    m_bWinSockStarted = FALSE;
    if (WSAStartup(WINSOCK_VERSION_1_1, &m_wsaData) == 0) {
        if (m_wsaData.wVersion == WINSOCK_VERSION_1_1)
            m_bWinSockStarted = TRUE;
        else
            WSACleanup();
    }

    // Nothing is opened from the command line: main() has read the settings file it names.
    m_pDoc = std::make_unique<CWendrelDoc>();
    m_pMainFrame = std::make_unique<CMainFrame>(m_pDoc.get(), this);
    m_pMainFrame->SetWinSockData(&m_wsaData);
    m_pMainFrame->show();
    return TRUE;
}

int CWendrelApp::Run() {
    return QCoreApplication::exec();
}

int CWendrelApp::ExitInstance() {
    m_pMainFrame.reset();
    if (m_bWinSockStarted) {
        WSACleanup();
        m_bWinSockStarted = FALSE;
    }
    return 0;
}

bool CWendrelApp::OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) {
    return DispatchCmdMap(this, APP_COMMANDS, nID, pCmdUI);
}

void CWendrelApp::OnAbout() {
    CAboutDlg dlg(m_pMainFrame.get());
    dlg.DoModal();
}
