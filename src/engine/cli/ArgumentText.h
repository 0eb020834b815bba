// SPDX-License-Identifier: MIT
#pragma once
// Command-line arguments are bytes. A query is sent as the very bytes given, so an argument that
// is not valid UTF-8 (a Latin-1 name, say) must reach the request unchanged. Such an argument is
// carried as text with each byte above 0x7F as a lone low surrogate (U+DC80..U+DCFF), which no
// decoded text holds, and turned back into its bytes when the request is made.

#include <QByteArray>
#include <QString>
#include <QStringList>

QString ArgumentToText(const QByteArray& arg);
QByteArray ArgumentTextBytes(const QString& strText);
// The program's arguments after its name, converted as above.
QStringList ArgumentsToText(int argc, char** argv);
