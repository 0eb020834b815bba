// SPDX-License-Identifier: MIT
#pragma once
// A private Wayland compositor for the tests that must run on the Wayland platform: weston with
// its headless back end and kiosk shell, on a socket in a runtime folder of its own. It is a
// child of the test and ends with it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class CWaylandSession {
public:
    CWaylandSession() = default;
    ~CWaylandSession();
    CWaylandSession(const CWaylandSession&) = delete;
    CWaylandSession& operator=(const CWaylandSession&) = delete;

    // Starts the compositor and waits until its socket is there. False, with Reason() telling
    // why, when it cannot be started or Qt has no Wayland platform.
    bool Start();
    void Stop();

    // For XDG_RUNTIME_DIR and WAYLAND_DISPLAY while it runs.
    QString RuntimeDir() const { return m_runtimeDir.path(); }
    QString Socket() const { return m_strSocket; }
    QString Reason() const { return m_strReason; }

private:
    QTemporaryDir m_runtimeDir;
    QProcess m_compositor;
    QString m_strSocket;
    QString m_strReason;
};
