// SPDX-License-Identifier: MIT
// main() of the small-screen tests: the offscreen platform with one screen of 1280x900 pixels at
// twice the scale (640x450 in the window's units), a private configuration folder and the socket
// layer started. This file's main() stands in for the shared one of tests/support, which the
// linker then leaves out.

#include "support/TestRun.h"
#include "support/WsTestSeam.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir configDir;
    if (!UsePrivateFolder(configDir, "XDG_CONFIG_HOME"))
        return 2;
    const QString strScreens = configDir.filePath(QStringLiteral("screens.json"));
    QFile screens(strScreens);
    if (!screens.open(QIODevice::WriteOnly) ||
        screens.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280,
            "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 2;
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + strScreens.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);

    wstest::SetHostsFileOnly(true);
    return RunAllTestsWithSockets();
}
