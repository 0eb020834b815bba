// SPDX-License-Identifier: MIT
#pragma once
// The window program's command line: wendrel [--config FILE] [--help] [--version], beside the
// options Qt takes for itself (-platform, -display, ...), which QApplication removes first.

#include <QString>
#include <QStringList>

struct CWindowOptions {
    bool bHelp = false;
    bool bVersion = false;
    // The settings file --config named, as given; empty for the usual one.
    QString strConfigFile;
};

// False with a reason in pstrError when the command line is wrong. The options found are set
// even then, so --help and --version can be answered before Qt has taken its own options out.
bool ParseWindowOptions(const QStringList& astrArgs, CWindowOptions* pOptions, QString* pstrError);
QString WindowUsage();
