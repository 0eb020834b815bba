// SPDX-License-Identifier: MIT
// wendrel-query, run as a user runs it, against servers that misbehave, in a network of its own
// so that the servers can sit on the real ports: every byte received is written (NULs aside),
// --timeout ends what does not end by itself, a terminal gets no control byte, and an endless
// reply runs in flat memory.

#include "cli/QueryConsole.h"
#include "support/HostileServer.h"
#include "support/PrivateNetwork.h"
#include "support/ProgramRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Step = CHostileServer::Step;

// Starts the wendrel-query program as a child process against a scripted CHostileServer on the
// service's real port, inside a private network, and judges its exit code, output and peak memory.
// An SCliCase joins a command line, a server script and the expected ending; the first test puts
// the port into the script, starts the server, launches the program through Run and compares the
// result. The second test sets the memory used for an endless reply against that for a single
// line.
struct SCliCase {
    const char* pszName;
    QStringList astrArgs;
    int nPort;
    CHostileServer::Script script;
    int nExitCode;
    QByteArray outEnd; // standard output ends with this
    const char* pszErr = nullptr;
    bool bTerminal = false;
};

// Both control-byte cases send these same bytes, so what differs in their output comes from the
// pipe or the terminal alone.
const QByteArray CONTROLS = hostile::ControlBytes();

class MisbehavingServerCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pNetwork = std::make_unique<CPrivateNetwork>(CPrivateNetwork::Settings{});
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so no test tries to
        // bind port 43, 79 or 105 without the network.
        if (!m_pNetwork->IsReady())
            GTEST_SKIP() << m_pNetwork->Reason();
        ASSERT_TRUE(m_config.isValid());
    }
    ProgramResult Run(const QStringList& astrArgs, bool bTerminal,
                      const QString& strOutFile = QString()) {
        ProgramRun run;
        run.astrArgs = astrArgs;
        // Under AddressSanitizer freed memory is held back for a while; that is not the
        // program's.
        QString strAsan = qEnvironmentVariable("ASAN_OPTIONS");
        // The colon is added only when options are already set: detect_leaks=0 becomes
        // detect_leaks=0:quarantine_size_mb=0, and an empty value gets no leading colon.
        strAsan += QStringLiteral("%1quarantine_size_mb=0").arg(strAsan.isEmpty() ? "" : ":");
        // A configuration directory of its own keeps the user's settings out; the locale is fixed
        // because the escaped text expected on a terminal depends on it.
        run.astrEnv = {"XDG_CONFIG_HOME=" + m_config.path(), "LC_ALL=C.UTF-8",
                       "ASAN_OPTIONS=" + strAsan};
        run.bTerminal = bTerminal;
        run.strOutFile = strOutFile;
        return RunProgram(QStringLiteral(WENDREL_QUERY_EXE), run);
    }

    std::unique_ptr<CPrivateNetwork> m_pNetwork;
    QTemporaryDir m_config;
};

TEST_F(MisbehavingServerCliTest, WhatArrivesIsWrittenAndWhatDoesNotEndTimesOut) {
    const QStringList finger{"finger", "alice", "--server", "127.0.0.1", "--timeout", "1"};
    const QStringList whois{"whois", "example", "--server", "127.0.0.1", "--timeout", "1"};
    const QStringList ph{"ph", "smith", "--server", "127.0.0.1", "--timeout", "1"};
    // In the terminal case a stray high byte is shown as M- and the byte less 0x80: 0xFE gives
    // M-~, and 0xFF leaves 0x7F, so M-^?. The pair \xc2\x9b is one encoded control and gives one
    // M-^[. In the last Ph case the malformed lines do not end the query; 200:Ok. does, and the
    // line after it is not written.
    const SCliCase aCases[] = {
        {"idles after the request",
         finger,
         79,
         {true, {}},
         CLI_TIMED_OUT,
         "<*>  Finger query cancelled.\n\n",
         "no answer within 1 seconds"},
        {"drips a byte at a time",
         whois,
         43,
         {true, {{Step::Drip, "Domain: example\r\nStatus: ok\r\n", 2}, {Step::Close, {}}}},
         CLI_DONE,
         "\n\nDomain: example\nStatus: ok\n"},
        {"sends no line end",
         finger,
         79,
         {true, {{Step::Send, "no line end"}, {Step::Close, {}}}},
         CLI_DONE,
         "\n\nno line end\n"},
        {"sends controls into a pipe",
         finger,
         79,
         {true, {{Step::Send, CONTROLS}, {Step::Close, {}}}},
         CLI_DONE,
         "\n\nnulinside\n\xff\xfe invalid \xc3\n\x1b[2J\x1b]0;title\x07\x9b"
         "31m \xc2\x9b"
         "0m\n"},
        {"sends controls onto a terminal",
         finger,
         79,
         {true, {{Step::Send, CONTROLS}, {Step::Close, {}}}},
         CLI_DONE,
         "\n\nnulinside\nM-^?M-~ invalid M-C\n^[[2J^[]0;title^GM-^[31m M-^[0m\n",
         nullptr,
         true},
        {"resets in the middle of a reply",
         whois,
         43,
         {true,
          {{Step::Send, "first line\r\nsecond li"}, {Step::Pause, {}, 50}, {Step::Reset, {}}}},
         CLI_FAILED,
         "\n\nfirst line\nsecond li\n",
         "Connection reset by peer"},
        {"closes before the request", finger, 79, {false, {{Step::Close, {}}}}, CLI_DONE, "\n\n"},
        {"closes right after the request",
         whois,
         43,
         {true, {{Step::Close, {}}}},
         CLI_DONE,
         "\n\n"},
        {"Ph: never sends the final line",
         ph,
         105,
         {true, {{Step::Send, "-200:1:    name: Smith\r\n"}}},
         CLI_TIMED_OUT,
         "-200:1:    name: Smith\n<*>  Ph query cancelled.\n\n",
         "no answer within 1 seconds"},
        {"Ph: malformed lines before the final one",
         ph,
         105,
         {true, {{Step::Send, "ok\r\n-\r\n1\r\n-5xx\r\n200:Ok.\r\n-after the end\r\n"}}},
         CLI_DONE,
         "\n\nok\n-\n1\n-5xx\n200:Ok.\n"},
    };
    for (const SCliCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        // The case is const, so the port goes into a copy. The server lives for one turn of the
        // loop and gives its port back before the next case, which may need the same one.
        CHostileServer::Script script = c.script;
        script.nFixedPort = c.nPort;
        CHostileServer server(script);
        ASSERT_EQ(server.Port(), c.nPort);
        const ProgramResult result = Run(c.astrArgs, c.bTerminal);
        EXPECT_FALSE(result.bKilled) << "it ended by itself";
        EXPECT_EQ(result.nExitCode, c.nExitCode) << result.err.toStdString();
        EXPECT_TRUE(result.out.endsWith(c.outEnd)) << result.out.toStdString();
        if (c.pszErr != nullptr) {
            EXPECT_TRUE(result.err.contains(c.pszErr)) << result.err.toStdString();
        }
        if (c.bTerminal) {
            // Stricter than UTF-8 text needs, since 0x80 to 0x9F also occur inside valid
            // sequences; the output expected here is plain ASCII. unsigned char keeps high bytes
            // from comparing as negative.
            for (unsigned char ch : result.out)
                EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7F && (ch < 0x80 || ch > 0x9F)))
                    << int(ch);
        }
    }
}

TEST_F(MisbehavingServerCliTest, AnEndlessReplyRunsInFlatMemoryUntilTheTimeout) {
    const QByteArray line = hostile::FloodLine();
    const QStringList whois{"whois", "example", "--server", "127.0.0.1", "--timeout", "2"};
    // The yardstick: the same program with a reply of one line.
    long nOneLineKb = 0;
    {
        // The block ends this server's life, which frees port 43 for the flooding one.
        CHostileServer server({true, {{Step::Send, line}, {Step::Close, {}}}, 43});
        ASSERT_EQ(server.Port(), 43);
        const ProgramResult result = Run(whois, false, "/dev/null");
        EXPECT_EQ(result.nExitCode, CLI_DONE) << result.err.toStdString();
        nOneLineKb = result.nMaxRssKb;
    }
    CHostileServer server({true, {{Step::Flood, line.repeated(64)}}, 43});
    ASSERT_EQ(server.Port(), 43);
    const ProgramResult result = Run(whois, false, "/dev/null");
    EXPECT_EQ(result.nExitCode, CLI_TIMED_OUT) << result.err.toStdString();
    RecordProperty("peak_kb_one_line", static_cast<int>(nOneLineKb));
    RecordProperty("peak_kb_flood", static_cast<int>(result.nMaxRssKb));
    RecordProperty("flood_mb_sent", static_cast<int>(server.BytesSent() >> 20));
    // Far more came than the program holds at its peak.
    EXPECT_GT(server.BytesSent(), 64 * 1024 * 1024);
    // Both sides are in kB. The flood may cost 32 MB more than one line while over 64 MB were
    // sent, so a program that kept the reply would go past the limit.
    EXPECT_LT(result.nMaxRssKb, nOneLineKb + 32 * 1024)
        << "peak " << result.nMaxRssKb << " kB for " << server.BytesSent() << " bytes, "
        << nOneLineKb << " kB for one line";
}

} // namespace
