// SPDX-License-Identifier: MIT
#pragma once
// The echoes of one ping, sent on a thread of their own so that the user-interface thread never
// waits for them: the worker loads the echo library, sends the echoes one after another at the
// interval asked, and hands each outcome back as an event it keeps for the handler, telling the
// target with a posted message (the worker's serial as the message's source) when there is
// something to take. An abandoned worker sends nothing more and tells nobody; it ends by itself
// once the echo under way has its answer or its time-out.

#include "net/WsAddress.h"
#include "platform/Msg.h"
#include "query/IcmpLibraryLocation.h"
#include "query/PingEchoes.h"

#include <QMutex>
#include <QWaitCondition>
#include <cstdint>
#include <memory>
#include <vector>

class QThread;

class CPingWorker {
public:
    struct Event {
        enum class EKind {
            Echo,
            // The library could not be used; nResult says why (PING_NO_ICMP_DLL...).
            Failed,
            // Every echo has been sent and answered or given up.
            Done,
        };
        EKind eKind = EKind::Echo;
        PingEcho echo;
        int nResult = 0;
        // Echo: from the first request to the end of this echo.
        std::int64_t nElapsedUs = 0;
    };

    CPingWorker(QObject* pTarget, UINT nMsg, const WsAddress& addr, const PingOptions& options,
                const CIcmpLibraryLocation& location);
    // Abandons the worker and waits for its thread.
    ~CPingWorker();
    CPingWorker(const CPingWorker&) = delete;
    CPingWorker& operator=(const CPingWorker&) = delete;

    // False when no thread could be started.
    bool Start();
    // Sends no further echo and tells the target nothing more; returns at once.
    void Abandon();
    bool IsFinished() const;
    std::uint64_t Source() const { return m_nSource; }
    // The events since the last call, in their order.
    std::vector<Event> TakeEvents();

private:
    void Run();
    void Post(const Event& event);
    // Waits up to nUs or until the worker is abandoned; false for the latter.
    bool Wait(std::int64_t nUs);

    const UINT m_nMsg;
    const WsAddress m_addr;
    const PingOptions m_options;
    const CIcmpLibraryLocation m_location;
    const std::uint64_t m_nSource;
    QMutex m_mutex;
    QWaitCondition m_wake;
    // Null once abandoned.
    QObject* m_pTarget;
    std::vector<Event> m_events;
    std::unique_ptr<QThread> m_pThread;
};
