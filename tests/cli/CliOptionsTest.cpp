// SPDX-License-Identifier: MIT
// The command line of the query front end.

#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace {

// Parses the arguments and checks that they are taken or refused (with a reason) as expected;
// true when they were taken, so the options can be looked at.
bool ParseAsExpected(const QStringList& astrArgs, bool bOk, CCliOptions* pOptions) {
    QString strError;
    const bool bTaken = ParseCliOptions(astrArgs, pOptions, &strError);
    EXPECT_EQ(bTaken, bOk);
    if (!bTaken) {
        EXPECT_FALSE(strError.isEmpty());
    }
    // A line that is taken against expectation gives false too: the mismatch is already recorded
    // above, and the caller has no expected values to compare with.
    return bTaken && bOk;
}

// One command line and what it should parse to. In rows with bOk false the fields after it are
// placeholders, since the loop moves on before comparing them.
struct OptionsCase {
    QStringList astrArgs;
    bool bOk;
    QString strQuery;
    QString strServer;
    int nTimeout;
    bool bRaw;
};

TEST(CliOptions, ParsesTheServicesOptionsAndRefusesTheRest) {
    // The rows fix how words are read: options may stand before the service, "--" turns what
    // follows into plain words, so "-l" becomes the query, and an option that needs a value takes
    // the next word even if it looks like an option. So "--server --raw" gives the server "--raw"
    // and leaves bRaw false. Of two --server options the last wins, and of two queries strQuery
    // holds the first. Without --timeout the value is 60.
    const OptionsCase cases[] = {
        {{"finger"}, true, "", "", 60, false},
        {{"finger", "alice", "--server", "host.example"}, true, "alice", "host.example", 60, false},
        {{"finger", "--server=h", "--timeout", "5", "--raw", "bob"}, true, "bob", "h", 5, true},
        {{"finger", "--", "-l"}, true, "-l", "", 60, false},
        {{"--raw", "--server", "h", "finger", "--", "--timeout"}, true, "--timeout", "h", 60, true},
        {{"finger", "--server", "--raw"}, true, "", "--raw", 60, false},
        {{"finger", "--server", "a", "--server=b"}, true, "", "b", 60, false},
        {{}, false, "", "", 60, false},
        {{"bogus"}, false, "", "", 60, false},
        {{"finger", "a", "b"}, true, "a", "", 60, false},
        {{"finger", "--server"}, false, "", "", 60, false},
        {{"finger", "--timeout", "0"}, false, "", "", 60, false},
        {{"finger", "--timeout", "soon"}, false, "", "", 60, false},
        {{"finger", "--verbose"}, false, "", "", 60, false},
    };
    for (const OptionsCase& c : cases) {
        // The trace names the command line in a failure message, as the checks below are the same
        // lines for each row.
        SCOPED_TRACE(c.astrArgs.join(' ').toStdString());
        // A new object for each row, so that no option carries over from the row before.
        CCliOptions options;
        if (!ParseAsExpected(c.astrArgs, c.bOk, &options))
            continue;
        // The service is a constant here because an accepted row may begin with an option, so its
        // first word can't be used.
        EXPECT_EQ(options.strService, QStringLiteral("finger"));
        EXPECT_EQ(options.strQuery, c.strQuery);
        EXPECT_EQ(options.strServer, c.strServer);
        EXPECT_EQ(options.nTimeoutSeconds, c.nTimeout);
        EXPECT_EQ(options.bRaw, c.bRaw);
    }
}

// Checks which options go with which service, and that a missing or an empty query is refused for
// the services in the table.
TEST(CliOptions, TheLookupAndDirectoryServicesTakeTheirOwnOptions) {
    struct Case {
        QStringList astrArgs;
        bool bOk;
        QString strQuery;
        // IDC_PH_NAME is also expected where no --type is given and for services other than ph, so
        // it is the value the field starts with. The 0 in refused rows is not compared.
        int nPhType;
    };
    const Case cases[] = {
        {{"whois", "example.com"}, true, "example.com", IDC_PH_NAME},
        {{"whois", "example.com", "--server", "whois.example"}, true, "example.com", IDC_PH_NAME},
        {{"ph", "smith"}, true, "smith", IDC_PH_NAME},
        {{"ph", "a@b", "--type", "email"}, true, "a@b", IDC_PH_EMAIL},
        {{"ph", "--type=phone", "5550100"}, true, "5550100", IDC_PH_PHONE},
        {{"ph", "status", "--type", "command", "--server", "h"}, true, "status", IDC_PH_COMMAND},
        {{"dns", "localhost"}, true, "localhost", IDC_PH_NAME},
        {{"ping", "127.0.0.1", "--timeout", "5"}, true, "127.0.0.1", IDC_PH_NAME},
        {{"whois"}, false, "", 0},
        {{"ph", ""}, false, "", 0},
        {{"ph", "smith", "--type", "fax"}, false, "", 0},
        {{"whois", "x", "--type", "name"}, false, "", 0},
        {{"ph", "smith", "--no-follow"}, false, "", 0},
        {{"finger", "--no-follow"}, false, "", 0},
        {{"dns"}, false, "", 0},
        {{"ping", ""}, false, "", 0},
        {{"dns", "localhost", "--server", "h"}, false, "", 0},
        {{"ping", "a", "b"}, true, "a", IDC_PH_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.astrArgs.join(' ').toStdString());
        CCliOptions options;
        if (!ParseAsExpected(c.astrArgs, c.bOk, &options))
            continue;
        // Works only while each accepted row of this table starts with its service; a row with an
        // option in front would need an expected service of its own.
        EXPECT_EQ(options.strService, c.astrArgs.first());
        EXPECT_EQ(options.strQuery, c.strQuery);
        EXPECT_EQ(options.nPhType, c.nPhType);
    }
    // Checked apart from the table, which has no column for this flag.
    CCliOptions options;
    ASSERT_TRUE(ParseAsExpected({"whois", "example.com", "--no-follow"}, true, &options));
    EXPECT_TRUE(options.bNoFollow);
}

// Compares the whole text of each message, so a change of wording in the parser has to be made
// here too.
TEST(CliOptions, WrongOptionsKeepTheirMessages) {
    struct Case {
        QStringList astrArgs;
        const char* pszError;
    };
    // Numbers just outside a range are refused: 0 and 100001 for --count, 0.19 and 3601 for
    // --interval, -1 and 65508 for --size. The ping test further down takes 100000, 0.2, 3600, 0
    // and 65507. "--size -1" gets the range message, not the one for an unknown option, because -1
    // is read as the value. An option without a value and one with an empty value differ:
    // "--config" needs a value, "--config=" needs a file name. One empty host refuses the whole
    // line, even after a good one.
    const Case cases[] = {
        {{"finger", "--verbose"}, "unknown option --verbose"},
        {{"finger", "--verbose=yes"}, "unknown option --verbose=yes"},
        {{"finger", "-l"}, "unknown option -l"},
        {{"finger", "--raw=1"}, "unknown option --raw=1"},
        {{"finger", "--server"}, "option --server needs a value"},
        {{"ph", "x", "--type"}, "option --type needs a value"},
        {{"finger", "--config"}, "option --config needs a value"},
        {{"finger", "--config="}, "--config needs a file name"},
        {{"finger", "--timeout=0"}, "--timeout takes a number of seconds from 1 to 86400"},
        {{}, "no service given"},
        {{"bogus"}, "unknown service bogus"},
        {{"dns"}, "dns needs a host"},
        {{"dns", "a.test", ""}, "dns needs a host"},
        {{"dns", "--parallel", "0", "a.test"}, "--parallel takes a number from 1 to 256"},
        {{"dns", "--parallel=many", "a.test"}, "--parallel takes a number from 1 to 256"},
        {{"dns", "--from="}, "--from needs a file name"},
        {{"whois"}, "whois needs a query"},
        {{"ping", "h", "--server", "s"}, "ping takes no --server"},
        {{"whois", "x", "--type", "name"}, "only ph, dns and rdap take --type"},
        {{"ping", "h", "--count", "0"}, "--count takes a number of echoes from 1 to 100000"},
        {{"ping", "h", "--count=-2"}, "--count takes a number of echoes from 1 to 100000"},
        {{"ping", "h", "--count", "100001"}, "--count takes a number of echoes from 1 to 100000"},
        {{"ping", "h", "--count", "3x"}, "--count takes a number of echoes from 1 to 100000"},
        {{"ping", "h", "--interval", "0.19"}, "--interval takes seconds from 0.2 to 3600"},
        {{"ping", "h", "--interval", "nan"}, "--interval takes seconds from 0.2 to 3600"},
        {{"ping", "h", "--interval", "1,5"}, "--interval takes seconds from 0.2 to 3600"},
        {{"ping", "h", "--interval", "3601"}, "--interval takes seconds from 0.2 to 3600"},
        {{"ping", "h", "--size", "-1"}, "--size takes a number of bytes from 0 to 65507"},
        {{"ping", "h", "--size", "65508"}, "--size takes a number of bytes from 0 to 65507"},
        {{"ping", "h", "--size", ""}, "--size takes a number of bytes from 0 to 65507"},
        {{"dns", "h", "--count", "2"}, "only ping takes --count"},
        {{"finger", "--interval=1"}, "only ping takes --interval"},
        {{"whois", "x", "--size", "8"}, "only ping takes --size"},
        {{"dns", "x", "--type", "ANY"},
         "--type takes A, AAAA, CNAME, MX, NS, SOA, TXT, CAA, SRV, PTR or all"},
        {{"dns", "x", "--type", "MX", "--dns-server", "ns.example.test"},
         "--dns-server takes an IPv4 or IPv6 address, with :PORT after it (an IPv6 address "
         "then in brackets)"},
        {{"dns", "x", "--tcp"}, "--dns-server and --tcp go with dns --type"},
        {{"ping", "x", "--dns-server", "127.0.0.1"}, "--dns-server and --tcp go with dns --type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.astrArgs.join(' ').toStdString());
        CCliOptions options;
        QString strError;
        // Calls the parser directly, since ParseAsExpected only checks that there is some message
        // and keeps the text to itself.
        EXPECT_FALSE(ParseCliOptions(c.astrArgs, &options, &strError));
        // The std::string on the left makes this a comparison of the text, not of pointers.
        EXPECT_EQ(strError.toStdString(), c.pszError);
    }
}

// Covers several queries on one line, queries that come from a file, and how many lookups run at
// once when nothing is said.
TEST(CliOptions, ManyQueriesAFileAndTheParallelDefault) {
    CCliOptions options;
    QString strError;
    ASSERT_TRUE(
        ParseCliOptions({"dns", "a.test", "b.test", "--parallel", "4"}, &options, &strError));
    // The list keeps every query in the order given, while strQuery holds one.
    EXPECT_EQ(options.astrQueries, QStringList({"a.test", "b.test"}));
    EXPECT_EQ(options.nParallel, 4);
    // A file may give every query of a service that needs one.
    CCliOptions fromFile;
    // A lone "-" is taken as the value of --from, and whois, refused elsewhere for having no
    // query, is accepted because --from is there.
    ASSERT_TRUE(ParseCliOptions({"whois", "--from", "-"}, &fromFile, &strError));
    EXPECT_EQ(fromFile.strFromFile, QStringLiteral("-"));
    EXPECT_TRUE(fromFile.astrQueries.isEmpty());
    // 0 means that no --parallel was given. It can't be mistaken for a given number, because the
    // parser refuses "--parallel 0".
    EXPECT_EQ(fromFile.nParallel, 0);
    // The lookups run many at once; the services that ask a server one, unless told.
    EXPECT_EQ(DefaultParallel("dns"), 16);
    EXPECT_EQ(DefaultParallel("ping"), 16);
    for (const char* pszService : {"finger", "whois", "ph"})
        EXPECT_EQ(DefaultParallel(pszService), 1) << pszService;
}

TEST(CliOptions, PingTakesTheCountIntervalAndSizeOfItsEchoes) {
    struct Case {
        QStringList astrArgs;
        int nCount;
        int nIntervalMs;
        int nSize;
    };
    // The first row holds the defaults. A count of 0 can only mean that none was given, as
    // "--count 0" is refused; a size of 0 is also a valid choice, so the two can't be told apart.
    const Case cases[] = {
        {{"ping", "h"}, 0, 1000, 0},
        {{"ping", "h", "--count", "5", "--interval", "0.2", "--size", "0"}, 5, 200, 0},
        {{"ping", "--count=100000", "--interval=3600", "--size=65507", "h"},
         100000,
         3600000,
         65507},
        {{"ping", "h", "--interval", "1.25"}, 0, 1250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.astrArgs.join(' ').toStdString());
        CCliOptions options;
        QString strError;
        // A refused row ends the whole test here, so the rows after it are not run; the streamed
        // text gives the parser's reason.
        ASSERT_TRUE(ParseCliOptions(c.astrArgs, &options, &strError)) << strError.toStdString();
        EXPECT_EQ(options.nPingCount, c.nCount);
        EXPECT_EQ(options.nPingIntervalMs, c.nIntervalMs);
        EXPECT_EQ(options.nPingSize, c.nSize);
        EXPECT_EQ(options.strQuery, QStringLiteral("h"));
    }
}

// Help and version are accepted without a service, where an empty command line is refused with "no
// service given".
TEST(CliOptions, HelpVersionAndConfigNeedNoService) {
    CCliOptions help;
    QString strError;
    ASSERT_TRUE(ParseCliOptions({"-h"}, &help, &strError));
    EXPECT_TRUE(help.bHelp);
    CCliOptions version;
    ASSERT_TRUE(ParseCliOptions({"--version"}, &version, &strError));
    EXPECT_TRUE(version.bVersion);
    EXPECT_FALSE(version.bHelp);
    // The option works after the service with a separate value and before it with an equals sign.
    // The space in the file name must survive, since each list element is one whole argument.
    for (const QStringList& astrArgs : {QStringList{"dns", "h", "--config", "my settings.ini"},
                                        QStringList{"--config=my settings.ini", "dns", "h"}}) {
        CCliOptions options;
        ASSERT_TRUE(ParseCliOptions(astrArgs, &options, &strError)) << strError.toStdString();
        EXPECT_EQ(options.strConfigFile, QStringLiteral("my settings.ini"));
        EXPECT_EQ(options.strQuery, QStringLiteral("h"));
    }
}

} // namespace
