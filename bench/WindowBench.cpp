// SPDX-License-Identifier: MIT
#include "WindowBench.h"

#include "BenchProcess.h"
#include "ReplyServer.h"

#include "frame/InputBar.h"
#include "frame/MainFrame.h"
#include "platform/CommandIds.h"
#include "query/QueryTypes.h"
#include "support/WsTestSeam.h"
#include "view/TranscriptDecoder.h"
#include "view/WendrelView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Watches the pane's paints: when each came and how many lines the pane held then.
class CPaintWatch : public QObject {
public:
    explicit CPaintWatch(CWendrelView* pView) : m_pView(pView) {
        m_pView->viewport()->installEventFilter(this);
    }
    ~CPaintWatch() override { m_pView->viewport()->removeEventFilter(this); }

    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) {
            const int nLines = m_pView->LineCount();
            const double dNow = MonotonicSeconds();
            if (nLines > m_nLastLines) {
                m_dWorstProgress = std::max(m_dWorstProgress, dNow - m_dLastProgress);
                m_dLastProgress = dNow;
                m_nLastLines = nLines;
            }
            if (m_bWaitForAll && !m_pView->IsCatchUpPending()) {
                m_bWaitForAll = false;
                m_dAllShown = dNow;
            }
        }
        return QObject::eventFilter(pObject, pEvent);
    }

    void Start() {
        m_dLastProgress = MonotonicSeconds();
        m_nLastLines = m_pView->LineCount();
        m_dWorstProgress = 0;
    }
    // The time since the last progress counts too, as when the reply ends in a long gap.
    double WorstProgressMs() const {
        return 1000.0 * std::max(m_dWorstProgress, MonotonicSeconds() - m_dLastProgress);
    }

    CWendrelView* m_pView;
    double m_dLastProgress = 0;
    double m_dWorstProgress = 0;
    int m_nLastLines = 0;
    bool m_bWaitForAll = false;
    double m_dAllShown = 0;
};

// Ticks every 5 ms and keeps the longest time between two ticks.
class CLoopWatch {
public:
    CLoopWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double dNow = MonotonicSeconds();
            const double dGap = 1000.0 * (dNow - m_dLast);
            m_dWorst = std::max(m_dWorst, dGap);
            if (dGap > 100.0)
                ++m_nOver100;
            m_dLast = dNow;
        });
        m_dLast = MonotonicSeconds();
        m_timer.start(5);
    }
    QTimer m_timer;
    double m_dLast = 0;
    double m_dWorst = 0;
    int m_nOver100 = 0;
};

bool WaitUntil(const std::function<bool()>& done, double dSeconds) {
    const double dEnd = MonotonicSeconds() + dSeconds;
    // Wakes the wait now and then; the loop itself sleeps while there is nothing to do.
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (MonotonicSeconds() > dEnd)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void StartQuery(CMainFrame* pFrame, const CReplyServer& server) {
    wstest::MapService("finger", server.Port());
    pFrame->OnClearWindow();
    QCoreApplication::processEvents();
    pFrame->OnCommand(ID_FINGER);
}

double ShowOnce(CWendrelView* pView, const QByteArray& text) {
    pView->clear();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    pView->setPlainText(DecodeTranscript(text.constData(), text.size()));
    pView->verticalScrollBar()->setValue(pView->LineCount() - 10);
    pView->viewport()->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

SStreamRun StreamReply(CMainFrame* pFrame, const CReplyServer& server, bool bShowOnce) {
    SStreamRun run;
    CWendrelView* pView = pFrame->GetTranscriptView();
    const long nBeforeKb = ResidentKb();
    CPaintWatch paints(pView);
    QElapsedTimer timer;
    StartQuery(pFrame, server);
    timer.start();
    paints.Start();
    {
        CLoopWatch loop;
        WaitUntil([&] { return !pFrame->Engine().IsSocketBusy() && !pView->IsCatchUpPending(); },
                  300);
        pView->viewport()->repaint();
        run.dToLastLine = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        run.dWorstGapMs = loop.m_dWorst;
        run.nGapsOver100 = loop.m_nOver100;
    }
    run.dWorstProgressMs = paints.WorstProgressMs();
    run.nResidentGrowthKb = ResidentKb() - nBeforeKb;
    const QByteArray text = pFrame->TranscriptText();
    run.nTranscriptBytes = text.size();
    run.bComplete = text.endsWith(server.Reply());
    if (bShowOnce)
        run.dShowOnce = ShowOnce(pView, text);
    return run;
}

SCancelRun CancelReply(CMainFrame* pFrame, const CReplyServer& server, double dDelayMs) {
    SCancelRun run;
    CWendrelView* pView = pFrame->GetTranscriptView();
    CPaintWatch paints(pView);
    StartQuery(pFrame, server);
    const double dPress = MonotonicSeconds() + dDelayMs / 1000.0;
    std::atomic<bool> bHandled{false};
    // The press comes from outside the event loop, at its moment, however busy the loop is.
    std::thread presser([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(dPress - MonotonicSeconds()));
        QMetaObject::invokeMethod(
            pFrame,
            [&] {
                pFrame->OnCommand(ID_CANCEL_ACTION);
                run.bStopped = !pFrame->Engine().IsSocketBusy();
                paints.m_bWaitForAll = true;
                bHandled = true;
            },
            Qt::QueuedConnection);
    });
    const bool bPainted = WaitUntil([&] { return bHandled && !paints.m_bWaitForAll; }, 60);
    presser.join();
    run.dMs = bPainted ? 1000.0 * (paints.m_dAllShown - dPress) : -1.0;
    run.bCancelLine =
        pFrame->TranscriptText().endsWith(QueryTypeOf(EQueryKind::Finger).pszCancelLine);
    // A reply that ended before the press leaves nothing to cancel.
    WaitUntil([&] { return !pFrame->Engine().IsSocketBusy() && !pView->IsCatchUpPending(); }, 60);
    return run;
}

SConnectRun ConnectLate(CMainFrame* pFrame, const CReplyServer& server, double dLateMs) {
    SConnectRun run;
    const double dStart = MonotonicSeconds();
    {
        CLoopWatch idle;
        WaitUntil([&] { return MonotonicSeconds() - dStart > dLateMs / 1000.0 + 0.05; }, 10);
        run.dIdleGapMs = idle.m_dWorst;
    }
    // 127.0.0.2 has no server on the port, so its attempt is refused and the next one taken.
    wstest::MapHostAddresses("late.bench", {"127.0.0.2", "127.0.0.1"});
    wstest::HoldLookups(true);
    std::thread release([dLateMs] {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(dLateMs));
        wstest::HoldLookups(false);
    });
    pFrame->InputBar()->Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("late.bench"));
    CLoopWatch busy;
    StartQuery(pFrame, server);
    run.bConnected = WaitUntil(
        [&] {
            return !pFrame->Engine().IsSocketBusy() &&
                   pFrame->TranscriptText().endsWith(server.Reply().right(20));
        },
        10 + dLateMs / 1000.0);
    run.dWorstGapMs = busy.m_dWorst;
    release.join();
    pFrame->InputBar()->Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
    return run;
}
