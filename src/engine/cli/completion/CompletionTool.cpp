// SPDX-License-Identifier: MIT
// Writes the bash completion of wendrel-query from its template, with the services, the Ph
// types and the options filled in from the program's own tables, so the completion cannot
// fall behind them: wendrel-completion TEMPLATE OUTPUT

#include "cli/CliOptions.h"
#include "net/DnsMessage.h"
#include "query/QueryTypes.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {
// Picks the options whose value name is present or absent as asked: a flag has an empty valueName,
// so with bTakingValues true the test reads true == true and the flag is skipped. The names come
// without dashes, as Qt keeps them, and get them here.
QString LongNames(bool bTakingValues, const char* pszSeparator) {
    QStringList astrNames;
    for (const QCommandLineOption& option : CliCommandLineOptions()) {
        if (option.valueName().isEmpty() == bTakingValues)
            continue;
        for (const QString& strName : option.names()) {
            // One-letter names are left out, so the completion offers the long spellings.
            if (strName.size() > 1) {
                astrNames.append(QStringLiteral("--") + strName);
                // A single dash does for two; the values of both spellings are skipped.
                if (bTakingValues)
                    astrNames.append(QStringLiteral("-") + strName);
            }
        }
    }
    return astrNames.join(QLatin1String(pszSeparator));
}

// Joins the names in table order, each once. The wanted test runs per table entry, so a name whose
// first entry is refused still gets in through a later one that passes.
QString Services(bool (*pfnWanted)(const QueryType&)) {
    QStringList astrNames;
    for (const QueryType& type : QUERY_TYPES) {
        // dns is one service, whether it looks up addresses or asks for records.
        if (pfnWanted(type) && !astrNames.contains(QLatin1String(type.pszCliName)))
            astrNames.append(QLatin1String(type.pszCliName));
    }
    return astrNames.join(QLatin1Char(' '));
}

// What dns --type takes.
QString RecordTypes() {
    QStringList astrNames;
    for (quint16 nType : {DNS_TYPE_A, DNS_TYPE_AAAA, DNS_TYPE_CNAME, DNS_TYPE_MX, DNS_TYPE_NS,
                          DNS_TYPE_SOA, DNS_TYPE_TXT, DNS_TYPE_CAA, DNS_TYPE_SRV, DNS_TYPE_PTR})
        astrNames.append(QLatin1String(DnsTypeName(nType)));
    // The word is added by hand because the loop covers single record types.
    astrNames.append(QStringLiteral("all"));
    return astrNames.join(QLatin1Char(' '));
}

// The options only some services take, and which.
struct BoundOption {
    // Written with its dashes, since main compares it with names that LongNames has already
    // prefixed.
    const char* pszName;
    bool (*pfnTakes)(const QueryType&);
};
// This table feeds both ServiceOptions and, through IsBound, the common list. An option left out
// of it is offered for every service; one added here leaves the common list by itself.
const BoundOption BOUND_OPTIONS[] = {
    {"--server", [](const QueryType& t) { return t.nServerBox != 0; }},
    {"--type",
     [](const QueryType& t) {
         // One option serves three kinds of service, so any of the three conditions is enough.
         return t.bTakesPhType || t.bTakesRecordType || t.eKind == EQueryKind::Rdap;
     }},
    {"--dns-server", [](const QueryType& t) { return t.bTakesRecordType; }},
    {"--tcp", [](const QueryType& t) { return t.bTakesRecordType; }},
    {"--no-follow", [](const QueryType& t) { return t.bFollowsReferrals; }},
    {"--bootstrap", [](const QueryType& t) { return t.eKind == EQueryKind::Rdap; }},
    {"--count", [](const QueryType& t) { return t.bSendsEchoes; }},
    {"--interval", [](const QueryType& t) { return t.bSendsEchoes; }},
    {"--size", [](const QueryType& t) { return t.bSendsEchoes; }},
};

bool IsBound(const QString& strName) {
    for (const BoundOption& option : BOUND_OPTIONS) {
        if (strName == QLatin1String(option.pszName))
            return true;
    }
    return false;
}

// A case statement that adds each service's own options to $options; before the service is
// known, all of them.
QString ServiceOptions() {
    // Each table entry tries every bound option. One that just sends echoes and has no server box
    // gives an arm adding " --count --interval --size".
    QString strCase = QStringLiteral("case $service in\n");
    QStringList astrAll;
    for (const QueryType& type : QUERY_TYPES) {
        QStringList astrNames;
        for (const BoundOption& option : BOUND_OPTIONS) {
            if (option.pfnTakes(type))
                astrNames.append(QLatin1String(option.pszName));
        }
        // An entry with no bound option gets no arm, which leaves $options as it was for that
        // service.
        if (!astrNames.isEmpty())
            strCase += QStringLiteral("        %1) options+=\" %2\" ;;\n")
                           .arg(QLatin1String(type.pszCliName), astrNames.join(QLatin1Char(' ')));
    }
    for (const BoundOption& option : BOUND_OPTIONS)
        astrAll.append(QLatin1String(option.pszName));
    return strCase + QStringLiteral("        \"\") options+=\" %1\" ;;\n        esac")
                         .arg(astrAll.join(QLatin1Char(' ')));
}
} // namespace

int main(int argc, char** argv) {
    // The program's own name counts, so two arguments make three.
    if (argc != 3) {
        std::fprintf(stderr, "usage: wendrel-completion TEMPLATE OUTPUT\n");
        return 2;
    }
    QFile in(QFile::decodeName(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "wendrel-completion: cannot read %s\n", argv[1]);
        return 1;
    }
    QString strText = QString::fromUtf8(in.readAll());

    QStringList astrPhTypes;
    for (const PhQueryType& type : PH_QUERY_TYPES)
        astrPhTypes.append(QLatin1String(type.pszCliName));
    // The options every service takes.
    QStringList astrCommon;
    // The joined lists are split again to filter them: the "--" test drops the single-dash
    // spellings LongNames adds for options with values, and also the empty piece an empty list
    // would leave.
    for (const QString& strName : (LongNames(false, " ") + " " + LongNames(true, " ")).split(' ')) {
        if (strName.startsWith(QLatin1String("--")) && !IsBound(strName))
            astrCommon.append(strName);
    }
    // The at signs on both ends belong to the token: they keep @SERVICES@ from matching inside
    // @HOST_SERVICES@.
    const struct {
        const char* pszToken;
        QString strValue;
    } fills[] = {
        {"@SERVICES@", Services([](const QueryType&) { return true; })},
        {"@SERVICE_OPTIONS@", ServiceOptions()},
        {"@HOST_SERVICES@",
         Services([](const QueryType& t) { return t.nServerBox == 0 && t.bCliNeedsArgument; })},
        {"@PH_TYPES@", astrPhTypes.join(QLatin1Char(' '))},
        {"@RDAP_TYPES@", QStringLiteral("entity nameserver")},
        {"@RECORD_TYPES@", RecordTypes()},
        {"@RECORD_SERVICES@",
         Services([](const QueryType& t) { return t.bTakesRecordType; }).replace(' ', '|')},
        {"@VALUE_OPTIONS@", LongNames(true, " | ")},
        {"@COMMON_OPTIONS@", astrCommon.join(QLatin1Char(' '))},
    };
    // The replacements run one after another over the whole text, so a value must not contain a
    // later token. A token the template lacks is passed over without an error.
    for (const auto& fill : fills)
        strText.replace(QLatin1String(fill.pszToken), fill.strValue);

    QFile out(QFile::decodeName(argv[2]));
    // The write may stay in QFile's buffer, so the flush is what brings a full disk to light.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(strText.toUtf8()) < 0 ||
        !out.flush()) {
        std::fprintf(stderr, "wendrel-completion: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
