#include "cli/CliOptions.h"

#include "query/QueryTypes.h"

namespace {
const QueryType* FindService(const QString& strName) {
    return FindQueryType(strName.toLatin1().constData());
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
                        .arg(QLatin1String(type.pszCliName), QLatin1String(type.pszCliArgument));
        if (type.nServerBox != 0)
            strUsage += QStringLiteral(" [--server HOST]");
        if (type.bTakesPhType)
            strUsage += QStringLiteral(" [--type %1]").arg(PhTypeNames());
        strUsage += QStringLiteral(" [OPTIONS]\n");
    }
    return strUsage +
           QStringLiteral(
               "\n"
               "Runs one query and writes its transcript to standard output.\n"
               "  --server HOST      the server to ask (default: finger the one the window shows\n"
               "                     first, whois and ph the default servers of the settings)\n"
               "  --type TYPE        what the Ph query text is (default name); command sends it as "
               "is\n"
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
            const PhQueryType* pType = nullptr;
            for (const PhQueryType& type : PH_QUERY_TYPES)
                if (strValue == QLatin1String(type.pszCliName))
                    pType = &type;
            if (pType == nullptr) {
                *pstrError = QStringLiteral("--type takes name, email, phone or command");
                return false;
            }
            pOptions->nPhType = pType->nButtonId;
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
    const QueryType* pInfo = FindService(pOptions->strService);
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
    const bool bTakesServer = pInfo->nServerBox != 0;
    const bool bLookup = !bTakesServer;
    if (pInfo->bCliNeedsArgument && pOptions->strQuery.isEmpty()) {
        *pstrError = bLookup ? QStringLiteral("%1 needs a host").arg(pOptions->strService)
                             : QStringLiteral("%1 needs a query").arg(pOptions->strService);
        return false;
    }
    if (pOptions->bServerGiven && !bTakesServer) {
        *pstrError = QStringLiteral("%1 takes no --server").arg(pOptions->strService);
        return false;
    }
    if (bTypeGiven && !pInfo->bTakesPhType) {
        *pstrError = QStringLiteral("only ph takes --type");
        return false;
    }
    return true;
}
