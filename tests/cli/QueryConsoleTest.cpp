// SPDX-License-Identifier: MIT
// The front end end to end: the console against loopback servers in this process, and the
// program itself as a user runs it.

#include "cli/QueryConsole.h"
#include "CapturedStream.h"
#include "query/WhoisReferral.h"
#include "store/Profile.h"
#include "support/LoopbackServer.h"
#include "support/PrivateNetwork.h"
#include "support/ProgramRun.h"
#include "support/WaitFor.h"
#include "support/WsTestSeam.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks the query front end at two levels: QueryConsoleTest runs CQueryConsole in this process
// with its streams captured, and the QueryProgram tests start the wendrel-query executable. In the
// first kind a test maps a service to a loopback server with wstest, calls Run and looks at the
// exit code, the captured text and what the server received. Those mappings do not reach a child
// process, so the program tests that need a server bind the real finger port and skip where they
// cannot.
class QueryConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { wstest::Reset(); }
    void TearDown() override { wstest::Reset(); }

    // bTerminal: standard output is taken for a terminal.
    int Run(const QStringList& astrArgs, const CProfile* pProfile = nullptr,
            bool bTerminal = false) {
        CCliOptions options;
        QString strError;
        EXPECT_TRUE(ParseCliOptions(astrArgs, &options, &strError)) << strError.toStdString();
        CQueryConsole console(options, m_out.File(), m_err.File(), bTerminal);
        if (pProfile != nullptr)
            console.LoadDefaults(*pProfile);
        return console.Run();
    }

    // Kept for the whole test, so the text of a second Run follows that of the first; tests with
    // several runs therefore look at the end of the text or for a part of it.
    CapturedStream m_out;
    CapturedStream m_err;
};

// %1 is filled in as part of the pattern, so dots in an address must come escaped. The rest
// matches the date: in Sat Dec 19 01:49:00 2026 the day name is matched by itself, and Dec 19
// 01:49:00 2026 is the 20 characters.
const char* const HEADER = "^\n\n<\\*>  Attempting FINGER to %1, [A-Z][a-z]{2} .{20}\n\n";

TEST_F(QueryConsoleTest, WritesTheTranscriptWithLfLineEnds) {
    CLoopbackServer server({"Login: alice\r\n\x1b[1mbold\x1b[0m\r\nPlan:\r\n  none"});
    wstest::MapService("finger", server.Port());
    EXPECT_EQ(Run({"finger", "alice", "--server", "127.0.0.1"}), CLI_DONE);
    EXPECT_EQ(server.Received(), QByteArray("alice\r\n"));
    const QByteArray out = m_out.Text();
    const QRegularExpression header(QString::fromLatin1(HEADER).arg("alice@127\\.0\\.0\\.1"));
    EXPECT_TRUE(header.match(QString::fromLatin1(out)).hasMatch()) << out.toStdString();
    // Not a terminal: the bytes pass as sent, only the line ends change.
    EXPECT_TRUE(out.endsWith("\n\nLogin: alice\n\x1b[1mbold\x1b[0m\nPlan:\n  none\n"));
    EXPECT_TRUE(m_err.Text().isEmpty());
}

TEST_F(QueryConsoleTest, RawKeepsTheTranscriptBytes) {
    CLoopbackServer server({"one\r\ntwo\n"});
    wstest::MapService("finger", server.Port());
    EXPECT_EQ(Run({"finger", "--raw", "--server", "127.0.0.1"}), CLI_DONE);
    EXPECT_EQ(server.Received(), QByteArray("\r\n"));
    // --raw keeps the transcript's bytes, not the server's: the lone LF after two is already CR LF
    // in the transcript.
    EXPECT_TRUE(m_out.Text().endsWith("\r\n\r\none\r\ntwo\r\n"));
}

TEST_F(QueryConsoleTest, ExitCodesTellHowTheQueryEnded) {
    {
        SCOPED_TRACE("refused input");
        EXPECT_EQ(Run({"finger", QString(98, 'u'), "--server", "127.0.0.1"}), CLI_REFUSED);
        EXPECT_TRUE(m_err.Text().contains("User name is too long"));
    }
    {
        SCOPED_TRACE("refused connection");
        wstest::MapService("finger", ClosedLoopbackPort());
        EXPECT_EQ(Run({"finger", "--server", "127.0.0.1"}), CLI_FAILED);
        EXPECT_TRUE(m_err.Text().contains("WinSock error 10061: Connection refused"));
    }
    {
        SCOPED_TRACE("silent server");
        CLoopbackServer::Script script;
        // The server takes the connection and sends nothing, so the one-second timeout ends the
        // query, and the transcript closes with the cancel line.
        script.acceptOnly = true;
        CLoopbackServer server(script);
        wstest::MapService("finger", server.Port());
        EXPECT_EQ(Run({"finger", "--server", "127.0.0.1", "--timeout", "1"}), CLI_TIMED_OUT);
        EXPECT_TRUE(m_out.Text().endsWith("<*>  Finger query cancelled.\n\n"));
    }
}

TEST_F(QueryConsoleTest, ServerComesFromTheProfileWhenNotGiven) {
    QTemporaryDir dir;
    CProfile profile(dir.filePath("wendrel.ini"));
    // Entries gives the number of hosts and the key 0 the first of them, which serves when
    // --server is missing.
    profile.WriteProfileInt("Hosts", "Entries", 1);
    profile.WriteProfileString("Hosts", "0", "127.0.0.1");
    CLoopbackServer server({"from the profile\r\n"});
    wstest::MapService("finger", server.Port());
    EXPECT_EQ(Run({"finger"}, &profile), CLI_DONE);
    EXPECT_TRUE(m_out.Text().endsWith("from the profile\n"));

    CProfile empty(dir.filePath("none.ini"));
    EXPECT_EQ(Run({"finger"}, &empty), CLI_REFUSED);
    EXPECT_TRUE(m_err.Text().contains("You must enter a host name or IP address"));
}

// A name server answers a reverse lookup with a name that ends in U+202E, which would draw the
// rest of the line, the address too, reversed: a terminal is shown its mark, a pipe gets every
// byte as received.
TEST_F(QueryConsoleTest, ACharacterThatWouldReverseTheLineIsNamedOnATerminalOnly) {
    // \xd8\xa7 is an Arabic letter and passes in both runs; the three bytes after it are U+202E,
    // which becomes <U+202E> on the terminal.
    wstest::MapAddress("127.0.0.65", "\xd8\xa7\xe2\x80\xae.test");
    EXPECT_EQ(Run({"dns", "127.0.0.65"}, nullptr, true), CLI_DONE);
    EXPECT_TRUE(m_out.Text().endsWith("\n\nHost \xd8\xa7<U+202E>.test has IP address 127.0.0.65\n"))
        << m_out.Text().toStdString();
    // The second run's output follows the first's; --raw adds no line end.
    EXPECT_EQ(Run({"dns", "127.0.0.65", "--raw"}), CLI_DONE);
    EXPECT_TRUE(
        m_out.Text().endsWith("\r\n\r\nHost \xd8\xa7\xe2\x80\xae.test has IP address 127.0.0.65"))
        << m_out.Text().toStdString();
}

TEST_F(QueryConsoleTest, OutputThatCannotBeWrittenStopsTheQueryAndFails) {
    CLoopbackServer::Script script;
    // More than stdio holds in its buffer, so a write fails while the query is still running and
    // not just at a final flush.
    script.reply = QByteArray(200000, 'x');
    script.closeAfterReply = false; // only the client can end it
    CLoopbackServer server(script);
    wstest::MapService("finger", server.Port());
    // /dev/full opens like a file and fails a write with ENOSPC, the source of No space left on
    // device in the message.
    std::FILE* pFull = std::fopen("/dev/full", "w");
    ASSERT_NE(pFull, nullptr);
    CCliOptions options;
    QString strError;
    // The timeout is a backstop: reaching it would give CLI_TIMED_OUT and not the CLI_FAILED
    // expected below.
    ASSERT_TRUE(ParseCliOptions({"finger", "--server", "127.0.0.1", "--timeout", "20"}, &options,
                                &strError));
    int nExit = -1;
    {
        // The block destroys the console before fclose, so it does not outlive the stream it
        // writes to.
        CQueryConsole console(options, pFull, m_err.File(), false);
        nExit = console.Run();
    }
    std::fclose(pFull);
    EXPECT_EQ(nExit, CLI_FAILED);
    EXPECT_EQ(m_err.Text(),
              QByteArray("wendrel-query: cannot write to standard output: No space left on "
                         "device\n"));
    // The server learns of the closed connection some time after the client has closed it, so the
    // test waits for it.
    EXPECT_TRUE(WaitFor([&] { return server.ClientClosed(); })) << "the query was cancelled";
}

TEST_F(QueryConsoleTest, ALineBreakInAQueryOrHostIsRefusedBeforeAnythingIsSent) {
    struct SCase {
        QStringList astrArgs;
        const char* pszMessage;
    };
    // The cases cover CR, LF and the pair, in the query and in the server address, over all five
    // services.
    const SCase aCases[] = {
        {{"whois", "foo\r\nQUIT", "--server", "127.0.0.1"},
         "Whois query contains a line break or NUL character"},
        {{"whois", "foo", "--server", "127.0.0.1\nx"},
         "Server address contains a line break or NUL character"},
        {{"finger", "a\nb", "--server", "127.0.0.1"},
         "User name contains a line break or NUL character"},
        {{"ph", "smith\r\nquit", "--server", "127.0.0.1", "--type", "command"},
         "Ph query contains a line break or NUL character"},
        {{"dns", "local\nhost"}, "Host name or IP address contains a line break or NUL character"},
        {{"ping", "127.0.0.1\rx"},
         "Host name or IP address contains a line break or NUL character"},
    };
    // One server stands behind the finger, Ph and whois ports, so a connection made for any of
    // them shows in its count.
    CLoopbackServer server({"never sent\r\n"});
    wstest::MapService("finger", server.Port());
    wstest::MapService("csnet-ns", server.Port());
    wstest::MapPort(WHOIS_PORT, server.Port());
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszMessage);
        CapturedStream out;
        CapturedStream err;
        CCliOptions options;
        QString strError;
        ASSERT_TRUE(ParseCliOptions(c.astrArgs, &options, &strError)) << strError.toStdString();
        int nExit = -1;
        {
            CQueryConsole console(options, out.File(), err.File(), false);
            nExit = console.Run();
        }
        EXPECT_EQ(nExit, CLI_REFUSED);
        EXPECT_EQ(err.Text(), "wendrel-query: " + QByteArray(c.pszMessage) + "\n");
        EXPECT_FALSE(out.Text().contains("Attempting")) << out.Text().toStdString();
    }
    // Lets events still waiting in this process be handled first, so that a connection made after
    // all would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.Connections(), 0);
}

TEST(QueryProgram, HelpThatCannotBeWrittenFails) {
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(WENDREL_QUERY_EXE), {"--help"});
    ASSERT_TRUE(process.waitForFinished(20000));
    // A failed write has to show in the exit code, or a script would take the missing text for
    // success.
    EXPECT_EQ(process.exitCode(), CLI_FAILED);
    EXPECT_TRUE(process.readAllStandardError().contains("No space left on device"));
}

TEST(QueryProgram, ATerminalGetsC1ControlsEscapedInEveryLocale) {
    // The child process does not see the wstest mappings, so the server must sit on port 79
    // itself, here inside a private network.
    CPrivateNetwork network({});
    if (!network.IsReady())
        GTEST_SKIP() << network.Reason();
    CLoopbackServer::Script script;
    // A lone \x9b, the encoded U+009B, the letter \xc3\xa9 and a lone \xe9. In the C locale
    // \xc2\x9b is two characters, so \xc2 passes and \x9b is escaped; in UTF-8 it is one control
    // and gives one M-^[. The lone \xe9 passes in C and becomes M-i in UTF-8, since 0xE9 less 0x80
    // is 0x69, the letter i.
    script.reply = "\x9b]0;pwn\x07 \xc2\x9b"
                   "31m caf\xc3\xa9 \xe9\r\n";
    script.fixedPort = 79;
    CLoopbackServer server(script);
    ASSERT_EQ(server.Port(), 79);
    QTemporaryDir config;
    struct SCase {
        const char* pszLocale;
        QByteArray expectedEnd;
    };
    const SCase aCases[] = {
        // Not UTF-8: every byte 0x80 to 0x9F is a C1 control; the rest of the upper half passes.
        {"C", "\n\nM-^[]0;pwn^G \xc2M-^[31m caf\xc3\xa9 \xe9\n"},
        // UTF-8: the encoded C1 control and each byte of the invalid ones are escaped.
        {"C.UTF-8", "\n\nM-^[]0;pwn^G M-^[31m caf\xc3\xa9 M-i\n"},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszLocale);
        ProgramRun run;
        run.astrArgs = QStringList{"finger", "--server", "127.0.0.1"};
        run.astrEnv =
            QStringList{"XDG_CONFIG_HOME=" + config.path(), QStringLiteral("LC_ALL=") + c.pszLocale,
                        QStringLiteral("LANG=") + c.pszLocale};
        run.bTerminal = true;
        const ProgramResult result = RunProgram(QStringLiteral(WENDREL_QUERY_EXE), run);
        EXPECT_EQ(result.nExitCode, CLI_DONE) << result.err.toStdString();
        EXPECT_TRUE(result.out.endsWith(c.expectedEnd)) << result.out.toStdString();
    }
}

TEST(QueryProgram, WrongCommandLinesExitWithTwo) {
    // No service, an unknown service, an unknown option, and an interval that is turned down.
    for (const QStringList& astrArgs :
         {QStringList{}, QStringList{"nosuch"}, QStringList{"finger", "--bogus"},
          QStringList{"ping", "127.0.0.1", "--interval", "0.1"}}) {
        QProcess process;
        process.start(QStringLiteral(WENDREL_QUERY_EXE), astrArgs);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), CLI_REFUSED);
        EXPECT_TRUE(process.readAllStandardError().contains("usage:"));
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}

TEST(QueryProgram, VersionPrintsTheProjectsVersion) {
    ProgramRun run;
    run.astrArgs = QStringList{"--version"};
    const ProgramResult result = RunProgram(QStringLiteral(WENDREL_QUERY_EXE), run);
    EXPECT_EQ(result.nExitCode, CLI_DONE);
    EXPECT_TRUE(
        QRegularExpression("^wendrel-query \\(The Wendrel/32\\) [0-9]+\\.[0-9]+\\.[0-9]+\n$")
            .match(QString::fromLatin1(result.out))
            .hasMatch())
        << result.out.toStdString();
    EXPECT_TRUE(result.err.isEmpty());
}

TEST(QueryProgram, ConfigNamesTheSettingsFileReadInsteadOfTheUsualOne) {
    // The usual file names the echo library that works, the named one a library that is not
    // there: which one was read shows in how the ping ends, before any echo is sent.
    QTemporaryDir config;
    // The usual settings file is wendrel/wendrel.ini below XDG_CONFIG_HOME, so its directory has
    // to exist first.
    QDir().mkpath(config.filePath("wendrel"));
    const QByteArray usual = "[Ping]\nIcmpLibrary=" WENDREL_ICMP_LIBRARY "\n";
    QFile usualFile(config.filePath("wendrel/wendrel.ini"));
    ASSERT_TRUE(usualFile.open(QIODevice::WriteOnly) && usualFile.write(usual) == usual.size());
    usualFile.close();
    // The comment line helps to show a file that was read and then written back: the bytes are
    // compared after the runs, and the modification time as well.
    const QByteArray named = "; kept as it is\n[Ping]\nIcmpLibrary=/nonexistent/libnone.so\n";
    const QString strNamed = config.filePath("other settings.ini");
    QFile namedFile(strNamed);
    ASSERT_TRUE(namedFile.open(QIODevice::WriteOnly) && namedFile.write(named) == named.size());
    namedFile.close();
    const QDateTime modified = QFileInfo(strNamed).lastModified();

    // Both spellings are tried: the value as an argument of its own after the service, and joined
    // with = before it. The space in the file's name has to survive in both.
    for (const QStringList& astrArgs : {QStringList{"ping", "127.0.0.1", "--config", strNamed},
                                        QStringList{"--config=" + strNamed, "ping", "127.0.0.1"}}) {
        SCOPED_TRACE(astrArgs.join(' ').toStdString());
        ProgramRun run;
        run.astrArgs = astrArgs;
        run.astrEnv = QStringList{"XDG_CONFIG_HOME=" + config.path()};
        const ProgramResult result = RunProgram(QStringLiteral(WENDREL_QUERY_EXE), run);
        EXPECT_EQ(result.nExitCode, CLI_FAILED);
        EXPECT_TRUE(result.err.contains("Unable to locate ICMP.DLL")) << result.err.toStdString();
    }
    QFile reread(strNamed);
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), named);
    EXPECT_EQ(QFileInfo(strNamed).lastModified(), modified);

    // A file that is not there is a mistake on the command line, not an empty profile.
    ProgramRun missing;
    missing.astrArgs = QStringList{"dns", "localhost", "--config", config.filePath("none.ini")};
    const ProgramResult result = RunProgram(QStringLiteral(WENDREL_QUERY_EXE), missing);
    EXPECT_EQ(result.nExitCode, CLI_REFUSED);
    EXPECT_EQ(result.err, "wendrel-query: settings file " +
                              QFile::encodeName(config.filePath("none.ini")) + " not found\n");
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_FALSE(QFile::exists(config.filePath("none.ini")));
}

TEST(QueryProgram, PrintsExactlyWhatAFingerServerOnPort79Sent) {
    // The program dials the real finger port; that needs the right to bind it.
    CLoopbackServer::Script script;
    // 14 to 17 bytes a line, 49890 in all: long enough that a read may cut the reply at an odd
    // place, between CR and LF or inside the three-byte euro sign.
    QByteArray reply;
    for (int i = 0; i < 3000; ++i)
        reply.append("line ").append(QByteArray::number(i)).append(" \xe2\x82\xac\t|\r\n");
    script.reply = reply;
    script.fixedPort = 79;
    CLoopbackServer server(script);
    if (server.Port() != 79)
        GTEST_SKIP() << "port 79 cannot be bound here (needs root)";
    QTemporaryDir config;
    QProcess process;
    // Starts from the whole system environment, since setProcessEnvironment replaces the child's
    // environment rather than adding to it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(WENDREL_QUERY_EXE),
                  {"finger", "--raw", "alice", "--server", "127.0.0.1"});
    // waitForFinished also collects the child's output, so a reply this long does not leave the
    // child blocked on a full pipe.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), CLI_DONE);
    EXPECT_EQ(server.Received(), QByteArray("alice\r\n"));
    const QByteArray out = process.readAllStandardOutput();
    // The header with its date comes first; after the blank line the output must be the reply byte
    // for byte. A failure shows the last 200 bytes only.
    EXPECT_TRUE(out.endsWith("\r\n\r\n" + reply)) << out.right(200).toStdString();
    EXPECT_TRUE(config.isValid());
    EXPECT_FALSE(QFile::exists(config.filePath("wendrel/wendrel.ini")));
}

} // namespace
