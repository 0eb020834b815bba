// SPDX-License-Identifier: MIT
#pragma once
// Runs a program of the build as a user would: standard output to a pipe, a terminal of its own
// (a pseudo-terminal) or a file, standard error to a pipe, with a deadline after which it is
// killed. Forked from the calling thread, so the program shares that thread's network (see
// CPrivateNetwork).

#include <QByteArray>
#include <QString>
#include <QStringList>

struct ProgramRun {
    QStringList astrArgs;
    // "NAME=value" entries put over the test's own environment.
    QStringList astrEnv;
    bool bTerminal = false;
    // Standard output into this file instead (e.g. /dev/full).
    QString strOutFile;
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
