// SPDX-License-Identifier: MIT
#pragma once
// The RDAP tests' fixture files (rdap/fixtures/), with "{SERVER}" put to the test server's
// host and port where one is given.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray RdapFixture(const char* pszName, const QByteArray& server = "127.0.0.1") {
    QFile file(QStringLiteral(WENDREL_RDAP_FIXTURES "/") + QLatin1String(pszName));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().replace("{SERVER}", server);
}
