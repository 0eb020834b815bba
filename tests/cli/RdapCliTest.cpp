// SPDX-License-Identifier: MIT
// RDAP from the command line: the console against the loopback HTTPS server (with the bootstrap
// files it serves), the Whois fallback, and the program itself with its exit codes.

#include "CapturedStream.h"
#include "cli/QueryConsole.h"
#include "query/WhoisReferral.h"
#include "rdap/RdapFixtures.h"
#include "store/Profile.h"
#include "support/HttpsServer.h"
#include "support/LoopbackServer.h"
#include "support/ProgramRun.h"
#include "support/WsTestSeam.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the console's rdap command against a local HTTPS server that plays bootstrap source,
// registry and registrar. SetUp registers the routes and writes a profile pointing at them, Run
// executes one command line in this process, and Out and Err then give its text. Each Run replaces
// the captured streams and reads the profile anew, so a test must check one run's output before
// the next, and may change routes or settings in between. The last test starts the real program
// instead, which sees the settings only once they are saved to disk.
class RdapCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // server without a port.
        ASSERT_NE(m_server.Port(), 0);
        // Must be set before the first Serve, which writes this host and port into each fixture.
        // The expected messages use it too.
        m_host = "127.0.0.1:" + QByteArray::number(m_server.Port());
        for (const char* pszFile : {"dns.json", "ipv4.json", "asn.json"})
            Serve(QByteArray("/bootstrap/") + pszFile, pszFile);
        Serve("/example/domain/example.com", "domain-registry.json");
        Serve("/registrar/domain/EXAMPLE.COM", "domain-registrar.json");
        m_pProfile = std::make_unique<CProfile>(m_dir.filePath("wendrel.ini"));
        m_pProfile->WriteProfileString("RDAP", "BootstrapUrl",
                                       m_server.Url("/bootstrap/").toString());
        m_pProfile->WriteProfileString("RDAP", "TrustedCertificates",
                                       TestCertFolder() + "/test-ca.pem");
    }
    void TearDown() override { wstest::Reset(); }

    // Builds the body from the fixture at the time of the call, so m_host must already hold the
    // server's port. An error answer is the same call with another status, such as 500.
    void Serve(const QByteArray& path, const char* pszFixture, int nStatus = 200) {
        HttpRoute route;
        route.nStatus = nStatus;
        route.body = RdapFixture(pszFixture, m_host);
        m_server.SetRoute(path, route);
    }

    // Executes one command line and returns its exit code. The arguments must parse, so tests of
    // the parser's own refusals call ParseCliOptions directly. EXPECT is used because googletest's
    // ASSERT macros cannot return from a function with a result.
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
    QByteArray Url(const char* pszPath) const { return m_server.Url(pszPath).toEncoded(); }

    QTemporaryDir m_dir;
    CHttpsTestServer m_server;
    QByteArray m_host;
    // Declared after m_dir, so it is destroyed before the directory that holds its file.
    std::unique_ptr<CProfile> m_pProfile;
    std::unique_ptr<CapturedStream> m_out;
    std::unique_ptr<CapturedStream> m_err;
};

TEST_F(RdapCliTest, RegistryThenRegistrarUnderTheirHeaders) {
    EXPECT_EQ(Run({"rdap", "example.com"}), CLI_DONE) << Err().toStdString();
    const QByteArray out = Out();
    EXPECT_TRUE(out.startsWith("\n\n<*>  Attempting RDAP LOOKUP (Query=example.com) on server " +
                               Url("/example/domain/example.com") + ", "))
        << out.left(200).toStdString();
    EXPECT_TRUE(out.contains("\n\nObject Class: domain\nHandle: 2336799_DOMAIN_COM-VRSN\n"));
    EXPECT_TRUE(out.contains("<*>  Attempting RDAP LOOKUP (Query=example.com) on server " +
                             Url("/registrar/domain/EXAMPLE.COM") + ", "));
    // With the checks of the start and the middle this fixes the order: the registrar's answer
    // comes last.
    EXPECT_TRUE(out.endsWith("Remark Link: https://registrar.example/policy\n"));
    EXPECT_TRUE(Err().isEmpty()) << Err().toStdString();

    // --no-follow: the registry alone.
    EXPECT_EQ(Run({"rdap", "example.com", "--no-follow"}), CLI_DONE);
    // One header is written for each server asked, so a count of 1 shows that the registrar was
    // not contacted.
    EXPECT_EQ(Out().count("<*>  Attempting"), 1);
    // --json: one object for the query, with each answer's JSON in it as received.
    EXPECT_EQ(Run({"rdap", "example.com", "--json"}), CLI_DONE);
    const QList<QByteArray> lines = Out().split('\n');
    // Splitting "{...}\n" at line ends gives the record and an empty rest, so 2 parts mean exactly
    // one line. ASSERT guards the indexing below.
    ASSERT_EQ(lines.size(), 2) << Out().toStdString();
    EXPECT_TRUE(lines[1].isEmpty());
    const QJsonObject record = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(record["service"].toString(), QStringLiteral("rdap"));
    EXPECT_EQ(record["status"].toString(), QStringLiteral("ok"));
    const QJsonArray answers = record["answers"].toArray();
    ASSERT_EQ(answers.size(), 2);
    for (const QJsonValue& answer : answers)
        EXPECT_EQ(answer["objectClassName"].toString(), QStringLiteral("domain"));
    EXPECT_TRUE(record["reply"].toArray().isEmpty());
    const QByteArray notFound = "No RDAP record for nothere.example.com at " + m_host;
    EXPECT_EQ(Run({"rdap", "nothere.example.com", "--json"}), CLI_FAILED);
    const QJsonObject missing = QJsonDocument::fromJson(Out()).object();
    EXPECT_EQ(missing["status"].toString(), QStringLiteral("not-found"));
    EXPECT_EQ(missing["error"].toString(), QString::fromUtf8(notFound));
    EXPECT_TRUE(missing["answers"].toArray().isEmpty());
    // With --json the message goes both into the record's error field and to standard error, which
    // leaves standard output parseable as JSON.
    EXPECT_EQ(Err(), "wendrel-query: " + notFound + "\n");

    // A server given skips the bootstrap.
    Serve("/direct/autnum/64496", "autnum.json");
    // The lookup path is appended to the given base and the AS prefix dropped: "/direct" and
    // AS64496 ask for /direct/autnum/64496.
    EXPECT_EQ(Run({"rdap", "AS64496", "--server", QString::fromLatin1(Url("/direct"))}), CLI_DONE);
    EXPECT_TRUE(Out().contains("Range: AS64496 - AS64511\n"));
}

TEST_F(RdapCliTest, ExitCodesTellFoundNotFoundRefusedAndTimedOut) {
    EXPECT_EQ(Run({"rdap", "nothere.example.com"}), CLI_FAILED);
    EXPECT_TRUE(Out().endsWith("No RDAP record for nothere.example.com at " + m_host + "\n"));

    // The body of an error answer is still shown to the user, although the run counts as failed.
    Serve("/example/domain/broken.example.com", "error-500.json", 500);
    EXPECT_EQ(Run({"rdap", "broken.example.com"}), CLI_FAILED);
    EXPECT_TRUE(Out().contains("Title: Backend unavailable\n"));

    // These all pass ParseCliOptions, as Run expects, and are refused by the console afterwards.
    // The empty standard output shows that this happens before a lookup header is written.
    for (const QStringList& args :
         {QStringList{"rdap", "two words"}, QStringList{"rdap", "a..b.example"},
          QStringList{"rdap", "example.com", "--server", "ftp://127.0.0.1/"},
          QStringList{"rdap", "x", "--bootstrap", "not a url"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(Run(args), CLI_REFUSED);
        EXPECT_TRUE(Err().startsWith("wendrel-query: ")) << Err().toStdString();
        EXPECT_TRUE(Out().isEmpty());
    }

    HttpRoute silent;
    silent.bNeverAnswer = true;
    m_server.SetRoute("/example/domain/slow.example.com", silent);
    EXPECT_EQ(Run({"rdap", "slow.example.com", "--timeout", "1"}), CLI_TIMED_OUT);
    // Its own limit for the whole exchange, as for any connection: the line says so.
    wstest::SetConnectTimeouts(5000, 400);
    // No --timeout is given here, so the limit of 400 ms set above ends the run, and the message
    // gives it as 0.4 s.
    EXPECT_EQ(Run({"rdap", "slow.example.com"}), CLI_TIMED_OUT);
    EXPECT_TRUE(Out().endsWith("No whole answer from " + m_host + " within 0.4 s\n"))
        << Out().toStdString();
    wstest::Reset();

    // The command line's own checks.
    CCliOptions options;
    QString strError;
    // Run cannot be used for these, since it expects the arguments to parse.
    EXPECT_FALSE(ParseCliOptions({"whois", "x", "--bootstrap", "https://b"}, &options, &strError));
    EXPECT_EQ(strError, "only rdap takes --bootstrap");
    EXPECT_FALSE(ParseCliOptions({"rdap", "x", "--type", "name"}, &options, &strError));
    EXPECT_EQ(strError, "rdap's --type takes entity or nameserver");
    EXPECT_TRUE(ParseCliOptions({"rdap", "x.y-EXTEST", "--type=entity"}, &options, &strError));
}

TEST_F(RdapCliTest, WhoisAnswersWhereRdapHasNoService) {
    CLoopbackServer whois({"domain: EXAMPLE.ZZ\r\n"});
    // Connections meant for the Whois port go to the port the loopback server was given, so the
    // test needs no right to listen on the real one.
    wstest::MapPort(WHOIS_PORT, whois.Port());
    m_pProfile->WriteProfileString("WhoisServers", "DefaultWhoisServer", "127.0.0.1");
    EXPECT_EQ(Run({"rdap", "example.zz"}), CLI_DONE) << Err().toStdString();
    EXPECT_TRUE(Out().contains("\n\nNo RDAP service for example.zz in dns.json\nAsking Whois "
                               "instead.\n\n\n<*>  Attempting WHOIS (Query=example.zz) on server "
                               "127.0.0.1, "))
        << Out().toStdString();
    EXPECT_TRUE(Out().endsWith("domain: EXAMPLE.ZZ\n"));
    EXPECT_EQ(whois.Received(), QByteArray("example.zz\r\n"));

    // The first run fell back without this setting being written, so fallback is the default and 0
    // turns it off.
    m_pProfile->WriteProfileInt("RDAP", "FallbackToWhois", 0);
    EXPECT_EQ(Run({"rdap", "example.zz"}), CLI_FAILED);
    EXPECT_TRUE(Out().endsWith("No RDAP service for example.zz in dns.json\n"));
    // The count runs over the whole test: it stays at 1 from the first run, so the second did not
    // ask Whois.
    EXPECT_EQ(whois.Connections(), 1);
}

TEST_F(RdapCliTest, TheProgramTrustsTheCaItsSettingsNameAndCachesTheBootstrap) {
    // The program is a separate process and reads the file, so changed settings must be saved
    // before each run that depends on them.
    ASSERT_TRUE(m_pProfile->Save(nullptr));
    QTemporaryDir cache;
    auto run = [&](const QStringList& astrArgs) {
        ProgramRun program;
        program.astrArgs = QStringList{"--config", m_pProfile->Path()} + astrArgs;
        // A cache folder of its own starts empty, which the request count below relies on, and
        // keeps the user's cache out of the test.
        program.astrEnv = {"XDG_CACHE_HOME=" + cache.path()};
        return RunProgram(QStringLiteral(WENDREL_QUERY_EXE), program);
    };
    const ProgramResult found = run({"rdap", "example.com", "--no-follow"});
    EXPECT_EQ(found.nExitCode, CLI_DONE) << found.err.toStdString();
    EXPECT_TRUE(found.out.contains("Registrar IANA ID: 376\n"));
    EXPECT_TRUE(QFile::exists(cache.filePath("wendrel/rdap/dns.json")));
    EXPECT_EQ(run({"rdap", "nothere.example.com"}).nExitCode, CLI_FAILED);
    EXPECT_EQ(run({"rdap", "two words"}).nExitCode, CLI_REFUSED);
    // The two domain lookups both need dns.json, yet it was fetched once: the second run took it
    // from the cache folder, as no memory is shared between the processes.
    EXPECT_EQ(m_server.RequestPaths().count("/bootstrap/dns.json"), 1);

    // Without the CA in the settings the server's certificate is refused, by name.
    m_pProfile->WriteProfileString("RDAP", "TrustedCertificates", "");
    ASSERT_TRUE(m_pProfile->Save(nullptr));
    const ProgramResult refused = run({"rdap", "example.com"});
    EXPECT_EQ(refused.nExitCode, CLI_FAILED);
    EXPECT_TRUE(refused.out.contains("The certificate of " + m_host + " is refused: "))
        << refused.out.toStdString();
}

} // namespace
