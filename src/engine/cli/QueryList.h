// SPDX-License-Identifier: MIT
#pragma once
// The queries of a --from file: one a line, white space around it dropped, blank lines and lines
// whose first character that is not white space is '#' skipped. A line is carried as an argument
// is (cli/ArgumentText.h), so a query that is not valid UTF-8 is sent as the very bytes read.

#include <QByteArray>
#include <QString>
#include <QStringList>

QStringList ParseQueryList(const QByteArray& text);
// Reads the file ("-": standard input, to its end) and appends its queries; false with the reason
// when it cannot be read.
bool ReadQueryList(const QString& strFile, QStringList* pastrQueries, QString* pstrError);
