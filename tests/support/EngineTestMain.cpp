// SPDX-License-Identifier: MIT
// Shared main() of the engine's test programs: a core application (no Gui), private configuration
// and cache folders and the socket layer started for the whole run.

#include "net/WinSock.h"
#include "support/WsTestSeam.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir configDir;
    if (!configDir.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    // What the programs cache (the RDAP bootstrap files) stays out of the user's own cache.
    QTemporaryDir cacheDir;
    if (!cacheDir.isValid())
        return 2;
    qputenv("XDG_CACHE_HOME", cacheDir.path().toLocal8Bit());

    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);

    // No test asks the machine's name server: a name it has not mapped is only found in
    // /etc/hosts.
    wstest::SetHostsFileOnly(true);
    WSADATA wsaData{};
    const bool bStarted = WSAStartup(0x0101, &wsaData) == 0;
    const int nResult = RUN_ALL_TESTS();
    if (bStarted)
        WSACleanup();
    return nResult;
}
