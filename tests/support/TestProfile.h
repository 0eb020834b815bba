// SPDX-License-Identifier: MIT
#pragma once
// The program's profile file in the test run's private configuration folder.

#include "store/AppProfile.h"
#include "store/Profile.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace testprofile {

inline QString Path() {
    return CProfile::DefaultPath();
}

// Replaces the file and makes the program read it anew at its next use.
inline bool Write(const QByteArray& baContent) {
    QDir().mkpath(QFileInfo(Path()).absolutePath());
    QFile file(Path());
    const bool bOk = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                     file.write(baContent) == baContent.size();
    file.close();
    AfxResetProfile();
    return bOk;
}

// No profile at all, as for a new user.
inline void Remove() {
    QFile::remove(Path());
    AfxResetProfile();
}

inline QByteArray Read() {
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<no profile>");
    return file.readAll();
}

// The key=value lines of one section of the file, in file order.
inline QList<QByteArray> SectionLines(const QByteArray& baSection) {
    QList<QByteArray> lines;
    bool bIn = false;
    for (const QByteArray& line : Read().split('\n')) {
        if (line.startsWith('[')) {
            bIn = line == "[" + baSection + "]";
            continue;
        }
        if (bIn && line.contains('='))
            lines.append(line);
    }
    return lines;
}

} // namespace testprofile
