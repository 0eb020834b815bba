#include "cli/CliOptions.h"

namespace {
// The services the front end runs, and whether each needs a query text on the command line.
struct ServiceInfo {
    const char* pszName;
    bool bNeedsQuery;
};
const ServiceInfo SERVICES[] = {
    {"finger", false},
};

const ServiceInfo* FindService(const QString& strName) {
    for (const ServiceInfo& info : SERVICES) {
        if (strName == QLatin1String(info.pszName))
            return &info;
    }
    return nullptr;
}
} // namespace

QString CliUsage() {
    return QStringLiteral(
        "usage: wendrel-query finger [QUERY] [--server HOST] [--timeout SECONDS] [--raw]\n"
        "\n"
        "Runs one query and writes its transcript to standard output.\n"
        "  --server HOST      the server to ask (default: the one the window shows first)\n"
        "  --timeout SECONDS  cancel the query after this long (default 60)\n"
        "  --raw              keep the CR LF line ends of the transcript\n"
        "Exit status: 0 done, 1 failed, 2 input refused or bad command line, 3 timed out.\n");
}

bool ParseCliOptions(const QStringList& astrArgs, CCliOptions* pOptions, QString* pstrError) {
    QStringList astrPositional;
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
    else if (pInfo->bNeedsQuery) {
        *pstrError = QStringLiteral("%1 needs a query").arg(pOptions->strService);
        return false;
    }
    return true;
}
