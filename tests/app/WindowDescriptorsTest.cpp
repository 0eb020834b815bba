// SPDX-License-Identifier: MIT
// The window program started with standard descriptors closed: /dev/null takes their place before
// Qt opens anything, and a closed standard output is a write error for --version.

#include "support/ProgramRun.h"

#include <QDeadlineTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(WindowDescriptorsTest, ClosedOnesAreDevNullWhileTheWindowRuns) {
    std::atomic<pid_t> pid{0};
    QByteArray baIn, baOut, baErr;
    std::thread observer([&] {
        QDeadlineTimer deadline(15000);
        while (pid == 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Until the program fills them, whether at its start or when Qt opens its own.
        while ((DescriptorOf(pid, 0).isEmpty() || DescriptorOf(pid, 2).isEmpty()) &&
               !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Qt's own descriptors are open once its event loop has its wake-up descriptor: that is
        // what took a closed 0 or 2 before.
        // Only once the child runs the program: before exec it holds the test's own descriptors.
        const auto hasWakeUp = [&] {
            char szExe[4096];
            const std::string strExe = "/proc/" + std::to_string(pid) + "/exe";
            const ssize_t nExe = ::readlink(strExe.c_str(), szExe, sizeof szExe);
            if (nExe <= 0 || !QByteArray(szExe, nExe).endsWith("/wendrel"))
                return false;
            for (int nFd = 3; nFd < 64; ++nFd) {
                if (DescriptorOf(pid, nFd).startsWith("anon_inode:[eventfd]"))
                    return true;
            }
            return false;
        };
        while (!hasWakeUp() && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        baIn = DescriptorOf(pid, 0);
        baOut = DescriptorOf(pid, 1);
        baErr = DescriptorOf(pid, 2);
        ::kill(pid, SIGKILL);
    });
    ProgramRun run;
    run.astrEnv = {"QT_QPA_PLATFORM=offscreen"};
    run.vecClosedFds = {0, 2};
    run.fnStarted = [&pid](pid_t started) { pid = started; };
    const ProgramResult result = RunProgram(QStringLiteral(WENDREL_EXE), run);
    observer.join();
    EXPECT_TRUE(result.bKilled || result.nExitCode == -1);
    EXPECT_EQ(baIn.toStdString(), "/dev/null");
    EXPECT_TRUE(baOut.startsWith("pipe:")) << baOut.toStdString();
    EXPECT_EQ(baErr.toStdString(), "/dev/null");
}

TEST(WindowDescriptorsTest, VersionIntoAClosedStandardOutputIsAWriteError) {
    ProgramRun run;
    run.astrArgs = {"--version"};
    run.vecClosedFds = {1};
    const ProgramResult result = RunProgram(QStringLiteral(WENDREL_EXE), run);
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.err.toStdString(),
              "wendrel: cannot write to standard output: Bad file descriptor\n");
}

} // namespace
