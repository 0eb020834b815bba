// SPDX-License-Identifier: MIT
// main() of the Wayland tests: a private compositor, the application on it through the wayland
// platform, a private configuration folder and the socket layer started. Where the compositor
// cannot be started the tests skip, saying why. This file's main() stands in for the shared one
// of tests/support, which the linker then leaves out.

#include "WaylandFixture.h"
#include "support/TestRun.h"
#include "support/WaylandSession.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {
QString g_strSkipReason;

bool ListsTestsOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}
} // namespace

// The platform's session bus connection keeps a buffer of libdbus that it never frees, and the
// Wayland client library keeps the proxies Qt's Wayland platform leaves at exit; the leak checker
// of the sanitizer build is told so, and nothing else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libwayland-client.so\n";
}

const QString& WaylandSkipReason() {
    return g_strSkipReason;
}

int main(int argc, char** argv) {
    QTemporaryDir configDir;
    if (!UsePrivateFolder(configDir, "XDG_CONFIG_HOME"))
        return 2;
    // Listing the tests needs no compositor (asked before the test framework takes its options).
    const bool bListOnly = ListsTestsOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    CWaylandSession session;
    if (!bListOnly && session.Start()) {
        qputenv("XDG_RUNTIME_DIR", session.RuntimeDir().toLocal8Bit());
        qputenv("WAYLAND_DISPLAY", session.Socket().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "wayland");
        // The title bars Qt draws itself come from a plugin that leaves an allocation behind at
        // exit, which the leak checker cannot place once the plugin is unloaded; no test here
        // looks at a title bar.
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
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
