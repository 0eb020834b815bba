// SPDX-License-Identifier: MIT
// Many queries in one call: the order of the output, the exit status, the number of
// connections a server sees at once, and queries read from a file.

#include "CapturedStream.h"
#include "cli/ArgumentText.h"
#include "cli/QueryBatch.h"
#include "cli/QueryConsole.h"
#include "cli/QueryList.h"
#include "store/Profile.h"
#include "support/ProgramRun.h"
#include "support/TcpTestServer.h"
#include "support/WsTestSeam.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Answers a line with "answer to LINE", after a pause for a line that starts with "slow",
// and keeps count of the connections open at once.
class CPacedServer : public CTcpTestServer {
public:
    CPacedServer() { Start(); }
    // Stopping here, before the counters are destroyed, matters because Serve uses them; the base
    // destructor runs only after they are gone.
    ~CPacedServer() override { Stop(); }
    int MostAtOnce() const { return m_nMost; }

protected:
    // Counts the connection in, reads until a line feed or the end of the connection, and answers
    // only while it is still open. The count goes down on every path, as steps are skipped rather
    // than returned from.
    void Serve(Connection* pConn) override {
        const int nOpen = ++m_nOpen;
        // Raises the maximum without a lock. With m_nMost 1 and nOpen 2 the exchange stores 2; if
        // another connection stored 3 meanwhile, the exchange fails, loads 3 into nMost, and the
        // loop ends as 2 is not above it. The weak form may also fail for no reason, which just
        // means another round.
        for (int nMost = m_nMost; nOpen > nMost && !m_nMost.compare_exchange_weak(nMost, nOpen);)
            ;
        bool bOpen = true;
        while (bOpen && !ReceivedOn(pConn).contains('\n'))
            bOpen = ReadSome(pConn);
        const QByteArray line = ReceivedOn(pConn).trimmed();
        if (bOpen && line.startsWith("slow"))
            bOpen = Pause(300);
        if (bOpen) {
            const QByteArray reply = "answer to " + line + "\r\n";
            SendAll(pConn->nFd, reply.constData(), reply.size());
        }
        // Counted out before the close: a client that waits for the close before its next query
        // must not find this one still counted, or a run of one at a time could show 2.
        --m_nOpen;
        CloseConnection(pConn);
    }

private:
    std::atomic<int> m_nOpen{0};
    std::atomic<int> m_nMost{0};
};

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        // A settings file in the test's own directory keeps the user's settings out of the
        // results.
        m_pProfile = std::make_unique<CProfile>(m_dir.filePath("wendrel.ini"));
    }
    void TearDown() override { wstest::Reset(); }

    // Parses the arguments and runs the batch on new streams, so Out and Err hold the last run
    // only. The parse is checked with EXPECT_TRUE because the fatal ASSERT forms need a function
    // that returns void.
    int Run(const QStringList& astrArgs) {
        m_out = std::make_unique<CapturedStream>();
        m_err = std::make_unique<CapturedStream>();
        CCliOptions options;
        QString strError;
        EXPECT_TRUE(ParseCliOptions(astrArgs, &options, &strError)) << strError.toStdString();
        CQueryBatch batch(options, options.astrQueries, *m_pProfile, m_out->File(), m_err->File(),
                          false);
        return batch.Run();
    }
    // The output with the time stamps of the headers taken out.
    QByteArray Out() {
        // A day of one digit is padded with a space, so the pattern takes both " 5" and "15". With
        // the stamps left in, runs made in different seconds would not compare equal.
        return QString::fromUtf8(m_out->Text())
            .replace(QRegularExpression(", \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"),
                     QStringLiteral(", TIME\n"))
            .toUtf8();
    }
    QByteArray Err() { return m_err->Text(); }

    QTemporaryDir m_dir;
    std::unique_ptr<CProfile> m_pProfile;
    std::unique_ptr<CapturedStream> m_out;
    std::unique_ptr<CapturedStream> m_err;
};

TEST_F(BatchTest, ResultsComeInTheOrderGivenAsIfRunOneAfterAnother) {
    CPacedServer server;
    wstest::MapService("finger", server.Port());
    // The slow first query ends last of the three running at once; its answer still comes first.
    ASSERT_EQ(
        Run({"finger", "slow1", "fast2", "slow3", "--server", "127.0.0.1", "--parallel", "3"}),
        CLI_DONE);
    const QByteArray parallel = Out();
    QByteArray expected;
    for (const char* pszQuery : {"slow1", "fast2", "slow3"})
        expected += QByteArray("\n\n<*>  Attempting FINGER to ") + pszQuery +
                    "@127.0.0.1, TIME\n\nanswer to " + pszQuery + "\n";
    EXPECT_EQ(parallel, expected);
    // The two slow ones at least were open together.
    EXPECT_GE(server.MostAtOnce(), 2);

    // One after another, the very same bytes.
    QByteArray sequence;
    for (const char* pszQuery : {"slow1", "fast2", "slow3"}) {
        ASSERT_EQ(Run({"finger", pszQuery, "--server", "127.0.0.1"}), CLI_DONE);
        sequence += Out();
    }
    EXPECT_EQ(sequence, expected);
}

TEST_F(BatchTest, FingerAsksOneAtATimeUnlessToldOtherwise) {
    CPacedServer server;
    wstest::MapService("finger", server.Port());
    ASSERT_EQ(Run({"finger", "slow1", "slow2", "slow3", "--server", "127.0.0.1"}), CLI_DONE);
    EXPECT_EQ(server.Connections(), 3);
    // All three queries pause before their answer, so any overlap would raise the maximum above 1.
    EXPECT_EQ(server.MostAtOnce(), 1);
}

TEST_F(BatchTest, TheExitStatusIsTheWorstAndEachErrorFollowsItsQuery) {
    wstest::MapHost("a.test", "192.0.2.1");
    wstest::MapHost("b.test", "192.0.2.2");
    wstest::MapHost("nowhere.test", nullptr);
    EXPECT_EQ(Run({"dns", "a.test", "nowhere.test", "b.test"}), CLI_FAILED);
    const QByteArray out = Out();
    EXPECT_TRUE(out.contains("a.test, TIME\n\nHost a.test has IP address 192.0.2.1\n\n\n<*>  "
                             "Attempting DNS LOOKUP on nowhere.test, TIME\n\nDNS lookup "
                             "failure.\n\n\n<*>  Attempting DNS LOOKUP on b.test"))
        << out.toStdString();
    EXPECT_TRUE(out.endsWith("Host b.test has IP address 192.0.2.2\n"));

    // A refused query is worse than a failed one; the rest still run.
    EXPECT_EQ(Run({"dns", "nowhere.test", "a\nb", "a.test"}), CLI_REFUSED);
    EXPECT_TRUE(Out().endsWith("Host a.test has IP address 192.0.2.1\n"));
    EXPECT_FALSE(Err().isEmpty());

    const struct {
        int nA, nB, nWorse;
    } cases[] = {
        {CLI_DONE, CLI_FAILED, CLI_FAILED},         {CLI_FAILED, CLI_TIMED_OUT, CLI_TIMED_OUT},
        {CLI_TIMED_OUT, CLI_REFUSED, CLI_REFUSED},  {CLI_REFUSED, CLI_DONE, CLI_REFUSED},
        {CLI_TIMED_OUT, CLI_FAILED, CLI_TIMED_OUT}, {CLI_DONE, CLI_DONE, CLI_DONE},
    };
    // Each pair goes in both ways round, as the result must not depend on which query comes first.
    // The pairs give the order done, failed, timed out, refused, from best to worst.
    for (const auto& c : cases) {
        EXPECT_EQ(CQueryBatch::WorseExitCode(c.nA, c.nB), c.nWorse) << c.nA << " " << c.nB;
        EXPECT_EQ(CQueryBatch::WorseExitCode(c.nB, c.nA), c.nWorse) << c.nB << " " << c.nA;
    }
}

TEST_F(BatchTest, ATimedOutQueryDoesNotHoldUpTheOthersOutput) {
    wstest::MapHost("held.test", "192.0.2.1");
    wstest::HoldLookups(true);
    // Both lookups are held, so each query can end only by its own limit of one second.
    EXPECT_EQ(Run({"dns", "held.test", "held.test", "--timeout", "1"}), CLI_TIMED_OUT);
    EXPECT_EQ(Out().count("<*>  DNS Lookup request cancelled.\n"), 2);
    EXPECT_EQ(Err(), QByteArray("wendrel-query: no answer within 1 seconds; cancelled\n"
                                "wendrel-query: no answer within 1 seconds; cancelled\n"));
    // Released and awaited, so that no lookup from this test is still running when TearDown resets
    // the layer.
    wstest::HoldLookups(false);
    EXPECT_TRUE(wstest::WaitForLookupsFinished(2, 5000));
}

TEST(QueryList, OneQueryALineWithoutCommentsOrBlankLines) {
    const QStringList astrQueries =
        ParseQueryList("a.test\r\n  # a comment\n\n  b.test  \n#c.test\nsmith, alice\n\xe9t\xe9");
    // Seven lines give four queries: two comments and one blank line drop out, spaces and the
    // carriage return are trimmed, and the comma does not split a query. The last line counts
    // without a line feed.
    ASSERT_EQ(astrQueries.size(), 4);
    EXPECT_EQ(astrQueries[0], QStringLiteral("a.test"));
    EXPECT_EQ(astrQueries[1], QStringLiteral("b.test"));
    EXPECT_EQ(astrQueries[2], QStringLiteral("smith, alice"));
    // A Latin-1 line is sent as the bytes read.
    EXPECT_EQ(ArgumentTextBytes(astrQueries[3]), QByteArray("\xe9t\xe9"));

    QStringList astrRead;
    QString strError;
    EXPECT_FALSE(ReadQueryList(QStringLiteral("/nonexistent/list"), &astrRead, &strError));
    EXPECT_TRUE(strError.startsWith(QStringLiteral("cannot read /nonexistent/list: ")));
}

TEST(QueryList, TheProgramReadsStandardInputAfterItsArguments) {
    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_CONFIG_HOME points to a new, empty directory, so that settings of the user running the
    // test do not count.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(WENDREL_QUERY_EXE), {"dns", "127.0.0.1", "--from", "-"});
    ASSERT_TRUE(program.waitForStarted(10000));
    program.write("# localhost twice\nlocalhost\n\n127.0.0.1\n");
    // The end of input ends the list; without it the program could wait for more lines until the
    // deadline.
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(20000));
    const QByteArray out = program.readAllStandardOutput();
    EXPECT_EQ(program.exitCode(), CLI_DONE) << program.readAllStandardError().toStdString();
    const qsizetype nFirst = out.indexOf("DNS LOOKUP on 127.0.0.1,");
    const qsizetype nSecond = out.indexOf("DNS LOOKUP on localhost,");
    EXPECT_EQ(out.count("<*>  Attempting DNS LOOKUP on "), 3);
    EXPECT_TRUE(nFirst >= 0 && nSecond > nFirst) << out.toStdString();
    EXPECT_TRUE(out.lastIndexOf("DNS LOOKUP on 127.0.0.1,") > nSecond);

    // A file that cannot be read is a bad command line.
    QProcess missing;
    missing.start(QStringLiteral(WENDREL_QUERY_EXE), {"dns", "--from", "/nonexistent/list"});
    ASSERT_TRUE(missing.waitForFinished(20000));
    EXPECT_EQ(missing.exitCode(), CLI_REFUSED);
    EXPECT_TRUE(missing.readAllStandardError().startsWith(
        "wendrel-query: cannot read /nonexistent/list: "));
}

// The program as a script runs it, against a real name server: dnsmasq on the loopback of a
// network of its own, named by the /etc/resolv.conf of a mount namespace of its own, so the
// machine's own name server is never asked. Needs root (unshare) and dnsmasq.
TEST(BatchProgram, NamesFromAFileAskARealNameServerAndComeInOrder) {
    const QString strDnsmasq = QStandardPaths::findExecutable(
        QStringLiteral("dnsmasq"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    const QString strUnshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (strDnsmasq.isEmpty() || strUnshare.isEmpty() || ::geteuid() != 0)
        GTEST_SKIP() << "needs root, unshare and dnsmasq";
    // The resolver must be the one resolv.conf names: systemd-resolved would be reached through
    // its socket from any network.
    QFile nsswitch(QStringLiteral("/etc/nsswitch.conf"));
    // An nsswitch.conf that cannot be opened does not skip the test; one that contains "resolve"
    // anywhere does.
    if (!QFile::exists(QStringLiteral("/etc/resolv.conf")) ||
        (nsswitch.open(QIODevice::ReadOnly) && nsswitch.readAll().contains("resolve")))
        GTEST_SKIP() << "no /etc/resolv.conf to stand in for, or systemd-resolved in nsswitch.conf";
    QTemporaryDir dir;
    const auto write = [&dir](const char* pszName, const QByteArray& text) {
        QFile file(dir.filePath(QLatin1String(pszName)));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // a.test has an IPv4 and an IPv6 address, which the last check counts. ready.test is asked for
    // only to learn when dnsmasq answers.
    ASSERT_TRUE(write("hosts", "192.0.2.1 a.test\n2001:db8::1 a.test\n192.0.2.2 b.test\n"
                               "192.0.2.9 ready.test\n"));
    // One try of one second keeps each unanswered question in the waiting loop short.
    ASSERT_TRUE(write("resolv.conf", "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n"));
    ASSERT_TRUE(write("names", "# three names, one unknown\nb.test\nmissing.test\na.test\n"));
    // dnsmasq answers .test from its file alone: a name not there does not exist.
    const QString strScript = QStringLiteral(
        "set -e; mount --make-rprivate /; mount --bind \"$D/resolv.conf\" /etc/resolv.conf\n"
        "ip link set lo up 2>/dev/null || ifconfig lo up\n"
        "\"$DNSMASQ\" --keep-in-foreground --conf-file=/dev/null --no-resolv --no-hosts "
        "--addn-hosts=\"$D/hosts\" --local=/test/ --listen-address=127.0.0.1 --bind-interfaces "
        "--user=root --pid-file=\"$D/pid\" & server=$!\n"
        "i=0; until getent hosts ready.test >/dev/null; do i=$((i+1)); [ $i -lt 100 ]; "
        "sleep 0.05; done\n"
        "set +e; \"$QUERY\" dns --from \"$D/names\" --json --parallel 3; status=$?\n"
        "kill $server; exit $status\n");
    ProgramRun run;
    // unshare gives the script its own network (-n) and mounts (-m). The mounts are made private
    // first, so that the bind over resolv.conf stays inside; the new loopback starts down and must
    // be brought up. The loop waits for dnsmasq for at most 99 pauses of 0.05 seconds, then set -e
    // ends the script. set +e comes before the query because its failure is expected, and its
    // status is kept so that kill does not replace it.
    run.astrArgs = {QStringLiteral("-n"), QStringLiteral("-m"), QStringLiteral("sh"),
                    QStringLiteral("-c"), strScript};
    run.astrEnv = {QStringLiteral("D=") + dir.path(), QStringLiteral("DNSMASQ=") + strDnsmasq,
                   QStringLiteral("QUERY=") + QStringLiteral(WENDREL_QUERY_EXE),
                   QStringLiteral("XDG_CONFIG_HOME=") + dir.path()};
    const ProgramResult result = RunProgram(strUnshare, run);
    ASSERT_FALSE(result.bKilled) << result.err.toStdString();
    EXPECT_EQ(result.nExitCode, CLI_FAILED) << result.err.toStdString();
    // Trimmed first, or the last line feed would give split an empty fourth element.
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << result.out.toStdString() << result.err.toStdString();
    const char* const aszExpected[][2] = {
        {"b.test", "ok"}, {"missing.test", "not-found"}, {"a.test", "ok"}};
    for (int i = 0; i < 3; ++i) {
        // Each line is a JSON object of its own, and the lines follow the order of the names file
        // although three queries may run at once.
        const QJsonObject object = QJsonDocument::fromJson(lines[i]).object();
        EXPECT_EQ(object["query"].toString(), QLatin1String(aszExpected[i][0]));
        EXPECT_EQ(object["status"].toString(), QLatin1String(aszExpected[i][1]));
    }
    const QJsonObject a = QJsonDocument::fromJson(lines[2]).object();
    EXPECT_EQ(a["addresses"].toArray().size(), 2) << lines[2].toStdString();
}

} // namespace
