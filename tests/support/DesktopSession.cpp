// SPDX-License-Identifier: MIT
#include "support/DesktopSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
// Generous: on a loaded machine the server and the manager can take seconds to come up.
constexpr int START_TIMEOUT_MS = 30000;

// The display and the manager end with the test, even when it is killed at its deadline.
void EndWithThisProcess(QProcess* pProcess) {
    // The modifier runs in the child between fork and exec, so it must be set before start() and
    // may make only async-signal-safe calls. The setting survives the exec. Linux ties it to the
    // thread that started the child, so that thread has to outlive the session.
    pProcess->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks politely first, then kills, so a stuck child costs at most about six seconds. A process
// that is not running returns at once, which makes repeated calls harmless.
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

CDesktopSession::~CDesktopSession() {
    Stop();
}

bool CDesktopSession::Start() {
    // xdotool is not run here, yet its absence fails the start as well.
    for (const char* pszTool : {"Xvfb", "openbox", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(pszTool)).isEmpty()) {
            m_strReason = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(pszTool));
            return false;
        }
    }
    if (!StartServer())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the manager's environment gets the new display; the test's own DISPLAY stays as it was,
    // so callers take the number from Display().
    env.insert(QStringLiteral("DISPLAY"), m_strDisplay);
    m_manager.setProcessEnvironment(env);
    EndWithThisProcess(&m_manager);
    m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    m_manager.start(QStringLiteral("openbox"), {});
    // waitForStarted() tells only that the program was launched; the second wait tells that it
    // manages the display.
    if (!m_manager.waitForStarted(START_TIMEOUT_MS) || !WaitForWindowManager()) {
        m_strReason = QStringLiteral("openbox did not start on %1").arg(m_strDisplay);
        // Stop() clears m_strDisplay, so the reason naming the display has to be built before it.
        Stop();
        return false;
    }
    return true;
}

bool CDesktopSession::StartServer() {
    // Display numbers spread by process, so test programs running side by side rarely meet;
    // a number in use makes the server end at once, and the next one is tried.
    const int nFirst = 100 + static_cast<int>(getpid() % 800);
    // Process 12345 gives 345 as the remainder, so it tries displays 445 to 484. A number skipped
    // below uses up one of the 40 tries.
    for (int i = 0; i < 40; ++i) {
        const int nDisplay = nFirst + i;
        const QString strSocket = QStringLiteral("/tmp/.X11-unix/X%1").arg(nDisplay);
        if (QFile::exists(strSocket) ||
            QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(nDisplay)))
            continue;
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        EndWithThisProcess(&m_server);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral(":%1").arg(nDisplay), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // A program that cannot be launched would fail the same way on the next number, so the
        // search ends.
        if (!m_server.waitForStarted(START_TIMEOUT_MS))
            break;
        const QDeadlineTimer deadline(START_TIMEOUT_MS);
        // The wait doubles as the pause between looks at the socket, and lets QProcess notice an
        // early exit without an event loop.
        while (!deadline.hasExpired() && m_server.state() == QProcess::Running &&
               !QFile::exists(strSocket))
            m_server.waitForFinished(20);
        if (m_server.state() == QProcess::Running && QFile::exists(strSocket)) {
            m_strDisplay = QStringLiteral(":%1").arg(nDisplay);
            return true;
        }
        // The next round reuses the same QProcess, which cannot start again while it is still
        // running.
        EndProcess(&m_server);
    }
    m_strReason = QStringLiteral("Xvfb could not start a display");
    return false;
}

bool CDesktopSession::WaitForWindowManager() {
    // A running manager names its check window on the root window (EWMH).
    ::Display* pDisplay = XOpenDisplay(m_strDisplay.toLocal8Bit().constData());
    if (pDisplay == nullptr)
        return false;
    // False creates the atom when the manager has not done so yet; True could give None here.
    const Atom atomCheck = XInternAtom(pDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    bool bRunning = false;
    const QDeadlineTimer deadline(START_TIMEOUT_MS);
    while (!bRunning && !deadline.hasExpired() && m_manager.state() == QProcess::Running) {
        Atom atomType = None;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        // A property not set yet also returns Success, with no items, so the item count decides.
        if (XGetWindowProperty(pDisplay, DefaultRootWindow(pDisplay), atomCheck, 0, 1, False,
                               XA_WINDOW, &atomType, &nFormat, &nItems, &nAfter,
                               &pData) == Success &&
            nItems == 1)
            bRunning = true;
        if (pData != nullptr)
            XFree(pData);
        if (!bRunning)
            QThread::msleep(20);
    }
    XCloseDisplay(pDisplay);
    return bRunning;
}

void CDesktopSession::Stop() {
    // The manager is a client of the server, so it goes first, while its display still exists.
    EndProcess(&m_manager);
    EndProcess(&m_server);
    m_strDisplay.clear();
}
