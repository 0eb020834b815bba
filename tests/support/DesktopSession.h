// SPDX-License-Identifier: MIT
#pragma once
// A private X display with a window manager, for the tests that must see how a real window
// manager treats the program's windows: Xvfb on a free display number and openbox on it. Both are
// children of the test and end with it.

#include <QProcess>
#include <QString>

class CDesktopSession {
public:
    CDesktopSession() = default;
    ~CDesktopSession();
    CDesktopSession(const CDesktopSession&) = delete;
    CDesktopSession& operator=(const CDesktopSession&) = delete;

    // Starts the display and the window manager and waits until the manager runs. False, with
    // Reason() telling why, when either cannot be started.
    bool Start();
    void Stop();

    // ":N" while it runs.
    QString Display() const { return m_strDisplay; }
    QString Reason() const { return m_strReason; }

private:
    bool StartServer();
    bool WaitForWindowManager();

    QProcess m_server;
    QProcess m_manager;
    QString m_strDisplay;
    QString m_strReason;
};
