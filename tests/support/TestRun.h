// SPDX-License-Identifier: MIT
// What every test program's main() does around its tests: private folders in place of the
// user's own, and the socket layer started for the whole run.

#pragma once

#include "net/WinSock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Points the XDG variable at the temporary folder; false when the folder could not be made.
inline bool UsePrivateFolder(const QTemporaryDir& dir, const char* pszVariable) {
    if (!dir.isValid())
        return false;
    qputenv(pszVariable, dir.path().toLocal8Bit());
    return true;
}

// The tests, with WinSock started around them as the programs start it.
inline int RunAllTestsWithSockets() {
    WSADATA wsaData{};
    const bool bStarted = WSAStartup(0x0101, &wsaData) == 0;
    const int nResult = RUN_ALL_TESTS();
    if (bStarted)
        WSACleanup();
    return nResult;
}
