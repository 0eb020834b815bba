// SPDX-License-Identifier: MIT
#include "net/DnsResolver.h"

#include <QSocketNotifier>
#include <QTimer>
#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <utility>

// Only calls that Debian 12's c-ares (1.18) and Debian 13's (1.34) both have are used; the
// newer one marks some of them deprecated in favour of calls the older lacks.
#define CARES_NO_DEPRECATED
#include <ares.h>

namespace {

// Both values are shared by all resolvers in the process. Open copies them into the channel's
// options, so a channel that is already open keeps what it was created with.
int g_nTimeoutMs = 2000;
int g_nTries = 2;

ares_channel ChannelOf(void* p) {
    return static_cast<ares_channel>(p);
}

// What the callback of a question needs to find its way back.
struct Question {
    // Ask allocates the Question and OnAnswer frees it, relying on c-ares to call back once for
    // each query, also when the channel is destroyed.
    CDnsResolver* pResolver;
    unsigned nSerial;
};

// A port of 0, which c-ares reports for a default port, is shown as 53.
QByteArray ShownServer(const QByteArray& address, int nPort) {
    return address + '#' + QByteArray::number(nPort > 0 ? nPort : 53);
}

} // namespace

bool ParseDnsServer(const QString& strServer, QByteArray* pCsv, QByteArray* pShown) {
    QString strAddress = strServer.trimmed();
    int nPort = 53;
    const auto TakePort = [&nPort](const QString& strPort) {
        bool bOk = false;
        nPort = strPort.toInt(&bOk);
        return bOk && !strPort.startsWith(QLatin1Char('+')) && nPort >= 1 && nPort <= 65535;
    };
    if (strAddress.startsWith(QLatin1Char('['))) {
        const qsizetype nClose = strAddress.indexOf(QLatin1Char(']'));
        if (nClose < 0)
            return false;
        // After the bracket comes either nothing, which leaves port 53, or a colon with a port.
        const QString strRest = strAddress.mid(nClose + 1);
        if (!strRest.isEmpty() &&
            (!strRest.startsWith(QLatin1Char(':')) || !TakePort(strRest.mid(1))))
            return false;
        strAddress = strAddress.mid(1, nClose - 1);
        in6_addr addr6{};
        if (inet_pton(AF_INET6, strAddress.toLatin1().constData(), &addr6) != 1)
            return false;
    } else if (strAddress.count(QLatin1Char(':')) == 1) {
        // An IPv6 address has at least two colons, so a single one can only divide an IPv4 address
        // from its port.
        const qsizetype nColon = strAddress.indexOf(QLatin1Char(':'));
        if (!TakePort(strAddress.mid(nColon + 1)))
            return false;
        strAddress.truncate(nColon);
        in_addr addr4{};
        if (inet_pton(AF_INET, strAddress.toLatin1().constData(), &addr4) != 1)
            return false;
    } else {
        in_addr addr4{};
        in6_addr addr6{};
        const QByteArray latin = strAddress.toLatin1();
        if (inet_pton(AF_INET, latin.constData(), &addr4) != 1 &&
            inet_pton(AF_INET6, latin.constData(), &addr6) != 1)
            return false;
    }
    const QByteArray address = strAddress.toLatin1();
    const bool bIpv6 = address.contains(':');
    *pCsv = (bIpv6 ? '[' + address + ']' : address) + ':' + QByteArray::number(nPort);
    *pShown = ShownServer(address, nPort);
    return true;
}

void CDnsResolver::SetTimeoutForTests(int nMilliseconds, int nTries) {
    g_nTimeoutMs = nMilliseconds;
    g_nTries = nTries;
}

// With no socket to read or write, ares_process_fd only deals with queries whose time has run out.
CDnsResolver::CDnsResolver() : m_pTimer(new QTimer(this)) {
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this,
            [this] { Process(ARES_SOCKET_BAD, ARES_SOCKET_BAD); });
}

CDnsResolver::~CDnsResolver() {
    Close();
}

// Closing first means that a failed Open leaves the resolver closed, with any earlier question
// dropped.
bool CDnsResolver::Open(const DnsServerChoice& choice, QString* pstrError) {
    Close();
    // The library is initialised once per process; the kept result lets later calls report the
    // same failure.
    static std::once_flag s_initialised;
    static int s_nInit = ARES_SUCCESS;
    std::call_once(s_initialised, [] { s_nInit = ares_library_init(ARES_LIB_INIT_ALL); });
    if (s_nInit != ARES_SUCCESS) {
        *pstrError = QString::fromLatin1(ares_strerror(s_nInit));
        return false;
    }

    QByteArray csv;
    if (!choice.strServer.isEmpty() && !ParseDnsServer(choice.strServer, &csv, &m_baServersShown)) {
        *pstrError = QStringLiteral("%1 is no IPv4 or IPv6 address with an optional port")
                         .arg(choice.strServer);
        return false;
    }

    ares_options options{};
    // Every answer comes back to be read here, SERVFAIL and REFUSED too, so they can be named.
    options.flags = ARES_FLAG_NOCHECKRESP | (choice.bTcp ? ARES_FLAG_USEVC : 0);
    options.timeout = g_nTimeoutMs;
    options.tries = g_nTries;
    options.sock_state_cb = &CDnsResolver::OnSocketState;
    options.sock_state_cb_data = this;
    ares_channel channel = nullptr;
    // c-ares reads only the option fields named in this mask; ARES_OPT_TIMEOUTMS also makes the
    // timeout count in milliseconds instead of seconds.
    const int nInit = ares_init_options(&channel, &options,
                                        ARES_OPT_FLAGS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES |
                                            ARES_OPT_SOCK_STATE_CB);
    if (nInit != ARES_SUCCESS) {
        *pstrError = QString::fromLatin1(ares_strerror(nInit));
        return false;
    }
    // Stored before the servers are set, so that Close can free the channel if that fails.
    m_pChannel = channel;
    if (!csv.isEmpty()) {
        const int nSet = ares_set_servers_ports_csv(channel, csv.constData());
        if (nSet != ARES_SUCCESS) {
            *pstrError = QString::fromLatin1(ares_strerror(nSet));
            Close();
            return false;
        }
        return true;
    }
    // No server was given, so the channel keeps the system's list, which is read back only for
    // display. If reading fails, Open still succeeds with an empty text.
    m_baServersShown.clear();
    ares_addr_port_node* pServers = nullptr;
    if (ares_get_servers_ports(channel, &pServers) == ARES_SUCCESS) {
        for (const ares_addr_port_node* p = pServers; p != nullptr; p = p->next) {
            char szText[INET6_ADDRSTRLEN] = {};
            if (inet_ntop(p->family, &p->addr, szText, sizeof(szText)) == nullptr)
                continue;
            if (!m_baServersShown.isEmpty())
                m_baServersShown += ", ";
            m_baServersShown += ShownServer(szText, choice.bTcp ? p->tcp_port : p->udp_port);
        }
        ares_free_data(pServers);
    }
    return true;
}

void CDnsResolver::Close() {
    // Makes a reply that is already queued stale, so it is dropped on delivery.
    ++m_nSerial;
    m_fnOnReply = nullptr;
    if (m_pChannel != nullptr) {
        ares_channel channel = ChannelOf(m_pChannel);
        // The callbacks ares_destroy makes find the serial moved on.
        m_pChannel = nullptr;
        // A pending question still gets its OnAnswer call here, which frees its Question. c-ares
        // may also report socket changes that edit m_mapWatches, so the map is walked only
        // afterwards.
        ares_destroy(channel);
    }
    for (auto& [nSocket, watch] : m_mapWatches) {
        for (QSocketNotifier* pNotifier : {watch.pRead, watch.pWrite}) {
            if (pNotifier != nullptr) {
                // Disabled at once, because the deferred deletion would otherwise leave it
                // watching a closed descriptor until the event loop runs.
                pNotifier->setEnabled(false);
                pNotifier->deleteLater();
            }
        }
    }
    m_mapWatches.clear();
    m_pTimer->stop();
}

// Without an open channel this does nothing and onReply is never called. A second call before the
// reply replaces the first question: if that had serial 2, the new one has 3 and the answer
// carrying 2 is discarded.
void CDnsResolver::Ask(const QByteArray& query, std::function<void(const DnsReply&)> onReply) {
    if (m_pChannel == nullptr)
        return;
    m_fnOnReply = std::move(onReply);
    auto* pQuestion = new Question{this, ++m_nSerial};
    // c-ares may call OnAnswer before ares_send returns, so the callback and serial must already
    // be set.
    ares_send(ChannelOf(m_pChannel), reinterpret_cast<const unsigned char*>(query.constData()),
              static_cast<int>(query.size()), &CDnsResolver::OnAnswer, pQuestion);
    ArmTimer();
}

void CDnsResolver::OnAnswer(void* pArg, int nStatus, int, unsigned char* pAnswer, int nLength) {
    auto* pQuestion = static_cast<Question*>(pArg);
    CDnsResolver* pResolver = pQuestion->pResolver;
    const unsigned nSerial = pQuestion->nSerial;
    delete pQuestion;
    if (nSerial != pResolver->m_nSerial || nStatus == ARES_EDESTRUCTION ||
        nStatus == ARES_ECANCELLED)
        return;
    DnsReply reply;
    switch (nStatus) {
    case ARES_SUCCESS:
        reply.eStatus = EDnsReplyStatus::Answered;
        if (pAnswer != nullptr && nLength > 0)
            reply.message = QByteArray(reinterpret_cast<const char*>(pAnswer), nLength);
        break;
    case ARES_ETIMEOUT:
        reply.eStatus = EDnsReplyStatus::TimedOut;
        break;
    case ARES_ECONNREFUSED:
        reply.eStatus = EDnsReplyStatus::Refused;
        break;
    default:
        reply.eStatus = EDnsReplyStatus::Failed;
        // For Failed, the message holds c-ares' error text, not a DNS message.
        reply.message = ares_strerror(nStatus);
        break;
    }
    // Handed on from the event loop: the receiver may close the channel, which it must not do
    // inside c-ares' own processing.
    QMetaObject::invokeMethod(
        pResolver,
        [pResolver, nSerial, reply] {
            // Checked again because Close or another Ask may have run between queueing and
            // delivery.
            if (nSerial != pResolver->m_nSerial || !pResolver->m_fnOnReply)
                return;
            // Moved out before the call, so the receiver can call Ask or Close without destroying
            // the function that is running.
            const std::function<void(const DnsReply&)> onReply =
                std::exchange(pResolver->m_fnOnReply, nullptr);
            onReply(reply);
        },
        Qt::QueuedConnection);
}

void CDnsResolver::OnSocketState(void* pData, int nSocket, int bRead, int bWrite) {
    static_cast<CDnsResolver*>(pData)->SocketState(nSocket, bRead != 0, bWrite != 0);
}

void CDnsResolver::SocketState(int nSocket, bool bRead, bool bWrite) {
    // Creates an empty entry for a new socket; the end of the method erases it if neither
    // direction is wanted, so the map keeps only sockets with a notifier.
    Watch& watch = m_mapWatches[nSocket];
    const auto Set = [this, nSocket](QSocketNotifier*& pNotifier, QSocketNotifier::Type eType,
                                     bool bWanted) {
        if (bWanted && pNotifier == nullptr) {
            pNotifier = new QSocketNotifier(nSocket, eType, this);
            const bool bReadSide = eType == QSocketNotifier::Read;
            connect(pNotifier, &QSocketNotifier::activated, this, [this, nSocket, bReadSide] {
                if (bReadSide)
                    Process(nSocket, ARES_SOCKET_BAD);
                else
                    Process(ARES_SOCKET_BAD, nSocket);
            });
        } else if (!bWanted && pNotifier != nullptr) {
            // c-ares may close the socket right after this: the notifier goes first, and not
            // while it may be delivering its own signal.
            pNotifier->setEnabled(false);
            pNotifier->deleteLater();
            pNotifier = nullptr;
        }
    };
    Set(watch.pRead, QSocketNotifier::Read, bRead);
    Set(watch.pWrite, QSocketNotifier::Write, bWrite);
    if (watch.pRead == nullptr && watch.pWrite == nullptr)
        m_mapWatches.erase(nSocket);
}

void CDnsResolver::Process(int nRead, int nWrite) {
    if (m_pChannel == nullptr)
        return;
    // Replies are queued by OnAnswer, so no receiver can close the channel during this call.
    // Processing can change the next deadline, hence the new timer.
    ares_process_fd(ChannelOf(m_pChannel), nRead, nWrite);
    ArmTimer();
}

void CDnsResolver::ArmTimer() {
    if (m_pChannel == nullptr)
        return;
    timeval tv{};
    // Null means that no query is waiting for a deadline.
    if (ares_timeout(ChannelOf(m_pChannel), nullptr, &tv) == nullptr) {
        m_pTimer->stop();
        return;
    }
    // Rounded up so the timer does not fire before the deadline: 1 s and 500 µs gives 1000 + 1499
    // / 1000 = 1001 ms.
    const qint64 nMs = static_cast<qint64>(tv.tv_sec) * 1000 + (tv.tv_usec + 999) / 1000;
    m_pTimer->start(static_cast<int>(nMs));
}
