// SPDX-License-Identifier: MIT
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool WaitFor(const std::function<bool()>& cond, int nTimeoutMs) {
    QDeadlineTimer deadline(nTimeoutMs);
    // Wakes the blocking wait below regularly, so conditions that change on another thread
    // (a loopback server) are seen without spinning.
    QTimer tick;
    tick.setInterval(5);
    tick.start();
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
