// SPDX-License-Identifier: MIT
// wendrel-query dns --type against dnsmasq on loopback: the report and single types over UDP
// and TCP, the name server from --dns-server or the settings file, the exit status of a name
// that is not there and of a server that never answers.

#include "support/DnsTestServer.h"
#include "support/ProgramRun.h"
#include "support/QStringPrinter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the built wendrel-query as a separate process and checks its exit code and what it prints.
// Each test starts a dnsmasq server of its own and is skipped with the reason when that server
// can't run. The server's address reaches the program through --dns-server or a settings file.
// Query() gives back the result of the run, and Lines() cuts off the header so that the rest can
// be compared word for word.
ProgramResult Query(const QStringList& astrArgs) {
    ProgramRun run;
    run.astrArgs = astrArgs;
    return RunProgram(QStringLiteral(WENDREL_QUERY_EXE), run);
}

// The transcript without its header line, which carries the time.
QByteArray Lines(const ProgramResult& result) {
    // Looks for the first blank line after the "Attempting" header, so a blank line before it does
    // no harm. Only the first header is cut, so output for several names is searched directly
    // instead.
    const qsizetype nStart = result.out.indexOf("\n\n", result.out.indexOf("<*>  Attempting"));
    // Without a header or blank line the whole output is returned, so a failed comparison shows
    // everything that was printed.
    return nStart < 0 ? result.out : result.out.mid(nStart + 2);
}

TEST(DnsRecordsProgram, OneTypeOrEveryTypeFromTheServerGiven) {
    CDnsmasqServer server;
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    // The empty string stands for the run without --tcp; both runs must print the same records.
    for (const char* pszTransport : {"", "--tcp"}) {
        QStringList astrArgs = {"dns", "www.example.test", "--type",
                                "MX",  "--dns-server",     server.Address()};
        // An empty string must not be passed on: the parser would count it as an empty host and
        // refuse the line.
        if (*pszTransport != '\0')
            astrArgs.append(QString::fromLatin1(pszTransport));
        const ProgramResult result = Query(astrArgs);
        EXPECT_EQ(result.nExitCode, 0) << result.err.toStdString();
        // The header is checked in the full output because Lines() removes it.
        EXPECT_TRUE(result.out.contains(
            "<*>  Attempting DNS RECORDS (MX) on www.example.test via " + server.Shown()))
            << result.out.toStdString();
        EXPECT_EQ(Lines(result), "www.example.test is an alias for web.example.test. (TTL 300)\n"
                                 "web.example.test is an alias for example.test. (TTL 300)\n"
                                 "example.test mail is handled by 10 mx.example.test. (TTL 300)\n"
                                 "DNSSEC: not validated\n");
    }
    // Several names in one call, each with its own header, in the order given.
    const ProgramResult two = Query(
        {"dns", "zone.test", "example.test", "--type", "A", "--dns-server", server.Address()});
    EXPECT_EQ(two.nExitCode, 0);
    const qsizetype nFirst = two.out.indexOf("zone.test has address 192.0.2.53");
    const qsizetype nSecond = two.out.indexOf("example.test has address 192.0.2.10");
    // A missing second answer gives -1, which is never greater than a found first position, so
    // this checks presence as well as order.
    EXPECT_TRUE(nFirst >= 0 && nSecond > nFirst) << two.out.toStdString();
    EXPECT_EQ(two.out.count("<*>  Attempting DNS RECORDS (A) on "), 2);
    // An address in place of a name is looked up in reverse, and this one has two names.
    const ProgramResult report =
        Query({"dns", "192.0.2.10", "--type=all", "--dns-server=" + server.Address()});
    EXPECT_EQ(report.nExitCode, 0);
    EXPECT_EQ(Lines(report).count("domain name pointer"), 2) << report.out.toStdString();
}

TEST(DnsRecordsProgram, JsonHasEachRecordWithTypeTtlAndData) {
    CDnsmasqServer server;
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    const ProgramResult result = Query({"dns", "www.example.test", "nosuch.example.test", "--type",
                                        "MX", "--dns-server", server.Address(), "--json"});
    // Each name gets one JSON object on a line of its own. Trimming first keeps the final newline
    // from adding an empty element.
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    // Must stop the test on failure, as lines[0] and lines[1] are read below.
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    const QJsonObject found = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(found.value("status").toString(), "ok");
    EXPECT_EQ(found.value("server").toString(), server.Address());
    EXPECT_EQ(found.value("dnssec").toString(), "not-validated");
    const QJsonArray records = found.value("records").toArray();
    ASSERT_EQ(records.size(), 3);
    // Compares the whole object, so an extra or missing key fails too. The name is written without
    // a final dot, while the data keeps it.
    EXPECT_EQ(records[0].toObject(), (QJsonObject{{"name", "www.example.test"},
                                                  {"type", "CNAME"},
                                                  {"ttl", 300},
                                                  {"data", "web.example.test."}}));
    EXPECT_EQ(records[2].toObject(), (QJsonObject{{"name", "example.test"},
                                                  {"type", "MX"},
                                                  {"ttl", 300},
                                                  {"data", "10 mx.example.test."}}));
    // A name that does not exist still gets its own line, with a status and an error, and does not
    // disturb the result of the name before it.
    const QJsonObject missing = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(missing.value("status").toString(), "not-found");
    EXPECT_EQ(missing.value("error").toString(), "Host nosuch.example.test not found: 3(NXDOMAIN)");
    EXPECT_TRUE(missing.value("records").toArray().isEmpty());
}

TEST(DnsRecordsProgram, TheSettingsFileNamesTheServer) {
    CDnsmasqServer server;
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    QTemporaryDir dir;
    const QString strConfig = dir.filePath(QStringLiteral("lab.ini"));
    QFile file(strConfig);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[DNS]\nServer=" + server.Address().toLatin1() + "\n");
    // Closing writes out what QFile still buffers; the program started next reads the file from
    // disk.
    file.close();
    // No --dns-server here, so the address can only come from the file. The type is given in lower
    // case and still accepted.
    const ProgramResult result =
        Query({"dns", "zone.test", "--type", "soa", "--config", strConfig});
    EXPECT_EQ(result.nExitCode, 0) << result.err.toStdString();
    EXPECT_EQ(Lines(result), "zone.test has SOA record ns1.zone.test. hostmaster.zone.test. "
                             "2026121901 1200 180 1209600 600 (TTL 600)\n"
                             "DNSSEC: not validated\n");
}

TEST(DnsRecordsProgram, FailuresExitWithOne) {
    CDnsmasqServer server;
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    const ProgramResult missing =
        Query({"dns", "nosuch.example.test", "--type", "A", "--dns-server", server.Address()});
    // The message for a missing name is expected on standard output, as part of the transcript,
    // together with exit code 1.
    EXPECT_EQ(missing.nExitCode, 1);
    EXPECT_EQ(Lines(missing),
              "Host nosuch.example.test not found: 3(NXDOMAIN)\nDNSSEC: not validated\n");
    CDnsSilentServer silent;
    const ProgramResult silence =
        Query({"dns", "example.test", "--type", "all", "--dns-server", silent.Address()});
    EXPECT_EQ(silence.nExitCode, 1);
    // With no reply at all there is no DNSSEC line, unlike the missing name above, which did get
    // an answer.
    EXPECT_EQ(Lines(silence), ";; communications error to " + silent.Shown() +
                                  ": timed out\n;; no servers could be reached\n");
}

} // namespace
