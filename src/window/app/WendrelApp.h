// SPDX-License-Identifier: MIT
#pragma once
// The application object: starts the socket layer, creates the document, the main window and
// its view, and releases the socket layer at the end of the run.

#include "net/WinSock.h"
#include "platform/CmdTarget.h"

#include <memory>

class CMainFrame;
class CWendrelDoc;
class QApplication;

class CWendrelApp : public CCmdTarget {
public:
    // Creates the QApplication unless one exists already (as in the tests).
    CWendrelApp(int& argc, char** argv);
    ~CWendrelApp() override;
    CWendrelApp(const CWendrelApp&) = delete;
    CWendrelApp& operator=(const CWendrelApp&) = delete;

    BOOL InitInstance();
    int Run();
    int ExitInstance();

    bool OnCmdMsg(unsigned nID, CCmdUI* pCmdUI) override;
    // The About box, when the main window does not take the command itself.
    void OnAbout();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    CWendrelDoc* Document() const { return m_pDoc.get(); }

    WSADATA m_wsaData{};
    BOOL m_bWinSockStarted = FALSE;

private:
    std::unique_ptr<QApplication> m_pOwnApplication;
    std::unique_ptr<CWendrelDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};

// The one application object of the running program, or nullptr.
CWendrelApp* AfxGetApp();
