// SPDX-License-Identifier: MIT
#include "support/WaylandSession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr int START_TIMEOUT_MS = 10000;

bool HasWaylandPlatform() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}
} // namespace

CWaylandSession::~CWaylandSession() {
    Stop();
}

bool CWaylandSession::Start() {
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()) {
        m_strReason = QStringLiteral("weston is not installed");
        return false;
    }
    if (!HasWaylandPlatform()) {
        m_strReason = QStringLiteral("Qt's Wayland platform (qt6-wayland) is not installed");
        return false;
    }
    if (!m_runtimeDir.isValid()) {
        m_strReason = QStringLiteral("no runtime folder for the compositor");
        return false;
    }
    m_strSocket = QStringLiteral("wendrel-test-%1").arg(getpid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_compositor.setProcessEnvironment(env);
    // The compositor ends with the test, even when it is killed at its deadline.
    m_compositor.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_compositor.setProcessChannelMode(QProcess::MergedChannels);
    m_compositor.setStandardOutputFile(QProcess::nullDevice());
    m_compositor.start(QStringLiteral("weston"),
                       {QStringLiteral("--backend=headless-backend.so"),
                        QStringLiteral("--socket=") + m_strSocket, QStringLiteral("--no-config"),
                        QStringLiteral("--idle-time=0")});
    const QString strSocketFile = m_runtimeDir.filePath(m_strSocket);
    const QDeadlineTimer deadline(START_TIMEOUT_MS);
    if (m_compositor.waitForStarted(START_TIMEOUT_MS)) {
        while (!deadline.hasExpired() && m_compositor.state() == QProcess::Running &&
               !QFile::exists(strSocketFile))
            m_compositor.waitForFinished(20);
    }
    if (m_compositor.state() != QProcess::Running || !QFile::exists(strSocketFile)) {
        m_strReason = QStringLiteral("weston could not start with its headless back end");
        Stop();
        return false;
    }
    return true;
}

void CWaylandSession::Stop() {
    if (m_compositor.state() != QProcess::NotRunning) {
        m_compositor.terminate();
        if (!m_compositor.waitForFinished(3000)) {
            m_compositor.kill();
            m_compositor.waitForFinished(3000);
        }
    }
    m_strSocket.clear();
}
