// SPDX-License-Identifier: MIT
#include "BenchProcess.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long ResidentKb() {
    malloc_trim(0);
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

SChildRun RunChild(const QString& strProgram, const QStringList& astrArgs, bool bCapture) {
    SChildRun run;
    std::vector<QByteArray> args;
    args.push_back(strProgram.toLocal8Bit());
    for (const QString& strArg : astrArgs)
        args.push_back(strArg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int anPipe[2] = {-1, -1};
    if (bCapture && ::pipe2(anPipe, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (bCapture)
        posix_spawn_file_actions_adddup2(&actions, anPipe[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    run.dStarted = MonotonicSeconds();
    pid_t nPid = -1;
    const int nError = posix_spawn(&nPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (bCapture)
        ::close(anPipe[1]);
    if (nError != 0) {
        if (bCapture)
            ::close(anPipe[0]);
        return run;
    }
    if (bCapture) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(anPipe[0], buffer, sizeof buffer)) > 0)
            run.out.append(buffer, n);
        ::close(anPipe[0]);
    }
    int nStatus = 0;
    if (::waitpid(nPid, &nStatus, 0) != nPid)
        return run;
    run.dSeconds = MonotonicSeconds() - run.dStarted;
    run.bOk = WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
    return run;
}
