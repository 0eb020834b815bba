// SPDX-License-Identifier: MIT
#include "cli/CliOptions.h"

#include "cli/CommandLine.h"
#include "net/DnsMessage.h"
#include "net/DnsResolver.h"
#include "query/PingEchoes.h"
#include "query/QueryTypes.h"

#include <algorithm>

namespace {
const QueryType* FindService(const QString& strName) {
    return FindQueryType(strName.toLatin1().constData());
}

const char* const ECHO_OPTIONS[] = {"count", "interval", "size"};

// A whole number from nMin to nMax, as the option's value gives it.
bool IntegerValue(const QCommandLineParser& parser, const char* pszName, int nMin, int nMax,
                  int* pnValue) {
    bool bOk = false;
    const int nValue = parser.value(QLatin1String(pszName)).toInt(&bOk);
    if (!bOk || nValue < nMin || nValue > nMax)
        return false;
    *pnValue = nValue;
    return true;
}

// --count, --interval and --size, each within its range.
bool ParseEchoOptions(const QCommandLineParser& parser, CCliOptions* pOptions, QString* pstrError) {
    if (parser.isSet(QStringLiteral("count")) &&
        !IntegerValue(parser, "count", 1, PING_MAX_COUNT, &pOptions->nPingCount)) {
        *pstrError =
            QStringLiteral("--count takes a number of echoes from 1 to %1").arg(PING_MAX_COUNT);
        return false;
    }
    if (parser.isSet(QStringLiteral("interval"))) {
        bool bOk = false;
        const double dSeconds = parser.value(QStringLiteral("interval")).toDouble(&bOk);
        // Written so that NaN fails too.
        if (!bOk || !(dSeconds >= PING_MIN_INTERVAL_MS / 1000.0 &&
                      dSeconds <= PING_MAX_INTERVAL_MS / 1000.0)) {
            *pstrError = QStringLiteral("--interval takes seconds from %1 to %2")
                             .arg(PING_MIN_INTERVAL_MS / 1000.0)
                             .arg(PING_MAX_INTERVAL_MS / 1000);
            return false;
        }
        pOptions->nPingIntervalMs = static_cast<int>(dSeconds * 1000.0 + 0.5);
    }
    if (parser.isSet(QStringLiteral("size")) &&
        !IntegerValue(parser, "size", 0, PING_MAX_SIZE, &pOptions->nPingSize)) {
        *pstrError =
            QStringLiteral("--size takes a number of bytes from 0 to %1").arg(PING_MAX_SIZE);
        return false;
    }
    return true;
}

QStringList RdapTypeNames() {
    return {QStringLiteral("entity"), QStringLiteral("nameserver")};
}

// "HOST..." and "[QUERY...]": every service takes many.
QString ManyOf(const char* pszArgument) {
    QString strArgument = QLatin1String(pszArgument);
    if (strArgument.endsWith(QLatin1Char(']')))
        return strArgument.insert(strArgument.size() - 1, QLatin1String("..."));
    return strArgument + QLatin1String("...");
}

// "name|email|phone|command"
QString PhTypeNames() {
    QStringList astrNames;
    for (const PhQueryType& type : PH_QUERY_TYPES)
        astrNames.append(QString::fromLatin1(type.pszCliName));
    return astrNames.join(QLatin1Char('|'));
}
} // namespace

QString CliUsage() {
    QString strUsage;
    for (const QueryType& type : QUERY_TYPES) {
        strUsage += strUsage.isEmpty() ? QStringLiteral("usage: ") : QStringLiteral("       ");
        strUsage += QStringLiteral("wendrel-query %1 %2")
                        .arg(QLatin1String(type.pszCliName), ManyOf(type.pszCliArgument));
        const bool bRdap = type.eKind == EQueryKind::Rdap;
        if (type.nServerBox != 0)
            strUsage +=
                bRdap ? QStringLiteral(" [--server URL]") : QStringLiteral(" [--server HOST]");
        if (type.bTakesPhType)
            strUsage += QStringLiteral(" [--type %1]").arg(PhTypeNames());
        if (type.bFollowsReferrals)
            strUsage += QStringLiteral(" [--no-follow]");
        if (type.bTakesRecordType)
            strUsage += QStringLiteral(" [--dns-server ADDR[:PORT]] [--tcp]");
        if (bRdap)
            strUsage += QStringLiteral(" [--json] [--type %1] [--bootstrap URL]")
                            .arg(RdapTypeNames().join(QLatin1Char('|')));
        if (type.bSendsEchoes)
            strUsage += QStringLiteral(" [--count N] [--interval SECONDS] [--size BYTES]");
        strUsage += QStringLiteral(" [OPTIONS]\n");
    }
    return strUsage +
           QStringLiteral(
               "\n"
               "Runs the queries and writes their transcripts to standard output, in the order\n"
               "given, as if each ran alone one after another.\n"
               "  --server HOST      the server to ask (default: finger the one the window shows\n"
               "                     first, whois and ph the default servers of the settings);\n"
               "                     rdap takes the URL of an RDAP service and skips the "
               "bootstrap\n"
               "  --type TYPE        what the Ph query text is (default name); command sends it as "
               "is;\n"
               "                     rdap: the query is an entity or nameserver handle\n"
               "  --no-follow        whois asks the first server only, not the servers its reply\n"
               "                     refers to; rdap asks the registry, not the registrar\n"
               "  --json             write one JSON object a query, a line each, instead of the\n"
               "                     transcript (rdap's answers inside it as received)\n"
               "  --bootstrap URL    rdap reads the bootstrap files from URL\n"
               "  --count N          ping: send N echoes, 1 to 100000 (default [Ping] Count of\n"
               "                     the settings, else 1)\n"
               "  --interval SECONDS ping: from one echo to the next, 0.2 to 3600 (default 1)\n"
               "  --size BYTES       ping: bytes of data in each echo, 0 to 65507 (default 0)\n"
               "  --from FILE        read more queries from FILE (- for standard input), one a\n"
               "                     line; blank lines and lines starting with # are skipped\n"
               "  --parallel N       run N queries at once (default 16 for dns and ping, 1 for\n"
               "                     the services that ask a server)\n"
               "  --timeout SECONDS  cancel a query after this long (default 60; for ping 60\n"
               "                     more than its echoes can take, COUNT x (INTERVAL + 2))\n"
               "  --type TYPE        dns: the records asked: A, AAAA, CNAME, MX, NS, SOA, TXT,\n"
               "                     CAA, SRV, PTR, or all (every type the name has)\n"
               "  --dns-server ADDR[:PORT]  the name server dns --type asks (default: [DNS] "
               "Server\n"
               "                     of the settings, else the system's); --tcp asks over TCP\n"
               "  --raw              keep the CR LF line ends of the transcript\n"
               "  --config FILE      read the settings from FILE (never written)\n"
               "  -h, --help         print this help; --version prints the version\n"
               "Options may also be written --option=value; -- ends the options.\n"
               "Exit status: 0 done (ping: any echo answered), 1 failed (no answer, unknown\n"
               "host, host not responding, no RDAP record), 2 input refused or bad command\n"
               "line, 3 timed out; of many queries the worst, worst first: 2, 3, 1, 0.\n");
}

int DefaultParallel(const QString& strService) {
    const QueryType* pType = FindService(strService);
    return pType != nullptr && pType->nServerBox == 0 ? 16 : 1;
}

QList<QCommandLineOption> CliCommandLineOptions() {
    return {
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}),
        QCommandLineOption(QStringLiteral("version")),
        QCommandLineOption(QStringLiteral("raw")),
        QCommandLineOption(QStringLiteral("no-follow")),
        QCommandLineOption(QStringLiteral("tcp")),
        QCommandLineOption(QStringLiteral("server"), QString(), QStringLiteral("HOST")),
        QCommandLineOption(QStringLiteral("type"), QString(), QStringLiteral("TYPE")),
        QCommandLineOption(QStringLiteral("dns-server"), QString(), QStringLiteral("ADDR")),
        QCommandLineOption(QStringLiteral("timeout"), QString(), QStringLiteral("SECONDS")),
        QCommandLineOption(QStringLiteral("count"), QString(), QStringLiteral("N")),
        QCommandLineOption(QStringLiteral("interval"), QString(), QStringLiteral("SECONDS")),
        QCommandLineOption(QStringLiteral("size"), QString(), QStringLiteral("BYTES")),
        QCommandLineOption(QStringLiteral("config"), QString(), QStringLiteral("FILE")),
        QCommandLineOption(QStringLiteral("json")),
        QCommandLineOption(QStringLiteral("bootstrap"), QString(), QStringLiteral("URL")),
        QCommandLineOption(QStringLiteral("from"), QString(), QStringLiteral("FILE")),
        QCommandLineOption(QStringLiteral("parallel"), QString(), QStringLiteral("N")),
    };
}

bool ParseCliOptions(const QStringList& astrArgs, CCliOptions* pOptions, QString* pstrError) {
    const QString help = QStringLiteral("help");
    const QString version = QStringLiteral("version");
    const QString raw = QStringLiteral("raw");
    const QString noFollow = QStringLiteral("no-follow");
    const QString server = QStringLiteral("server");
    const QString type = QStringLiteral("type");
    const QString timeout = QStringLiteral("timeout");
    const QString config = QStringLiteral("config");
    QCommandLineParser parser;
    if (!ParseCommandLine(&parser, CliCommandLineOptions(), astrArgs, pstrError))
        return false;

    pOptions->bHelp = parser.isSet(help);
    pOptions->bVersion = parser.isSet(version);
    pOptions->bRaw = parser.isSet(raw);
    pOptions->bNoFollow = parser.isSet(noFollow);
    if (parser.isSet(server)) {
        pOptions->strServer = parser.value(server);
        pOptions->bServerGiven = true;
    }
    const bool bTypeGiven = parser.isSet(type);
    pOptions->bJson = parser.isSet(QStringLiteral("json"));
    const bool bBootstrapGiven = parser.isSet(QStringLiteral("bootstrap"));
    pOptions->strBootstrap = parser.value(QStringLiteral("bootstrap"));
    const QStringList astrEarly = parser.positionalArguments();
    const bool bRdap = !astrEarly.isEmpty() && astrEarly.first() == QLatin1String("rdap");
    // A service with a row that asks for records (dns) runs that row when given a type.
    const QueryType* pRecords = astrEarly.isEmpty()
                                    ? nullptr
                                    : FindQueryType(astrEarly.first().toLatin1().constData(), true);
    pOptions->bTcp = parser.isSet(QStringLiteral("tcp"));
    if (parser.isSet(QStringLiteral("dns-server"))) {
        pOptions->strDnsServer = parser.value(QStringLiteral("dns-server"));
        pOptions->bDnsServerGiven = true;
        QByteArray csv;
        QByteArray shown;
        if (!ParseDnsServer(pOptions->strDnsServer, &csv, &shown)) {
            *pstrError = QStringLiteral("--dns-server takes an IPv4 or IPv6 address, with :PORT "
                                        "after it (an IPv6 address then in brackets)");
            return false;
        }
    }
    if (bTypeGiven && pRecords != nullptr) {
        const QString strValue = parser.value(type);
        if (strValue != QLatin1String("all") && DnsTypeOf(strValue.toLatin1()) == 0) {
            *pstrError = QStringLiteral(
                "--type takes A, AAAA, CNAME, MX, NS, SOA, TXT, CAA, SRV, PTR or all");
            return false;
        }
        pOptions->strRecordType = strValue;
        pOptions->bRecordTypeGiven = true;
    } else if (bTypeGiven && bRdap) {
        pOptions->strObjectType = parser.value(type);
        if (!RdapTypeNames().contains(pOptions->strObjectType)) {
            *pstrError = QStringLiteral("rdap's --type takes entity or nameserver");
            return false;
        }
    } else if (bTypeGiven) {
        const QString strValue = parser.value(type);
        const PhQueryType* pType = nullptr;
        for (const PhQueryType& phType : PH_QUERY_TYPES)
            if (strValue == QLatin1String(phType.pszCliName))
                pType = &phType;
        if (pType == nullptr) {
            *pstrError = QStringLiteral("--type takes name, email, phone or command");
            return false;
        }
        pOptions->nPhType = pType->nButtonId;
    }
    if (parser.isSet(timeout)) {
        bool bOk = false;
        const int nSeconds = parser.value(timeout).toInt(&bOk);
        if (!bOk || nSeconds <= 0 || nSeconds > 86400) {
            *pstrError = QStringLiteral("--timeout takes a number of seconds from 1 to 86400");
            return false;
        }
        pOptions->nTimeoutSeconds = nSeconds;
        pOptions->bTimeoutGiven = true;
    }
    if (!ParseEchoOptions(parser, pOptions, pstrError))
        return false;
    if (parser.isSet(config)) {
        pOptions->strConfigFile = parser.value(config);
        if (pOptions->strConfigFile.isEmpty()) {
            *pstrError = QStringLiteral("--config needs a file name");
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("from"))) {
        pOptions->strFromFile = parser.value(QStringLiteral("from"));
        if (pOptions->strFromFile.isEmpty()) {
            *pstrError = QStringLiteral("--from needs a file name");
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("parallel"))) {
        bool bOk = false;
        const int nParallel = parser.value(QStringLiteral("parallel")).toInt(&bOk);
        if (!bOk || nParallel < 1 || nParallel > MAX_PARALLEL) {
            *pstrError = QStringLiteral("--parallel takes a number from 1 to %1").arg(MAX_PARALLEL);
            return false;
        }
        pOptions->nParallel = nParallel;
    }
    QStringList astrPositional = parser.positionalArguments();
    if (pOptions->bHelp || pOptions->bVersion)
        return true;
    if (astrPositional.isEmpty()) {
        *pstrError = QStringLiteral("no service given");
        return false;
    }
    pOptions->strService = astrPositional.takeFirst();
    const QueryType* pInfo =
        pOptions->bRecordTypeGiven ? pRecords : FindService(pOptions->strService);
    if (pInfo == nullptr) {
        *pstrError = QStringLiteral("unknown service %1").arg(pOptions->strService);
        return false;
    }
    pOptions->astrQueries = astrPositional;
    if (!astrPositional.isEmpty())
        pOptions->strQuery = astrPositional.first();
    const bool bTakesServer = pInfo->nServerBox != 0;
    const bool bLookup = !bTakesServer;
    // The queries of a file are checked as they are read.
    const bool bEmptyGiven =
        std::any_of(astrPositional.begin(), astrPositional.end(),
                    [](const QString& strQuery) { return strQuery.isEmpty(); });
    if (pInfo->bCliNeedsArgument &&
        (bEmptyGiven || (astrPositional.isEmpty() && pOptions->strFromFile.isEmpty()))) {
        *pstrError = bLookup ? QStringLiteral("%1 needs a host").arg(pOptions->strService)
                             : QStringLiteral("%1 needs a query").arg(pOptions->strService);
        return false;
    }
    if (pOptions->bServerGiven && !bTakesServer) {
        *pstrError = QStringLiteral("%1 takes no --server").arg(pOptions->strService);
        return false;
    }
    if (pOptions->bNoFollow && !pInfo->bFollowsReferrals) {
        *pstrError = QStringLiteral("only whois and rdap take --no-follow");
        return false;
    }
    if (bTypeGiven && !pInfo->bTakesPhType && !pInfo->bTakesRecordType && !bRdap) {
        *pstrError = QStringLiteral("only ph, dns and rdap take --type");
        return false;
    }
    if ((pOptions->bDnsServerGiven || pOptions->bTcp) && !pInfo->bTakesRecordType) {
        *pstrError = QStringLiteral("--dns-server and --tcp go with dns --type");
        return false;
    }
    if (bBootstrapGiven && !bRdap) {
        *pstrError = QStringLiteral("only rdap takes --bootstrap");
        return false;
    }
    for (const char* pszName : ECHO_OPTIONS) {
        if (parser.isSet(QLatin1String(pszName)) && !pInfo->bSendsEchoes) {
            *pstrError = QStringLiteral("only ping takes --%1").arg(QLatin1String(pszName));
            return false;
        }
    }
    return true;
}
