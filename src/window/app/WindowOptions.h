// SPDX-License-Identifier: MIT
#pragma once
// The window program's command line: wendrel [--config FILE] [--help] [--version], beside the
// options Qt takes for itself (-platform, -display, ...), which QApplication removes first, and
// file names, which it ignores.

#include <QString>
#include <QStringList>

struct CWindowOptions {
    bool bHelp = false;
    bool bVersion = false;
    // The settings file --config named, as given; empty for the usual one.
    QString strConfigFile;
};

// False with a reason in pstrError when an option is unknown or wrong; other arguments are
// ignored. The options found are set even then, so --help and --version are answered first.
bool ParseWindowOptions(const QStringList& astrArgs, CWindowOptions* pOptions, QString* pstrError);
// The same, with Qt's own options (and their values) known too: the command line as it is before
// QApplication has taken them out, checked before the window system is needed.
bool ParseWindowOptionsBeforeQt(const QStringList& astrArgs, CWindowOptions* pOptions,
                                QString* pstrError);
// Writes "wendrel: ERROR" and the usage to standard error; 2, the exit status.
int WindowUsageError(const QString& strError);
QString WindowUsage();
