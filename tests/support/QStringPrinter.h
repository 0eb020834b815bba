// SPDX-License-Identifier: MIT
#pragma once
// Readable strings in the test messages.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& str, std::ostream* pStream) {
    *pStream << '"' << str.toStdString() << '"';
}

#include <QByteArray>

inline void PrintTo(const QByteArray& ba, std::ostream* pStream) {
    *pStream << '"' << ba.toStdString() << '"';
}
