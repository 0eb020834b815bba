#pragma once
// The command line of the query front end:
//   wendrel-query SERVICE [QUERY] [--server HOST] [--timeout SECONDS] [--raw]

#include <QString>
#include <QStringList>

struct CCliOptions {
    QString strService; // "finger"
    QString strQuery;
    QString strServer;
    bool bServerGiven = false;
    int nTimeoutSeconds = 60;
    bool bRaw = false;
    bool bHelp = false;
};

// False with a reason in pstrError when the command line is wrong.
bool ParseCliOptions(const QStringList& astrArgs, CCliOptions* pOptions, QString* pstrError);
QString CliUsage();
