// SPDX-License-Identifier: MIT
#pragma once
// Runs a program of the build as a user would: standard output to a pipe, a terminal of its own
// (a pseudo-terminal) or a file, standard error to a pipe, with a deadline after which it is
// killed. Forked from the calling thread, so the program shares that thread's network (see
// CPrivateNetwork).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>
#include <vector>

struct ProgramRun {
    QStringList astrArgs;
    // "NAME=value" entries put over the test's own environment.
    QStringList astrEnv;
    bool bTerminal = false;
    // Standard output into this file instead (e.g. /dev/full).
    QString strOutFile;
    // Standard descriptors (0, 1, 2) the program starts with closed.
    std::vector<int> vecClosedFds;
    // Called with the program's process id as soon as it is started (a test may look at it
    // from another thread while it runs).
    std::function<void(pid_t)> fnStarted;
    int nDeadlineMs = 20000;
};

struct ProgramResult {
    int nExitCode = -1; // -1 when it did not exit by itself
    bool bKilled = false;
    QByteArray out;
    QByteArray err;
    long nMaxRssKb = 0; // the program's peak resident memory
};

ProgramResult RunProgram(const QString& strExe, const ProgramRun& run);

// What descriptor nFd of a running process is, as /proc shows it: "/dev/null", "socket:[1234]",
// "anon_inode:[eventfd]"...; empty when it is closed.
QByteArray DescriptorOf(pid_t pid, int nFd);
