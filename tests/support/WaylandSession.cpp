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
#include <utility>

namespace {
constexpr int START_TIMEOUT_MS = 10000;

bool HasWaylandPlatform() {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}
void EndProcess(QProcess* pProcess) {
    if (pProcess->state() == QProcess::NotRunning)
        return;
    pProcess->terminate();
    if (!pProcess->waitForFinished(3000)) {
        pProcess->kill();
        pProcess->waitForFinished(3000);
    }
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
    // No helper programs: the kiosk shell starts no panel of its own, and an empty input method
    // no on-screen keyboard. They would outlive the compositor as processes nobody waits for.
    const QString strConfig = m_runtimeDir.filePath(QStringLiteral("weston.ini"));
    QFile config(strConfig);
    if (!config.open(QIODevice::WriteOnly) || config.write("[input-method]\npath=\n") < 0) {
        m_strReason = QStringLiteral("no configuration file for the compositor");
        return false;
    }
    config.close();
    // Weston 10 (Debian 12) names its back ends and shells by their modules; later ones take
    // the short names too, and may drop the long ones.
    const QString strSocketFile = m_runtimeDir.filePath(m_strSocket);
    for (const auto& [pszBackend, pszShell] :
         {std::pair{"headless-backend.so", "kiosk-shell.so"}, std::pair{"headless", "kiosk"}}) {
        m_compositor.start(QStringLiteral("weston"),
                           {QStringLiteral("--backend=") + QString::fromLatin1(pszBackend),
                            QStringLiteral("--shell=") + QString::fromLatin1(pszShell),
                            QStringLiteral("--socket=") + m_strSocket,
                            QStringLiteral("--config=") + strConfig,
                            QStringLiteral("--idle-time=0")});
        const QDeadlineTimer deadline(START_TIMEOUT_MS);
        if (m_compositor.waitForStarted(START_TIMEOUT_MS)) {
            while (!deadline.hasExpired() && m_compositor.state() == QProcess::Running &&
                   !QFile::exists(strSocketFile))
                m_compositor.waitForFinished(20);
        }
        if (m_compositor.state() == QProcess::Running && QFile::exists(strSocketFile))
            return true;
        EndProcess(&m_compositor);
    }
    m_strReason = QStringLiteral("weston could not start with its headless back end");
    m_strSocket.clear();
    return false;
}

void CWaylandSession::Stop() {
    EndProcess(&m_compositor);
    m_strSocket.clear();
}
