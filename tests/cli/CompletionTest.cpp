// SPDX-License-Identifier: MIT
// The bash completion of wendrel-query, as built, run by bash itself the way a shell calls it
// when Tab is pressed: the words of the line, the word under the cursor, the answers.

#include "query/QueryTypes.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The completions bash offers for the last word of the line.
QStringList Complete(const QStringList& astrWords) {
    QProcess bash;
    QStringList astrArgs{QStringLiteral("-c"),
                         QStringLiteral("source \"$0\" && COMP_WORDS=(\"$@\") && "
                                        "COMP_CWORD=$(($# - 1)); _wendrel_query; "
                                        "printf '%s\\n' \"${COMPREPLY[@]}\""),
                         QStringLiteral(WENDREL_COMPLETION_FILE)};
    astrArgs.append(QStringLiteral("wendrel-query"));
    astrArgs.append(astrWords);
    bash.start(QStringLiteral("bash"), astrArgs);
    EXPECT_TRUE(bash.waitForFinished(20000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    return QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(Completion, OffersTheServicesOfTheTable) {
    QStringList astrServices;
    for (const QueryType& type : QUERY_TYPES) {
        // dns is one service with two rows, its lookup and its records.
        if (!astrServices.contains(QString::fromLatin1(type.pszCliName)))
            astrServices.append(QString::fromLatin1(type.pszCliName));
    }
    EXPECT_EQ(Complete({""}), astrServices);
    // Options and their values before the service are passed over.
    EXPECT_EQ(Complete({"--timeout", "5", "--server=h", "--raw", ""}), astrServices);
    EXPECT_EQ(Complete({"p"}), (QStringList{"ph", "ping"}));
}

TEST(Completion, OffersTheOptionsEachServiceTakes) {
    struct Case {
        QStringList astrWords;
        QStringList astrExpected;
    };
    const Case cases[] = {
        {{"ph", "x", "--"},
         {"--help", "--version", "--raw", "--json", "--timeout", "--config", "--from", "--parallel",
          "--server", "--type"}},
        {{"finger", "--"},
         {"--help", "--version", "--raw", "--json", "--timeout", "--config", "--from", "--parallel",
          "--server"}},
        {{"dns", "--"},
         {"--help", "--version", "--raw", "--json", "--timeout", "--config", "--from", "--parallel",
          "--type", "--dns-server", "--tcp"}},
        {{"dns", "example.test", "--type", "A"}, {"A", "AAAA"}},
        {{"dns", "example.test", "--type", "a"}, {"all"}},
        {{"ping", "h", "--se"}, {}},
        {{"ping", "h", "--"},
         {"--help", "--version", "--raw", "--json", "--timeout", "--config", "--from", "--parallel",
          "--count", "--interval", "--size"}},
        {{"dns", "--c"}, {"--config"}},
        {{"whois", "--se"}, {"--server"}},
        {{"whois", "--n"}, {"--no-follow"}},
        {{"--n"}, {"--no-follow"}},
        {{"rdap", "x", "--"},
         {"--help", "--version", "--raw", "--json", "--timeout", "--config", "--from", "--parallel",
          "--server", "--type", "--no-follow", "--bootstrap"}},
        {{"rdap", "x", "--type", ""}, {"entity", "nameserver"}},
        {{"ph", "x", "--type", "e"}, {"email"}},
        // After "--" nothing is an option.
        {{"finger", "--", "-"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.astrWords.join(' ').toStdString());
        EXPECT_EQ(Complete(c.astrWords), c.astrExpected);
    }
}

TEST(Completion, OffersThePhTypesAndHosts) {
    QStringList astrTypes;
    for (const PhQueryType& type : PH_QUERY_TYPES)
        astrTypes.append(QString::fromLatin1(type.pszCliName));
    EXPECT_EQ(Complete({"ph", "smith", "--type", ""}), astrTypes);
    // bash splits "--type=em" at the equals sign.
    EXPECT_EQ(Complete({"ph", "smith", "--type", "=", ""}), astrTypes);
    EXPECT_EQ(Complete({"ph", "smith", "--type", "=", "em"}), QStringList{"email"});
    // The hosts of dns and ping, from the machine's host names, as many as are given.
    EXPECT_TRUE(Complete({"dns", "localh"}).contains("localhost"));
    EXPECT_TRUE(Complete({"ping", "localhost", "localh"}).contains("localhost"));
    // The numbers of the echo options are values, not hosts.
    EXPECT_TRUE(Complete({"ping", "h", "--count", ""}).isEmpty());
    EXPECT_TRUE(Complete({"ping", "h", "--interval", "=", ""}).isEmpty());
    EXPECT_TRUE(Complete({"finger", "localh"}).isEmpty());
}

} // namespace
