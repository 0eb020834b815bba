// SPDX-License-Identifier: MIT
#pragma once
// Running a yardstick or one of our programs as a child process: its wall time, its peak
// resident memory and what it wrote to standard output (when asked for).

#include <QByteArray>
#include <QStringList>
#include <vector>

struct SChildRun {
    bool bOk = false;    // started, and ended by itself with exit code 0
    double dSeconds = 0; // from just before the start to its end
    QByteArray out;      // standard output, when it was captured
    double dStarted = 0; // the monotonic clock just before the start, in seconds
};

// Runs strProgram with astrArgs; standard input is /dev/null, standard output goes to /dev/null
// unless bCapture, standard error is inherited.
SChildRun RunChild(const QString& strProgram, const QStringList& astrArgs, bool bCapture = false);

// The monotonic clock in seconds, the same in every process of the machine.
double MonotonicSeconds();
// This process's resident memory now, in KiB, after freed memory has gone back to the system.
long ResidentKb();

double Median(std::vector<double> values);
