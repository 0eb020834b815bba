// SPDX-License-Identifier: MIT
// Programs started with some of the standard descriptors closed: /dev/null takes their place,
// so no socket gets the number of standard output or standard error, and wendrel-query reports
// a closed standard output as a write error before it asks any server.

#include "cli/QueryConsole.h"
#include "platform/StandardDescriptors.h"
#include "support/LoopbackServer.h"
#include "support/PrivateNetwork.h"
#include "support/ProgramRun.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// In a child process: closes the descriptors, opens the closed ones again, and says in its exit
// code what it found: bit n set when descriptor n is not /dev/null open the right way, bit 3 when
// standard output is not reported as the test expects.
int ChildFinds(std::initializer_list<int> anClosed, bool bOutClosed) {
    struct stat stNull {};
    if (::stat("/dev/null", &stNull) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int nFd : anClosed)
            ::close(nFd);
        OpenClosedStandardDescriptors();
        int nFound = 0;
        for (int nFd = 0; nFd <= 2; ++nFd) {
            struct stat st {};
            const int nFlags = ::fcntl(nFd, F_GETFL);
            const bool bWasClosed =
                std::find(anClosed.begin(), anClosed.end(), nFd) != anClosed.end();
            if (!bWasClosed)
                continue;
            const int nMode = nFd == 0 ? O_RDONLY : O_WRONLY;
            if (::fstat(nFd, &st) != 0 || st.st_rdev != stNull.st_rdev || !S_ISCHR(st.st_mode) ||
                (nFlags & O_ACCMODE) != nMode)
                nFound |= 1 << nFd;
        }
        if (IsStandardOutputWritable() == bOutClosed)
            nFound |= 8;
        ::_exit(nFound);
    }
    int nStatus = 0;
    if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus))
        return -1;
    return WEXITSTATUS(nStatus);
}

TEST(ClosedDescriptorsTest, EachClosedOneIsDevNullAfterwards) {
    EXPECT_EQ(ChildFinds({}, false), 0);
    EXPECT_EQ(ChildFinds({1}, true), 0);
    EXPECT_EQ(ChildFinds({2}, false), 0);
    EXPECT_EQ(ChildFinds({0, 2}, false), 0);
    EXPECT_EQ(ChildFinds({0, 1, 2}, true), 0);
}

class ClosedDescriptorsProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Finger goes to its own port, so the server must sit on it: in a network of its own.
        m_pNetwork = std::make_unique<CPrivateNetwork>(CPrivateNetwork::Settings{});
        if (!m_pNetwork->IsReady())
            GTEST_SKIP() << m_pNetwork->Reason();
        ASSERT_TRUE(m_config.isValid());
    }
    ProgramResult Run(const QStringList& astrArgs, std::vector<int> vecClosed) {
        ProgramRun run;
        run.astrArgs = astrArgs;
        run.astrEnv = {"XDG_CONFIG_HOME=" + m_config.path(), "LC_ALL=C.UTF-8"};
        run.vecClosedFds = std::move(vecClosed);
        return RunProgram(QStringLiteral(WENDREL_QUERY_EXE), run);
    }

    std::unique_ptr<CPrivateNetwork> m_pNetwork;
    QTemporaryDir m_config;
};

TEST_F(ClosedDescriptorsProgramTest, AClosedStandardOutputIsAWriteErrorBeforeAnyConnection) {
    CLoopbackServer::Script script;
    script.reply = "Plan: none\r\n";
    script.fixedPort = 79;
    CLoopbackServer server(script);
    ASSERT_NE(server.Port(), 0);
    struct SCase {
        QStringList astrArgs;
        std::vector<int> vecClosed;
    };
    const QStringList astrFinger{"finger", "alice", "--server", "127.0.0.1", "--timeout", "5"};
    const SCase aCases[] = {
        {astrFinger, {1}},
        // The event loop's descriptor takes 0 and the socket would be next in line for 1.
        {astrFinger, {0, 1}},
        {{"--version"}, {1}},
        {{"--help"}, {0, 1, 2}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.astrArgs.join(' ').toStdString() + " " + std::to_string(c.vecClosed.size()));
        const ProgramResult result = Run(c.astrArgs, c.vecClosed);
        EXPECT_EQ(result.nExitCode, CLI_FAILED);
        // With standard error closed too the message goes to /dev/null.
        if (c.vecClosed.back() != 2) {
            EXPECT_EQ(result.err.toStdString(),
                      "wendrel-query: cannot write to standard output: Bad file descriptor\n");
        }
        EXPECT_EQ(server.Connections(), 0);
    }
}

TEST_F(ClosedDescriptorsProgramTest, AClosedStandardErrorIsNoSocketWhileTheQueryRuns) {
    CLoopbackServer::Script script;
    script.acceptOnly = true;
    script.fixedPort = 79;
    CLoopbackServer server(script);
    ASSERT_NE(server.Port(), 0);
    // Standard input closed too, so that the event loop's descriptor takes 0 and the socket
    // would be next in line for 2.
    std::atomic<pid_t> pid{0};
    QByteArray baIn, baErr;
    std::thread observer([&] {
        QDeadlineTimer deadline(10000);
        while ((pid == 0 || server.Connections() == 0) && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        baIn = DescriptorOf(pid, 0);
        baErr = DescriptorOf(pid, 2);
    });
    ProgramRun run;
    run.astrArgs = {"finger", "alice", "--server", "127.0.0.1", "--timeout", "2"};
    run.astrEnv = {"XDG_CONFIG_HOME=" + m_config.path(), "LC_ALL=C.UTF-8"};
    run.vecClosedFds = {0, 2};
    run.fnStarted = [&pid](pid_t started) { pid = started; };
    const ProgramResult result = RunProgram(QStringLiteral(WENDREL_QUERY_EXE), run);
    observer.join();
    EXPECT_EQ(result.nExitCode, CLI_TIMED_OUT);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(baIn.toStdString(), "/dev/null");
    EXPECT_EQ(baErr.toStdString(), "/dev/null");
    // The timeout's message went to standard error, not to the server.
    EXPECT_EQ(server.Received(), "alice\r\n");
}

} // namespace
