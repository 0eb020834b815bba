// SPDX-License-Identifier: MIT
// main() of the desktop tests: a private X display with a window manager, the application on
// it through the xcb platform, a private configuration folder and the socket layer started.
// Where no display or manager can be started the tests skip, saying why. This file's main()
// stands in for the shared one of tests/support, which the linker then leaves out.

#include "DesktopFixture.h"
#include "support/DesktopSession.h"
#include "support/TestRun.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString g_strSkipReason;
}

// The xcb platform's session bus connection keeps a buffer of libdbus that it never frees; the
// leak checker of the sanitizer build is told so, and nothing else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

const QString& DesktopSkipReason() {
    return g_strSkipReason;
}

int main(int argc, char** argv) {
    QTemporaryDir configDir;
    if (!UsePrivateFolder(configDir, "XDG_CONFIG_HOME"))
        return 2;
    ::testing::InitGoogleTest(&argc, argv);

    CDesktopSession session;
    if (session.Start()) {
        qputenv("DISPLAY", session.Display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        g_strSkipReason = session.Reason();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int nResult = 0;
    {
        QApplication app(argc, argv);
        nResult = RunAllTestsWithSockets();
    }
    session.Stop();
    return nResult;
}
