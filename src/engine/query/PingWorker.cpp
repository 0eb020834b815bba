// SPDX-License-Identifier: MIT
#include "query/PingWorker.h"

#include "query/IcmpLibrary.h"
#include "query/PingHost.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cstring>

// Runs the echoes of one ping on a thread of its own and hands the results over as events. Run
// posts an Echo event for each one sent and then Done, or a single Failed event if the setup does
// not succeed. Post queues an event and tells the target by message; the receiver collects the
// queue with TakeEvents. One mutex guards the queue and the target pointer, and a null target is
// the sign to stop: Abandon sets it, Wait and Post obey it.
CPingWorker::CPingWorker(QObject* pTarget, UINT nMsg, const WsAddress& addr,
                         const PingOptions& options, const CIcmpLibraryLocation& location)
    : m_nMsg(nMsg), m_addr(addr), m_options(options), m_location(location),
      m_nSource(NewMsgSource()), m_pTarget(pTarget) {}

CPingWorker::~CPingWorker() {
    // This has to come before the wait, or the thread would first go through all its remaining
    // echoes.
    Abandon();
    // At most the echo under way is waited for.
    if (m_pThread != nullptr)
        m_pThread->wait();
}

bool CPingWorker::Start() {
    m_pThread.reset(QThread::create([this] { Run(); }));
    m_pThread->start();
    // A short run may already be over here, so a finished thread counts as started too.
    return m_pThread->isRunning() || m_pThread->isFinished();
}

void CPingWorker::Abandon() {
    QMutexLocker lock(&m_mutex);
    // Target and queue are cleared under one lock, so once this returns nothing is left to take
    // and nothing more is posted. The wake-up cuts short a pause between echoes.
    m_pTarget = nullptr;
    m_events.clear();
    m_wake.wakeAll();
}

bool CPingWorker::IsFinished() const {
    return m_pThread == nullptr || m_pThread->isFinished();
}

std::vector<CPingWorker::Event> CPingWorker::TakeEvents() {
    QMutexLocker lock(&m_mutex);
    std::vector<Event> events;
    // The swap leaves the queue empty, which is what makes the next Post send a message again.
    events.swap(m_events);
    return events;
}

void CPingWorker::Post(const Event& event) {
    QMutexLocker lock(&m_mutex);
    if (m_pTarget == nullptr)
        return;
    // One message while events wait: the handler takes them all.
    const bool bTell = m_events.empty();
    m_events.push_back(event);
    if (bTell)
        PostMessage(m_pTarget, m_nMsg, 0, 0, m_nSource);
}

bool CPingWorker::Wait(std::int64_t nUs) {
    QMutexLocker lock(&m_mutex);
    // Rounded up to whole milliseconds so that no echo goes out early: 1500 us waits 2 ms. A time
    // already past does not wait at all.
    const QDeadlineTimer deadline(nUs > 0 ? (nUs + 999) / 1000 : 0, Qt::PreciseTimer);
    // The target is checked again after each wake-up, because a wait can also end without cause.
    while (m_pTarget != nullptr && !deadline.hasExpired()) {
        if (!m_wake.wait(&m_mutex, deadline))
            break;
    }
    return m_pTarget != nullptr;
}

void CPingWorker::Run() {
    Event failed;
    failed.eKind = Event::EKind::Failed;
    // The library lives as long as this run, so an abandoned ping keeps it until the echo under
    // way has ended.
    CIcmpLibrary library;
    if (!library.Load(m_location)) {
        failed.nResult = PING_NO_ICMP_DLL;
        Post(failed);
        return;
    }
    const bool bV6 = m_addr.nFamily == AF_INET6;
    if (bV6 ? !library.ResolveIcmp6EntryPoints() : !library.ResolveEntryPoints()) {
        failed.nResult = PING_ICMP_ERROR;
        Post(failed);
        return;
    }
    void* hIcmp = bV6 ? library.m_pfnIcmp6CreateFile() : library.m_pfnCreateFile();
    if (hIcmp == nullptr) {
        failed.nResult = errno == EPERM || errno == EACCES ? PING_NO_RIGHTS : PING_ICMP_ERROR;
        Post(failed);
        return;
    }

    // The size must already be within PING_MAX_SIZE; 65507 still fits in 16 bits.
    const auto nSize = static_cast<std::uint16_t>(m_options.nSize);
    const std::vector<char> data(nSize, '\0');
    const std::size_t nRecord = bV6 ? sizeof(Icmp6EchoReply) : sizeof(IcmpEchoReply);
    // The reply needs room for its record and the echoed data; small pings keep the usual 2000
    // bytes.
    std::vector<char> reply(std::max<std::size_t>(PING_REPLY_SIZE, nRecord + nSize));
    const auto nReplySize = static_cast<std::uint32_t>(reply.size());
    sockaddr_in6 dest6{};
    dest6.sin6_family = AF_INET6;
    dest6.sin6_addr = m_addr.v6;

    QElapsedTimer clock;
    clock.start();
    std::int64_t nSentUs = 0;
    for (int i = 0; i < m_options.nCount; ++i) {
        // The interval runs from send to send: at 1000 ms, a reply after 30 ms leaves 970 ms to
        // wait, and one that took longer than the interval leaves none.
        const std::int64_t nNextUs =
            i == 0 ? 0 : nSentUs + std::int64_t{m_options.nIntervalMs} * 1000;
        if (!Wait(nNextUs - clock.nsecsElapsed() / 1000))
            break;
        nSentUs = clock.nsecsElapsed() / 1000;
        // Cleared so that an older error is not taken for this echo's; if it is still 0 without a
        // reply, the echo counts as timed out.
        errno = 0;
        const std::uint32_t nReplies =
            bV6 ? library.m_pfnIcmp6SendEcho2(hIcmp, &dest6, data.data(), nSize, nullptr,
                                              reply.data(), nReplySize, PING_TIMEOUT_MS)
                : library.m_pfnSendEcho(hIcmp, m_addr.v4.s_addr, data.data(), nSize, nullptr,
                                        reply.data(), nReplySize, PING_TIMEOUT_MS);
        // Saved at once, before later calls can change errno.
        const int nErrno = errno;
        Event event;
        event.nElapsedUs = clock.nsecsElapsed() / 1000;
        PingEcho& echo = event.echo;
        echo.bAnswered = nReplies > 0;
        if (!echo.bAnswered) {
            echo.nError = nErrno != 0 ? nErrno : ETIMEDOUT;
        } else if (bV6) {
            Icmp6EchoReply record{};
            // Copied out, as a char buffer may not be read through a pointer to the record type.
            std::memcpy(&record, reply.data(), sizeof record);
            echo.from.nFamily = AF_INET6;
            std::memcpy(&echo.from.v6, record.aAddress, sizeof echo.from.v6);
            echo.nRoundTripUs = record.nRoundTripUs;
            echo.nTtl = record.nHopLimit;
        } else {
            IcmpEchoReply record{};
            std::memcpy(&record, reply.data(), sizeof record);
            echo.from.nFamily = AF_INET;
            echo.from.v4.s_addr = record.nAddress;
            echo.nRoundTripUs = record.nRoundTripUs;
            echo.nTtl = record.nTtl;
        }
        Post(event);
    }
    library.m_pfnCloseHandle(hIcmp);
    // This is reached after an abandoned wait as well, but Post then drops the event.
    Event done;
    done.eKind = Event::EKind::Done;
    Post(done);
}
