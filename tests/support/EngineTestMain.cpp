// SPDX-License-Identifier: MIT
// Shared main() of the engine's test programs: a core application (no Gui), private configuration
// and cache folders and the socket layer started for the whole run.

#include "support/TestRun.h"
#include "support/WsTestSeam.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir configDir;
    if (!UsePrivateFolder(configDir, "XDG_CONFIG_HOME"))
        return 2;
    // What the programs cache (the RDAP bootstrap files) stays out of the user's own cache.
    QTemporaryDir cacheDir;
    if (!UsePrivateFolder(cacheDir, "XDG_CACHE_HOME"))
        return 2;

    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);

    // No test asks the machine's name server: a name it has not mapped is only found in
    // /etc/hosts.
    wstest::SetHostsFileOnly(true);
    return RunAllTestsWithSockets();
}
