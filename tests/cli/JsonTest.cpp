// SPDX-License-Identifier: MIT
// --json: one object a query on a line of its own, for every service and every way a query
// ends; and the lines read by python3's json.tool and by jq.

#include "CapturedStream.h"
#include "cli/QueryBatch.h"
#include "cli/QueryConsole.h"
#include "cli/QueryRecord.h"
#include "query/WhoisReferral.h"
#include "store/Profile.h"
#include "support/LoopbackServer.h"
#include "support/PhServer.h"
#include "support/WsTestSeam.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs queries with --json through CQueryBatch in this process and checks the JSON that comes out.
// SetUp makes a fresh profile and resets the wstest seam; a test then maps names and ports to
// loopback servers, and Run parses the arguments, runs the batch into captured streams and returns
// an object for each line. ExpectCommonFields checks the fields the services share, the test
// bodies the rest. Run also keeps the raw lines in m_lines, which the last test feeds to python3
// and jq. One test needs no batch and gives QueryRecord a ready transcript.
class JsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The wstest calls take no object, so what they map is not tied to this fixture; a reset
        // here and in TearDown keeps one test's hosts, ports and held lookups out of the next.
        wstest::Reset();
        m_pProfile = std::make_unique<CProfile>(m_dir.filePath("wendrel.ini"));
        // No echo library where the console looks.
        m_pProfile->WriteProfileString("Ping", "IcmpLibraryPath", m_dir.path());
    }
    void TearDown() override { wstest::Reset(); }

    // Runs the queries with --json; the lines written, each parsed, and kept for the readers.
    QList<QJsonObject> Run(QStringList astrArgs, int* pnExit = nullptr) {
        CapturedStream out;
        CapturedStream err;
        CCliOptions options;
        QString strError;
        astrArgs.append(QStringLiteral("--json"));
        EXPECT_TRUE(ParseCliOptions(astrArgs, &options, &strError)) << strError.toStdString();
        CQueryBatch batch(options, options.astrQueries, *m_pProfile, out.File(), err.File(), false);
        const int nExit = batch.Run();
        if (pnExit != nullptr)
            *pnExit = nExit;
        QList<QJsonObject> objects;
        const QByteArray text = out.Text();
        // With a final line end, split gives an empty last piece: two objects make three pieces,
        // and the loop skips the third.
        EXPECT_TRUE(text.endsWith('\n'));
        for (const QByteArray& line : text.split('\n')) {
            if (line.isEmpty())
                continue;
            m_lines.append(line);
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            // A line that cannot be parsed gives a null document, for which isObject is false. The
            // loop goes on with an empty object in its place, so the size of the list still
            // matches the lines written.
            EXPECT_TRUE(document.isObject())
                << error.errorString().toStdString() << ": " << line.toStdString();
            objects.append(document.object());
        }
        return objects;
    }

    // Declared before m_pProfile and so destroyed after it: the directory outlives the profile
    // kept in it.
    QTemporaryDir m_dir;
    std::unique_ptr<CProfile> m_pProfile;
    // Every line written in the test, for json.tool and jq.
    QByteArrayList m_lines;
};

// What every object has, whatever the service.
void ExpectCommonFields(const QJsonObject& object, const char* pszService, const char* pszQuery,
                        const char* pszStatus) {
    SCOPED_TRACE(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
    EXPECT_EQ(object["service"].toString(), QLatin1String(pszService));
    EXPECT_EQ(object["query"].toString(), QLatin1String(pszQuery));
    // Comparing with a QJsonValue checks the type too. A missing key is undefined and not equal to
    // false, whereas toBool would turn it into false.
    EXPECT_EQ(object["query_base64"], QJsonValue(false));
    EXPECT_EQ(object["status"].toString(), QLatin1String(pszStatus));
    // Ok has no error text; everything else has one.
    EXPECT_EQ(object["error"].isNull(), std::string(pszStatus) == "ok");
    // A missing key is undefined, not null, and its toString is empty, so an object without an
    // error field fails here as well.
    EXPECT_TRUE(object["error"].isNull() || !object["error"].toString().isEmpty());
    const QString strStart = object["start"].toString();
    EXPECT_TRUE(strStart.endsWith(QLatin1Char('Z'))) << strStart.toStdString();
    // The trailing Z makes the parsed time UTC, so the difference below does not depend on the
    // machine's time zone; two minutes leave room for a slow run.
    const QDateTime started = QDateTime::fromString(strStart, Qt::ISODateWithMs);
    EXPECT_TRUE(started.isValid());
    EXPECT_LT(std::abs(started.secsTo(QDateTime::currentDateTimeUtc())), 120);
    EXPECT_TRUE(object["reply"].isArray());
    EXPECT_TRUE(object["reply_base64"].isBool());
}

TEST_F(JsonTest, DnsGivesTheAddressesWithTheirFamilyAndEachWayItEnds) {
    wstest::MapHostAddresses("two.test", {"192.0.2.1", "2001:db8::1"});
    wstest::MapHost("nowhere.test", nullptr);
    int nExit = 0;
    // One batch with three endings: two.test has two addresses, nowhere.test is mapped to none,
    // and the line break gets the last name refused. The exit code is that of the refusal, though
    // the first query succeeded.
    const QList<QJsonObject> objects = Run({"dns", "two.test", "nowhere.test", "a\nb"}, &nExit);
    EXPECT_EQ(nExit, CLI_REFUSED);
    ASSERT_EQ(objects.size(), 3);
    ExpectCommonFields(objects[0], "dns", "two.test", "ok");
    EXPECT_TRUE(objects[0]["server"].isNull());
    EXPECT_EQ(objects[0]["name"].toString(), QStringLiteral("two.test"));
    const QJsonArray expected{
        QJsonObject{{"family", "ipv4"}, {"address", "192.0.2.1"}},
        QJsonObject{{"family", "ipv6"}, {"address", "2001:db8::1"}},
    };
    EXPECT_EQ(objects[0]["addresses"].toArray(), expected);
    EXPECT_EQ(objects[0]["reply"].toArray(),
              (QJsonArray{"Host two.test has IP address 192.0.2.1",
                          "Host two.test has IPv6 address 2001:db8::1"}));

    ExpectCommonFields(objects[1], "dns", "nowhere.test", "not-found");
    EXPECT_EQ(objects[1]["error"].toString(), QStringLiteral("DNS lookup failure."));
    EXPECT_TRUE(objects[1]["addresses"].toArray().isEmpty());
    EXPECT_TRUE(objects[1]["name"].isNull());

    ExpectCommonFields(objects[2], "dns", "a\nb", "refused");
    EXPECT_TRUE(objects[2]["reply"].toArray().isEmpty());

    wstest::MapHost("held.test", "192.0.2.1");
    // With lookups held, held.test gets no answer although it is mapped, so it takes --timeout to
    // end the query.
    wstest::HoldLookups(true);
    const QList<QJsonObject> held = Run({"dns", "held.test", "--timeout", "1"}, &nExit);
    EXPECT_EQ(nExit, CLI_TIMED_OUT);
    ASSERT_EQ(held.size(), 1);
    ExpectCommonFields(held[0], "dns", "held.test", "timed-out");
    EXPECT_EQ(held[0]["error"].toString(), QStringLiteral("no answer within 1 seconds; cancelled"));
    // Cancel Action's line is the program's, not the reply's.
    EXPECT_TRUE(held[0]["reply"].toArray().isEmpty());
    // Let the held lookup go and wait until it has ended, before TearDown resets the seam under
    // it.
    wstest::HoldLookups(false);
    EXPECT_TRUE(wstest::WaitForLookupsFinished(1, 5000));
}

TEST_F(JsonTest, FingerAndPhGiveTheReplyLinesAsReceived) {
    // Latin-1 bytes: the lines come as base64.
    CLoopbackServer latin1({"Login: j\xfcrgen\r\nPlan:\r\n  none"});
    wstest::MapService("finger", latin1.Port());
    QList<QJsonObject> objects = Run({"finger", "jurgen", "--server", "127.0.0.1"});
    ASSERT_EQ(objects.size(), 1);
    ExpectCommonFields(objects[0], "finger", "jurgen", "ok");
    EXPECT_EQ(objects[0]["server"].toString(), QStringLiteral("127.0.0.1"));
    // One flag covers the whole reply. The byte \xfc alone is not valid UTF-8, and because of it
    // the two ASCII lines come as base64 too.
    EXPECT_EQ(objects[0]["reply_base64"], QJsonValue(true));
    QByteArrayList lines;
    for (const QJsonValue& value : objects[0]["reply"].toArray())
        lines.append(QByteArray::fromBase64(value.toString().toLatin1()));
    EXPECT_EQ(lines, (QByteArrayList{"Login: j\xfcrgen", "Plan:", "  none"}));

    wstest::MapService("finger", ClosedLoopbackPort());
    objects = Run({"finger", "alice", "--server", "127.0.0.1"});
    ASSERT_EQ(objects.size(), 1);
    ExpectCommonFields(objects[0], "finger", "alice", "failed");

    CPhServer ph({{{"Smith, Alice", "alice@example.edu", "555-0100"}}, {}});
    wstest::MapService("csnet-ns", ph.Port());
    objects = Run({"ph", "smith", "--server", "127.0.0.1"});
    ASSERT_EQ(objects.size(), 1);
    ExpectCommonFields(objects[0], "ph", "smith", "ok");
    EXPECT_EQ(objects[0]["reply_base64"], QJsonValue(false));
    // The status line that closes the Ph reply counts as a reply line.
    EXPECT_EQ(objects[0]["reply"].toArray().last().toString(), QStringLiteral("200:Ok."));
}

TEST_F(JsonTest, WhoisNamesEveryServerOfTheReferralChain) {
    CLoopbackServer::Script first{"refer: 127.0.0.3\r\n"};
    first.address = "127.0.0.2";
    CLoopbackServer a(first);
    CLoopbackServer::Script second{"domain: EXAMPLE\r\n"};
    second.address = "127.0.0.3";
    // MapPort sends WHOIS_PORT to one port number whatever the address, so the two servers must
    // differ in address only: the first gets its port, the second is told to use the same.
    second.fixedPort = a.Port();
    CLoopbackServer b(second);
    ASSERT_NE(b.Port(), 0);
    wstest::MapPort(WHOIS_PORT, a.Port());
    const QList<QJsonObject> objects = Run({"whois", "example", "--server", "127.0.0.2"});
    ASSERT_EQ(objects.size(), 1);
    ExpectCommonFields(objects[0], "whois", "example", "ok");
    EXPECT_EQ(objects[0]["server"].toString(), QStringLiteral("127.0.0.2"));
    // server is the address asked for, servers the whole chain in the order it was followed, and
    // reply joins the lines of both servers in that order.
    EXPECT_EQ(objects[0]["servers"].toArray(), (QJsonArray{"127.0.0.2", "127.0.0.3"}));
    EXPECT_EQ(objects[0]["reply"].toArray(), (QJsonArray{"refer: 127.0.0.3", "domain: EXAMPLE"}));
}

TEST_F(JsonTest, PingSaysWhetherTheHostAnswered) {
    wstest::MapHost("nowhere.test", nullptr);
    const QList<QJsonObject> objects = Run({"ping", "nowhere.test", "127.0.0.1"});
    ASSERT_EQ(objects.size(), 2);
    ExpectCommonFields(objects[0], "ping", "nowhere.test", "not-found");
    EXPECT_EQ(objects[0]["alive"], QJsonValue(false));
    EXPECT_TRUE(objects[0]["echoes"].toArray().isEmpty());
    // No echo library here: the ping fails with the reason.
    ExpectCommonFields(objects[1], "ping", "127.0.0.1", "failed");
    EXPECT_TRUE(objects[1]["error"].toString().contains(QLatin1String("ICMP.DLL")));
}

TEST(QueryRecord, PingEchoesAndTheirSummaryAreTyped) {
    QueryRecordInput input;
    input.strService = QStringLiteral("ping");
    input.baQuery = "127.0.0.1";
    input.started = QDateTime::currentDateTimeUtc();
    // The record is built from this text alone. Of the transcript, the blank lines and the header
    // are left out of reply; the ALIVE line, two echoes, the packet count and the rtt line make
    // its five elements. The last has no line end and still counts.
    input.baTranscript = "\r\n\r\n<*>  Attempting ICMP PING to 127.0.0.1, Sat Dec 19 01:49:00 "
                         "2026\r\n\r\n127.0.0.1 is ALIVE.\r\n"
                         "Reply from 127.0.0.1: time=0.042 ms TTL=64\r\n"
                         "Reply from 127.0.0.1: time=0.051 ms TTL=64\r\n"
                         "2 packets transmitted, 2 received, 0% packet loss, time 1001 ms\r\n"
                         "rtt min/avg/max/mdev = 0.042/0.046/0.051/0.004 ms";
    const QJsonObject record = QueryRecord(input);
    EXPECT_EQ(record["alive"], QJsonValue(true));
    // Values leave the text as JSON numbers without their units: time=0.042 ms TTL=64 becomes
    // time_ms 0.042 and ttl 64.
    EXPECT_EQ(record["echoes"].toArray(),
              (QJsonArray{QJsonObject{{"address", "127.0.0.1"}, {"time_ms", 0.042}, {"ttl", 64}},
                          QJsonObject{{"address", "127.0.0.1"}, {"time_ms", 0.051}, {"ttl", 64}}}));
    const QJsonObject summary = record["summary"].toObject();
    EXPECT_EQ(summary["transmitted"], QJsonValue(2));
    EXPECT_EQ(summary["received"], QJsonValue(2));
    EXPECT_EQ(summary["loss_percent"], QJsonValue(0));
    EXPECT_EQ(summary["time_ms"], QJsonValue(1001));
    // The slash-separated values are filed under the names before the equals sign: mdev is the
    // fourth, 0.004.
    EXPECT_EQ(summary["rtt_ms"].toObject()["mdev"], QJsonValue(0.004));
    EXPECT_EQ(record["reply"].toArray().size(), 5);
}

// The readers scripts use take every line the other tests of this file write.
TEST_F(JsonTest, JsonToolAndJqReadEveryLine) {
    wstest::MapHostAddresses("two.test", {"192.0.2.1", "2001:db8::1"});
    wstest::MapHost("nowhere.test", nullptr);
    // GoogleTest makes a new fixture object for each test, so m_lines starts empty and this test
    // runs its own queries: three lines from dns, one from each finger query and two from ping,
    // the seven asked for below.
    Run({"dns", "two.test", "nowhere.test", "a\nb"});
    CLoopbackServer latin1({"Login: j\xfcrgen\r\n\x1b[1mbold\x1b[0m \"quoted\" \\ tab\there\r\n"});
    wstest::MapService("finger", latin1.Port());
    Run({"finger", "jurgen", "--server", "127.0.0.1"});
    CLoopbackServer utf8({"Name: J\xc3\xbcrgen \xe2\x80\xae\r\n"});
    wstest::MapService("finger", utf8.Port());
    Run({"finger", "j\xc3\xbcrgen", "--server", "127.0.0.1"});
    Run({"ping", "nowhere.test", "127.0.0.1"});
    ASSERT_GE(m_lines.size(), 7);

    const QString strFile = m_dir.filePath("lines.jsonl");
    QFile file(strFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(m_lines.join('\n') + '\n');
    file.close();
    const struct {
        const char* pszProgram;
        QStringList astrArgs;
    } readers[] = {
        // On standard input: Python 3.13's json.tool closes a named file before it reads the
        // lines of --json-lines.
        {"python3", {"-m", "json.tool", "--json-lines"}},
        {"jq", {"-c", "."}},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.pszProgram);
        // python3 comes first, so where only jq is missing, json.tool has had its turn before the
        // test is skipped.
        if (QStandardPaths::findExecutable(QLatin1String(reader.pszProgram)).isEmpty())
            GTEST_SKIP() << reader.pszProgram << " is not installed";
        QProcess process;
        process.setStandardInputFile(strFile);
        process.start(QLatin1String(reader.pszProgram), reader.astrArgs);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // jq -c writes each object on one line, so its line ends count the objects read. json.tool
        // spreads an object over several lines by default, so its exit code is the check.
        if (QLatin1String(reader.pszProgram) == QLatin1String("jq")) {
            EXPECT_EQ(process.readAllStandardOutput().count('\n'), m_lines.size());
        }
    }
}

} // namespace
