// SPDX-License-Identifier: MIT
#include "cli/QueryList.h"

#include "cli/ArgumentText.h"

#include <QFile>
#include <cstdio>

// Makes query arguments of a list's text, which comes from a file or standard input. ReadQueryList
// takes in all the bytes before ParseQueryList sees any, and adds to the caller's list only after
// a read without error.
QStringList ParseQueryList(const QByteArray& text) {
    QStringList astrQueries;
    for (const QByteArray& line : text.split('\n')) {
        // Trimmed, a CR LF file reads as an LF one.
        const QByteArray query = line.trimmed();
        if (query.isEmpty() || query.startsWith('#'))
            continue;
        astrQueries.append(ArgumentToText(query));
    }
    return astrQueries;
}

bool ReadQueryList(const QString& strFile, QStringList* pastrQueries, QString* pstrError) {
    QFile file;
    const bool bStdin = strFile == QLatin1String("-");
    const bool bOpen = bStdin ? file.open(stdin, QIODevice::ReadOnly)
                              : (file.setFileName(QFile::decodeName(ArgumentTextBytes(strFile))),
                                 file.open(QIODevice::ReadOnly));
    QByteArray text;
    if (bOpen)
        text = file.readAll();
    // readAll returns what it got even when the read breaks off, so the file's error state is
    // looked at too.
    if (!bOpen || file.error() != QFileDevice::NoError) {
        *pstrError =
            QStringLiteral("cannot read %1: %2")
                .arg(bStdin ? QStringLiteral("standard input") : strFile, file.errorString());
        return false;
    }
    pastrQueries->append(ParseQueryList(text));
    return true;
}
