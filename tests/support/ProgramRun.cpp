// SPDX-License-Identifier: MIT
#include "support/ProgramRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

// Starts a child program, collects its standard output and error, and reports how it ended.
// RunProgram prepares arguments, environment and descriptors, forks, then loops: it polls both
// streams through Drain, kills the child at the deadline and asks wait4 whether it has gone. The
// loop ends on the child's exit, not on end of stream, so DrainRest then picks up what is still
// buffered. DescriptorOf stands apart and looks at a process through /proc.
extern char** environ;

namespace {

// Reads what is there; false at end of stream (a terminal whose program has gone reports EIO).
bool Drain(int nFd, QByteArray* pOut) {
    char achBuffer[65536];
    const ssize_t n = ::read(nFd, achBuffer, sizeof achBuffer);
    if (n > 0) {
        pOut->append(achBuffer, n);
        return true;
    }
    // An interrupted read has lost nothing, so the stream counts as open and is polled again.
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// Reads whatever is still buffered, without waiting.
void DrainRest(int nFd, QByteArray* pOut) {
    ::fcntl(nFd, F_SETFL, O_NONBLOCK);
    // A descendant of the program may still hold the write end, so a blocking read could wait here
    // long after the program ended.
    char achBuffer[65536];
    ssize_t n;
    while ((n = ::read(nFd, achBuffer, sizeof achBuffer)) > 0)
        pOut->append(achBuffer, n);
}

} // namespace

ProgramResult RunProgram(const QString& strExe, const ProgramRun& run) {
    ProgramResult result;

    // Everything the child needs is made before the fork: after it, only exec.
    std::vector<std::string> vecArgs{QFile::encodeName(strExe).toStdString()};
    for (const QString& strArg : run.astrArgs)
        vecArgs.push_back(strArg.toLocal8Bit().toStdString());
    std::vector<std::string> vecEnv;
    for (char** ppsz = environ; *ppsz != nullptr; ++ppsz) {
        const std::string strEntry(*ppsz);
        const std::string strName = strEntry.substr(0, strEntry.find('='));
        // With HOME=/tmp/x in astrEnv, the inherited HOME entry is left out here and the new one
        // is added below, so the two never stand side by side.
        bool bOverridden = false;
        for (const QString& strSet : run.astrEnv)
            bOverridden = bOverridden || strSet.section('=', 0, 0).toStdString() == strName;
        if (!bOverridden)
            vecEnv.push_back(strEntry);
    }
    for (const QString& strSet : run.astrEnv)
        vecEnv.push_back(strSet.toLocal8Bit().toStdString());
    // These arrays point into the strings of vecArgs and vecEnv, which must not change from here
    // until the exec.
    std::vector<char*> vecArgv, vecEnvp;
    for (std::string& str : vecArgs)
        vecArgv.push_back(str.data());
    vecArgv.push_back(nullptr);
    for (std::string& str : vecEnv)
        vecEnvp.push_back(str.data());
    vecEnvp.push_back(nullptr);

    int anErr[2] = {-1, -1};
    int anOut[2] = {-1, -1};
    if (::pipe2(anErr, O_CLOEXEC) != 0)
        return result;
    int nOutRead = -1;  // the parent's end
    int nOutWrite = -1; // the child's standard output
    if (run.bTerminal) {
        termios tio{};
        cfmakeraw(&tio); // no line discipline between the program's bytes and the test
        if (::openpty(&nOutRead, &nOutWrite, nullptr, &tio, nullptr) != 0)
            return result;
        ::fcntl(nOutRead, F_SETFD, FD_CLOEXEC);
    } else if (!run.strOutFile.isEmpty()) {
        nOutWrite = ::open(QFile::encodeName(run.strOutFile).constData(),
                           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    } else if (::pipe2(anOut, O_CLOEXEC) == 0) {
        nOutRead = anOut[0];
        nOutWrite = anOut[1];
    }
    const int nNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t pid = ::fork();
    if (pid == 0) {
        if (run.bTerminal)
            ::setsid();
        ::dup2(nNull, 0);
        ::dup2(nOutWrite, 1);
        ::dup2(anErr[1], 2);
        // Closed last, since the dup2 calls above would open 0, 1 and 2 again.
        for (int nFd : run.vecClosedFds)
            ::close(nFd);
        ::execve(vecArgv[0], vecArgv.data(), vecEnvp.data());
        ::_exit(127);
    }
    ::close(nNull);
    ::close(nOutWrite);
    ::close(anErr[1]);
    // Runs on the calling thread before the timer starts and before any output is read, so a slow
    // callback delays both.
    if (pid > 0 && run.fnStarted)
        run.fnStarted(pid);
    if (pid < 0) {
        ::close(nOutRead);
        ::close(anErr[0]);
        return result;
    }

    QElapsedTimer timer;
    timer.start();
    bool bOutOpen = nOutRead >= 0;
    bool bErrOpen = true;
    int nStatus = 0;
    bool bExited = false;
    rusage usage{};
    while (!bExited) {
        // poll skips an entry whose descriptor is -1, which is how a finished stream, or output
        // sent to a file, drops out.
        pollfd afd[2] = {{bOutOpen ? nOutRead : -1, POLLIN, 0},
                         {bErrOpen ? anErr[0] : -1, POLLIN, 0}};
        // With a 20000 ms deadline and 19950 ms gone, poll waits at most 50 ms. Longer waits are
        // cut to 100 ms, so an exit that closes no stream is still noticed.
        const qint64 nLeft = run.nDeadlineMs - timer.elapsed();
        if (nLeft <= 0 && !result.bKilled) {
            ::kill(pid, SIGKILL);
            result.bKilled = true;
        }
        ::poll(afd, 2, nLeft > 0 ? static_cast<int>(std::min<qint64>(nLeft, 100)) : 100);
        if (bOutOpen && (afd[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            bOutOpen = Drain(nOutRead, &result.out);
        if (bErrOpen && (afd[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            bErrOpen = Drain(anErr[0], &result.err);
        // A terminal stays open for as long as anyone holds it; the program's end is the end.
        if (::wait4(pid, &nStatus, WNOHANG, &usage) == pid)
            bExited = true;
    }
    // What the program wrote just before it ended.
    if (bOutOpen)
        DrainRest(nOutRead, &result.out);
    if (bErrOpen)
        DrainRest(anErr[0], &result.err);
    if (nOutRead >= 0)
        ::close(nOutRead);
    ::close(anErr[0]);
    // A program ended by a signal, or killed at the deadline, keeps the -1; 127 can mean that
    // execve failed.
    if (WIFEXITED(nStatus) && !result.bKilled)
        result.nExitCode = WEXITSTATUS(nStatus);
    result.nMaxRssKb = usage.ru_maxrss;
    return result;
}

QByteArray DescriptorOf(pid_t pid, int nFd) {
    const std::string strLink = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(nFd);
    char szTarget[4096];
    // readlink adds no terminating zero, so the result is built from the length it returns.
    const ssize_t n = ::readlink(strLink.c_str(), szTarget, sizeof szTarget);
    return n > 0 ? QByteArray(szTarget, n) : QByteArray();
}
