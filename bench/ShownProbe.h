// SPDX-License-Identifier: MIT
#pragma once
// For the start-up programs: at the first paint of any widget, once that pass is over, writes
// the monotonic clock (seconds) to standard output and ends the program, so the parent measures
// from its start to the first frame shown.

#include "BenchProcess.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

class CShownProbe : public QObject {
public:
    CShownProbe() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint && !m_bSeen) {
            m_bSeen = true;
            QTimer::singleShot(0, [] {
                std::printf("%.6f\n", MonotonicSeconds());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(pObject, pEvent);
    }

private:
    bool m_bSeen = false;
};
