#include "cli/CliOptions.h"

namespace {
// The services the front end runs: whether each needs a query (or host) text on the command
// line, and which of the options naming a server and a Ph query type it takes.
struct ServiceInfo {
    const char* pszName;
    bool bNeedsQuery;
    bool bTakesServer;
    bool bTakesType;
};
const ServiceInfo SERVICES[] = {
    {"finger", false, true, false}, {"whois", true, true, false}, {"ph", true, true, true},
    {"dns", true, false, false},    {"ping", true, false, false},
};

const ServiceInfo* FindService(const QString& strName) {
    for (const ServiceInfo& info : SERVICES) {
        if (strName == QLatin1String(info.pszName))
            return &info;
    }
    return nullptr;
}

struct PhTypeName {
    const char* pszName;
    int nId;
};
const PhTypeName PH_TYPE_NAMES[] = {
    {"name", IDC_PH_NAME},
    {"email", IDC_PH_EMAIL},
    {"phone", IDC_PH_PHONE},
    {"command", IDC_PH_COMMAND},
};
} // namespace

QString CliUsage() {
    return QStringLiteral(
        "usage: wendrel-query finger [QUERY] [--server HOST] [OPTIONS]\n"
        "       wendrel-query whois QUERY [--server HOST] [OPTIONS]\n"
        "       wendrel-query ph QUERY [--server HOST] [--type name|email|phone|command] "
        "[OPTIONS]\n"
        "       wendrel-query dns HOST [OPTIONS]\n"
        "       wendrel-query ping HOST [OPTIONS]\n"
        "\n"
        "Runs one query and writes its transcript to standard output.\n"
        "  --server HOST      the server to ask (default: finger the one the window shows\n"
        "                     first, whois and ph the default servers of the settings)\n"
        "  --type TYPE        what the Ph query text is (default name); command sends it as is\n"
        "  --timeout SECONDS  cancel the query after this long (default 60)\n"
        "  --raw              keep the CR LF line ends of the transcript\n"
        "Exit status: 0 done, 1 failed (no answer, unknown host, host not responding),\n"
        "2 input refused or bad command line, 3 timed out.\n");
}

bool ParseCliOptions(const QStringList& astrArgs, CCliOptions* pOptions, QString* pstrError) {
    QStringList astrPositional;
    bool bTypeGiven = false;
    for (int i = 0; i < astrArgs.size(); ++i) {
        const QString& strArg = astrArgs[i];
        auto takeValue = [&](QString* pstrValue) {
            const int nEq = strArg.indexOf(QLatin1Char('='));
            if (nEq > 0) {
                *pstrValue = strArg.mid(nEq + 1);
                return true;
            }
            if (i + 1 >= astrArgs.size()) {
                *pstrError = QStringLiteral("option %1 needs a value").arg(strArg);
                return false;
            }
            *pstrValue = astrArgs[++i];
            return true;
        };
        const QString strName = strArg.section(QLatin1Char('='), 0, 0);
        if (strArg == QLatin1String("--help") || strArg == QLatin1String("-h")) {
            pOptions->bHelp = true;
        } else if (strArg == QLatin1String("--raw")) {
            pOptions->bRaw = true;
        } else if (strName == QLatin1String("--server")) {
            if (!takeValue(&pOptions->strServer))
                return false;
            pOptions->bServerGiven = true;
        } else if (strName == QLatin1String("--type")) {
            QString strValue;
            if (!takeValue(&strValue))
                return false;
            const PhTypeName* pType = nullptr;
            for (const PhTypeName& type : PH_TYPE_NAMES)
                if (strValue == QLatin1String(type.pszName))
                    pType = &type;
            if (pType == nullptr) {
                *pstrError = QStringLiteral("--type takes name, email, phone or command");
                return false;
            }
            pOptions->nPhType = pType->nId;
            bTypeGiven = true;
        } else if (strName == QLatin1String("--timeout")) {
            QString strValue;
            if (!takeValue(&strValue))
                return false;
            bool bOk = false;
            const int nSeconds = strValue.toInt(&bOk);
            if (!bOk || nSeconds <= 0 || nSeconds > 86400) {
                *pstrError = QStringLiteral("--timeout takes a number of seconds from 1 to 86400");
                return false;
            }
            pOptions->nTimeoutSeconds = nSeconds;
        } else if (strArg == QLatin1String("--")) {
            astrPositional.append(astrArgs.mid(i + 1));
            break;
        } else if (strArg.startsWith(QLatin1String("--"))) {
            *pstrError = QStringLiteral("unknown option %1").arg(strArg);
            return false;
        } else {
            astrPositional.append(strArg);
        }
    }
    if (pOptions->bHelp)
        return true;
    if (astrPositional.isEmpty()) {
        *pstrError = QStringLiteral("no service given");
        return false;
    }
    pOptions->strService = astrPositional.takeFirst();
    const ServiceInfo* pInfo = FindService(pOptions->strService);
    if (pInfo == nullptr) {
        *pstrError = QStringLiteral("unknown service %1").arg(pOptions->strService);
        return false;
    }
    if (astrPositional.size() > 1) {
        *pstrError = QStringLiteral("more than one query given (quote a query with spaces)");
        return false;
    }
    if (!astrPositional.isEmpty())
        pOptions->strQuery = astrPositional.first();
    const bool bLookup = !pInfo->bTakesServer;
    if (pInfo->bNeedsQuery && pOptions->strQuery.isEmpty()) {
        *pstrError = bLookup ? QStringLiteral("%1 needs a host").arg(pOptions->strService)
                             : QStringLiteral("%1 needs a query").arg(pOptions->strService);
        return false;
    }
    if (pOptions->bServerGiven && !pInfo->bTakesServer) {
        *pstrError = QStringLiteral("%1 takes no --server").arg(pOptions->strService);
        return false;
    }
    if (bTypeGiven && !pInfo->bTakesType) {
        *pstrError = QStringLiteral("only ph takes --type");
        return false;
    }
    return true;
}
