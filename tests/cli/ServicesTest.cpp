// SPDX-License-Identifier: MIT
// Whois, Ph, DNS lookup and ping from the command line: the console against servers on this
// machine, and the program itself as a user runs it.

#include "CapturedStream.h"
#include "cli/QueryConsole.h"
#include "query/WhoisReferral.h"
#include "store/Profile.h"
#include "support/LoopbackServer.h"
#include "support/PhServer.h"
#include "support/PrivateNetwork.h"
#include "support/SilentListener.h"
#include "support/WsTestSeam.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks Whois, Ph, DNS and ping in two ways. ServicesTest runs the console inside this process,
// where the wstest hooks can send host names, ports and services to local servers, and compares
// the captured text, the exit code and what the servers received. QueryProgramServices starts the
// built program, which those hooks do not reach, so it uses only loopback names and a settings
// folder of its own. Tests that need ICMP echoes or a private network skip themselves where the
// machine does not allow them.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        m_pProfile = std::make_unique<CProfile>(m_dir.filePath("wendrel.ini"));
        // No library where the console looks, unless a test says otherwise.
        m_pProfile->WriteProfileString("Ping", "IcmpLibraryPath", m_dir.path());
    }
    void TearDown() override { wstest::Reset(); }

    // Each call makes a new console and new streams, so Out and Err cover the latest run only. The
    // profile supplies defaults and is read on every call, which lets a test change a setting
    // between two runs.
    int Run(const QStringList& astrArgs) {
        m_out = std::make_unique<CapturedStream>();
        m_err = std::make_unique<CapturedStream>();
        CCliOptions options;
        QString strError;
        EXPECT_TRUE(ParseCliOptions(astrArgs, &options, &strError)) << strError.toStdString();
        CQueryConsole console(options, m_out->File(), m_err->File(), false);
        console.LoadDefaults(*m_pProfile);
        return console.Run();
    }
    QByteArray Out() { return m_out->Text(); }
    QByteArray Err() { return m_err->Text(); }

    QTemporaryDir m_dir;
    std::unique_ptr<CProfile> m_pProfile;
    std::unique_ptr<CapturedStream> m_out;
    std::unique_ptr<CapturedStream> m_err;
};

TEST_F(ServicesTest, WhoisAsksTheProfilesDefaultServerUnlessOneIsGiven) {
    CLoopbackServer server({"domain: EXAMPLE\r\nrefer: whois.example\r\n"});
    wstest::MapPort(WHOIS_PORT, server.Port());
    m_pProfile->WriteProfileString("WhoisServers", "DefaultWhoisServer", "127.0.0.1");
    // The reply's referral is not followed here; the referral tests follow it.
    EXPECT_EQ(Run({"whois", "example", "--no-follow"}), CLI_DONE);
    // The request on the wire is the bare query and a CRLF; the CRLFs of the reply come out as
    // plain line ends.
    EXPECT_EQ(server.Received(), QByteArray("example\r\n"));
    EXPECT_TRUE(
        Out().startsWith("\n\n<*>  Attempting WHOIS (Query=example) on server 127.0.0.1, "));
    EXPECT_TRUE(Out().endsWith("\n\ndomain: EXAMPLE\nrefer: whois.example\n"));
    EXPECT_TRUE(Err().isEmpty());

    // The name resolves without any DNS server. The header then shows the name as it was given,
    // not the address behind it.
    wstest::MapHost("whois.test", "127.0.0.1");
    EXPECT_EQ(Run({"whois", "example", "--server", "whois.test", "--no-follow"}), CLI_DONE);
    EXPECT_TRUE(Out().contains(") on server whois.test, "));
    // Both runs reached the same server, once through the profile's default and once through
    // --server.
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(ServicesTest, WhoisFollowsTheReferralUnlessToldNotTo) {
    CLoopbackServer::Script first{"refer: 127.0.0.3\r\n"};
    first.address = "127.0.0.2";
    CLoopbackServer a(first);
    CLoopbackServer::Script second{"domain: EXAMPLE\r\n"};
    second.address = "127.0.0.3";
    second.fixedPort = a.Port();
    CLoopbackServer b(second);
    // The port was free on the first address but may be taken on the second, so the test stops
    // here if the second server could not get it.
    ASSERT_NE(b.Port(), 0);
    wstest::MapPort(WHOIS_PORT, a.Port());
    EXPECT_EQ(Run({"whois", "example", "--server", "127.0.0.2"}), CLI_DONE);
    EXPECT_TRUE(Out().contains("refer: 127.0.0.3\n\n\n<*>  Attempting WHOIS (Query=example) on "
                               "server 127.0.0.3, "))
        << Out().toStdString();
    EXPECT_TRUE(Out().endsWith("\n\ndomain: EXAMPLE\n"));
    EXPECT_EQ(b.Connections(), 1);

    EXPECT_EQ(Run({"whois", "example", "--server", "127.0.0.2", "--no-follow"}), CLI_DONE);
    EXPECT_TRUE(Out().endsWith("\n\nrefer: 127.0.0.3\n"));
    // The counts add up over the runs: the first server was asked again and stands at 2, the one
    // referred to stays at 1.
    EXPECT_EQ(b.Connections(), 1);
    EXPECT_EQ(a.Connections(), 2);

    // The settings can turn it off for the command line too.
    m_pProfile->WriteProfileString("Preferences", "FollowWhoisReferrals", "0");
    EXPECT_EQ(Run({"whois", "example", "--server", "127.0.0.2"}), CLI_DONE);
    EXPECT_EQ(b.Connections(), 1);
    EXPECT_TRUE(Err().isEmpty());
}

TEST_F(ServicesTest, PhTakesTheQueryTypeAndEndsAtTheFinalLine) {
    CPhServer server({{{"Smith, Alice", "alice@example.edu", "555-0100"}}, {}});
    // The Ph port is looked up by service name, so the service is mapped here and not a port
    // number as for Whois.
    wstest::MapService("csnet-ns", server.Port());
    m_pProfile->WriteProfileString("PhServers", "DefaultPhServer", "127.0.0.1");
    EXPECT_EQ(Run({"ph", "alice@example.edu", "--type", "email"}), CLI_DONE);
    // The value of --type becomes the field name of the query that is sent.
    EXPECT_EQ(server.Received(), QByteArray("query email=alice@example.edu\r\n"));
    const QByteArray out = Out();
    EXPECT_TRUE(out.contains("<*>  Attempting Ph Query (query email=alice@example.edu) on server "
                             "127.0.0.1, "));
    // A dash before the code marks a line with more to follow; "200:" without one ends the reply.
    EXPECT_TRUE(out.endsWith("\n-200:1:     phone: 555-0100\n200:Ok.\n")) << out.toStdString();
    // The command-line front end ends although the server keeps the connection open.
    EXPECT_EQ(Run({"ph", "status", "--type", "command"}), CLI_DONE);
    // A missing dash alone does not end the reply: the 100 line has none, and the console still
    // reads on to the 200 line. With --type command the text is itself the Ph command.
    EXPECT_TRUE(Out().endsWith("\n\n100:Qi server of the test suite\n200:Database ready.\n"));
}

TEST_F(ServicesTest, DnsWritesTheAnswerAndFailsWithOne) {
    EXPECT_EQ(Run({"dns", "localhost"}), CLI_DONE);
    // The result line has no line end in the transcript; the output still ends with one.
    EXPECT_TRUE(QRegularExpression("^\n\n<\\*>  Attempting DNS LOOKUP on localhost, .{24}\n\n"
                                   "Host localhost has IP address 127\\.0\\.0\\.1\n"
                                   "(Host localhost has IPv6 address ::1\n)?$")
                    .match(QString::fromLatin1(Out()))
                    .hasMatch())
        << Out().toStdString();

    // Mapping a name to no address makes its lookup fail without asking a real resolver.
    wstest::MapHost("nowhere.test", nullptr);
    EXPECT_EQ(Run({"dns", "nowhere.test"}), CLI_FAILED);
    EXPECT_TRUE(Out().endsWith("\n\nDNS lookup failure.\n"));

    wstest::MapHost("held.test", "10.0.0.1");
    // The lookup cannot finish while held, so only the timeout can end this run.
    wstest::HoldLookups(true);
    EXPECT_EQ(Run({"dns", "held.test", "--timeout", "1"}), CLI_TIMED_OUT);
    EXPECT_TRUE(Out().endsWith("\n\n<*>  DNS Lookup request cancelled.\n\n"));
    // The console has returned, but its abandoned lookup is still waiting. It must be released
    // before the wait below, which expects the three lookups of this test to finish, so that none
    // is left running into the next test.
    wstest::HoldLookups(false);
    EXPECT_TRUE(wstest::WaitForLookupsFinished(3, 5000));
}

TEST_F(ServicesTest, PingFailuresExitWithOne) {
    wstest::MapHost("nowhere.test", nullptr);
    EXPECT_EQ(Run({"ping", "nowhere.test"}), CLI_FAILED);
    EXPECT_TRUE(Out().endsWith("\n\nnowhere.test - Unable to resolve host.\n"));
    EXPECT_TRUE(Err().isEmpty());

    // SetUp points the library path at a folder without the library. The transcript gets only the
    // general failure, and the reason goes to standard error.
    EXPECT_EQ(Run({"ping", "127.0.0.1"}), CLI_FAILED);
    EXPECT_TRUE(Out().endsWith("\n\nLOCAL FAILURE.\n"));
    EXPECT_EQ(Err(), QByteArray("wendrel-query: Unable to locate ICMP.DLL - make sure it is in "
                                "your path\n"));

    std::string strReason;
    // Placed after the checks that need no ICMP, so those still run on a machine where this part
    // is skipped.
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << "the silent host needs ICMP: " << strReason;
    m_pProfile->WriteProfileString("Ping", "IcmpLibrary", WENDREL_ICMP_LIBRARY);
    CPrivateNetwork network({true, true});
    if (!network.IsReady())
        GTEST_SKIP() << network.Reason();
    EXPECT_EQ(Run({"ping", "127.0.0.1"}), CLI_FAILED);
    EXPECT_TRUE(Out().endsWith("\n\n127.0.0.1 is not responding to ICMP ping.\n"));
}

TEST_F(ServicesTest, PingCountsSendThatManyEchoesAndEndWithTheSummary) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    m_pProfile->WriteProfileString("Ping", "IcmpLibrary", WENDREL_ICMP_LIBRARY);
    std::vector<const char*> apszHosts{"127.0.0.1"};
    // The IPv6 loopback is tried only where the machine has one; its absence does not skip the
    // IPv4 checks.
    if (HasIpv6Loopback(&strReason))
        apszHosts.push_back("::1");
    for (const char* pszHost : apszHosts) {
        SCOPED_TRACE(pszHost);
        EXPECT_EQ(Run({"ping", pszHost, "--count", "3", "--interval", "0.2", "--size", "1400"}),
                  CLI_DONE);
        const QString strHost = QRegularExpression::escape(QString::fromLatin1(pszHost));
        const QString strReply =
            QStringLiteral("Reply from %1: time=\\d+\\.\\d{3} ms TTL=64\n").arg(strHost);
        // The pattern repeats the reply line three times, once per echo, and captures the total
        // time. Three echoes 0.2 s apart have two gaps, so that time must be at least 400 ms. In
        // the last line three values each end in a slash and the fourth stands alone.
        const QRegularExpressionMatch match =
            QRegularExpression(
                QStringLiteral("\n\n%1 is ALIVE\\.\n%2%2%2\n"
                               "3 packets transmitted, 3 received, 0% packet loss, "
                               "time (\\d+) ms\n"
                               "rtt min/avg/max/mdev = (\\d+\\.\\d{3}/){3}\\d+\\.\\d{3} "
                               "ms\n$")
                    .arg(strHost, strReply))
                .match(QString::fromLatin1(Out()));
        // Without a match the captured time would be empty and read as 0, so the loop must not go
        // on.
        ASSERT_TRUE(match.hasMatch()) << Out().toStdString();
        // Two intervals lie between the first request and the last.
        EXPECT_GE(match.captured(1).toInt(), 400);
        EXPECT_TRUE(Err().isEmpty());
    }

    // The settings' count, unless the command line gives one.
    m_pProfile->WriteProfileString("Ping", "Count", "2");
    EXPECT_EQ(Run({"ping", "127.0.0.1", "--interval", "0.2"}), CLI_DONE);
    EXPECT_EQ(Out().count("Reply from 127.0.0.1"), 2);
    EXPECT_TRUE(Out().contains("\n2 packets transmitted, 2 received,"));
    // The command line's 1 wins over the 2 in the settings. A single echo gets its reply line but
    // no summary.
    EXPECT_EQ(Run({"ping", "127.0.0.1", "--count", "1"}), CLI_DONE);
    EXPECT_EQ(Out().count("Reply from 127.0.0.1"), 1);
    EXPECT_FALSE(Out().contains("packets transmitted"));

    // No echo answered: a line for each, and the exit status says the host did not answer.
    CPrivateNetwork network({true, true});
    // The private network comes last because the loopback address stops answering in it, and the
    // runs above need replies.
    if (!network.IsReady())
        GTEST_SKIP() << network.Reason();
    EXPECT_EQ(Run({"ping", "127.0.0.1", "--count", "2", "--interval", "0.2"}), CLI_FAILED);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("\n\nRequest timed out\\.\nRequest timed out\\.\n"
                                          "127\\.0\\.0\\.1 is not responding to ICMP ping\\.\n\n"
                                          "2 packets transmitted, 0 received, 100% packet "
                                          "loss, time \\d+ ms\n$"))
            .match(QString::fromLatin1(Out()))
            .hasMatch())
        << Out().toStdString();
}

// The program as a user runs it: its own settings file, the echo library found next to it.
class QueryProgramServices : public ::testing::Test {
protected:
    // Starts the program and returns without waiting, so the caller must wait before reading the
    // exit code. The settings folder is replaced so that the user's own settings cannot change the
    // result. The returned process belongs to the fixture.
    QProcess* Start(const QStringList& astrArgs) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(WENDREL_QUERY_EXE), astrArgs);
        return &m_process;
    }
    QTemporaryDir m_config;
    // Declared after m_config, so it is destroyed first: QProcess kills a program still running
    // before its settings folder is removed.
    QProcess m_process;
};

TEST_F(QueryProgramServices, PingsTheLoopbackWithTheLibraryBesideTheProgram) {
    std::string strReason;
    if (!CanSendIcmpEcho(&strReason))
        GTEST_SKIP() << strReason;
    QProcess* pProcess = Start({"ping", "127.0.0.1"});
    // The wait is bounded at 20 s so that a hanging program fails the test, and the exit code is
    // read only once the process has ended.
    ASSERT_TRUE(pProcess->waitForFinished(20000));
    EXPECT_EQ(pProcess->exitCode(), CLI_DONE) << pProcess->readAllStandardError().toStdString();
    const QString strOut = QString::fromLatin1(pProcess->readAllStandardOutput());
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("\n\n127\\.0\\.0\\.1 is ALIVE\\.\n"
                                   "Reply from 127\\.0\\.0\\.1: time=\\d+\\.\\d{3} ms TTL=64\n$"))
                    .match(strOut)
                    .hasMatch())
        << strOut.toStdString();
}

TEST_F(QueryProgramServices, PingWithoutTheRightToSendEchoesSaysWhatToGrant) {
    // A network where no group may open an ICMP socket, and the program without CAP_NET_RAW:
    // the library is whole, and the message says what is missing instead.
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is not installed";
    // Must be in place before the program starts, since a child process takes on the network of
    // the one that starts it.
    CPrivateNetwork network({false, false});
    if (!network.IsReady())
        GTEST_SKIP() << network.Reason();
    // Start cannot be used, as it launches the query program directly. Here setpriv is launched
    // and then runs the program with fewer rights, so the environment is set up again.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    m_process.setProcessEnvironment(env);
    // Both sets have to lose the capability. The bounding set limits what root or the file's
    // permitted capabilities can give when the program is executed, but it does not mask what
    // passes through the inheritable set.
    m_process.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--bounding-set=-net_raw"),
                     QStringLiteral("--inh-caps=-net_raw"), QStringLiteral(WENDREL_QUERY_EXE),
                     QStringLiteral("ping"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(m_process.waitForFinished(20000));
    const QString strErr = QString::fromUtf8(m_process.readAllStandardError());
    EXPECT_EQ(m_process.exitCode(), CLI_FAILED) << strErr.toStdString();
    EXPECT_TRUE(m_process.readAllStandardOutput().endsWith("\n\nLOCAL FAILURE.\n"));
    // Either the group range or the capability would let the program send echoes, so the message
    // has to name both. Advice to check the library file would mislead here, because the library
    // itself loads.
    EXPECT_TRUE(strErr.contains(QStringLiteral("net.ipv4.ping_group_range")))
        << strErr.toStdString();
    EXPECT_TRUE(strErr.contains(QStringLiteral("CAP_NET_RAW")));
    EXPECT_FALSE(strErr.contains(QStringLiteral("check file integrity")));
}

TEST_F(QueryProgramServices, LooksUpANameOfThisMachine) {
    QProcess* pProcess = Start({"dns", "localhost"});
    ASSERT_TRUE(pProcess->waitForFinished(20000));
    EXPECT_EQ(pProcess->exitCode(), CLI_DONE);
    // Where the hosts file gives localhost ::1 as well, its line follows.
    EXPECT_TRUE(QRegularExpression("\n\nHost localhost has IP address 127\\.0\\.0\\.1\n"
                                   "(Host localhost has IPv6 address ::1\n)?$")
                    .match(QString::fromLatin1(pProcess->readAllStandardOutput()))
                    .hasMatch());
    // A lookup leaves no settings file behind in a folder that had none.
    EXPECT_FALSE(QFile::exists(m_config.filePath("wendrel/wendrel.ini")));
}

} // namespace
