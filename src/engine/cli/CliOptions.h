// SPDX-License-Identifier: MIT
#pragma once
// The command line of the query front end:
//   wendrel-query finger [QUERY...] [--server HOST] [--timeout SECONDS] [--raw]
//   wendrel-query whois QUERY... [--server HOST] [--no-follow] ...
//   wendrel-query ph QUERY... [--server HOST] [--type name|email|phone|command] ...
//   wendrel-query dns HOST... ...
//   wendrel-query dns HOST... --type TYPE [--dns-server ADDR[:PORT]] [--tcp] ...
//   wendrel-query ping HOST... [--count N] [--interval SECONDS] [--size BYTES] ...
//   wendrel-query rdap QUERY... [--server URL] [--no-follow] [--json] [--type entity|nameserver]
//                      [--bootstrap URL] ...
// with --from FILE adding a query a line, --parallel N, --config FILE naming the
// settings file, and --help and --version.

#include "platform/CommandIds.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

struct CCliOptions {
    QString strService; // "finger", "whois", "ph", "dns", "ping" or "rdap"
    QString strQuery;   // for dns and ping the host; the first of astrQueries
    // Every query given as an argument, in order.
    QStringList astrQueries;
    // The file --from named ("-" for standard input), empty when none.
    QString strFromFile;
    // How many queries run at once; 0 for the service's default (DefaultParallel).
    int nParallel = 0;
    QString strServer;
    bool bServerGiven = false;
    int nPhType = IDC_PH_NAME; // the Ph query type button
    int nTimeoutSeconds = 60;
    bool bTimeoutGiven = false;
    bool bRaw = false;
    // ping: the echoes; a count of 0 takes the settings' count.
    int nPingCount = 0;
    int nPingIntervalMs = 1000;
    int nPingSize = 0;
    // whois: ask the first server only, whatever the settings say about referrals; rdap: ask
    // the registry only, not the registrar it links to.
    bool bNoFollow = false;
    // dns --type: the records asked ("MX", or "all" for every type), the name server to ask in
    // place of the settings' or the system's, and whether it is asked over TCP.
    QString strRecordType;
    bool bRecordTypeGiven = false;
    QString strDnsServer;
    bool bDnsServerGiven = false;
    bool bTcp = false;
    // rdap: what a handle names ("entity", "nameserver"; empty lets the text tell), the answers'
    // JSON instead of their text, and where the bootstrap files are (empty: the settings' place).
    QString strObjectType;
    bool bJson = false;
    QString strBootstrap;
    bool bHelp = false;
    bool bVersion = false;
    // The settings file --config named, as given; empty for the usual one.
    QString strConfigFile;
};

// The options, for the parser and for the shell completion made from them.
QList<QCommandLineOption> CliCommandLineOptions();
// False with a reason in pstrError when the command line is wrong.
bool ParseCliOptions(const QStringList& astrArgs, CCliOptions* pOptions, QString* pstrError);
QString CliUsage();
// How many queries of the service run at once unless --parallel says: the lookups many, the
// services with a server one, so that no server sees more than one connection from us at a time.
int DefaultParallel(const QString& strService);
constexpr int MAX_PARALLEL = 256;
