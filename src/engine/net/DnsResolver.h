// SPDX-License-Identifier: MIT
#pragma once
// One question at a time to a name server, through c-ares on this thread's event loop: its
// sockets on QSocketNotifiers, its time-outs on a QTimer, so nothing waits. The servers are the
// system's (/etc/resolv.conf) or the one given; the answer comes back as the raw message.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QSocketNotifier;
class QTimer;

enum class EDnsReplyStatus {
    Answered, // message holds the answer, whatever its response code
    TimedOut, // no server answered in time
    Refused,  // a server's port refused the connection (ICMP port unreachable over UDP)
    Failed,   // anything else c-ares reports (an unreadable answer among them)
};

struct DnsReply {
    EDnsReplyStatus eStatus = EDnsReplyStatus::Failed;
    QByteArray message;
};

struct DnsServerChoice {
    // "ADDR" or "ADDR:PORT" ("[::1]:5353" for IPv6 with a port); empty for the system's.
    QString strServer;
    bool bTcp = false;
};

// The server text in c-ares' form, and as `host` shows a server ("127.0.0.1#53"); false when
// it is no IPv4 or IPv6 address with an optional port from 1 to 65535.
bool ParseDnsServer(const QString& strServer, QByteArray* pCsv, QByteArray* pShown);

class CDnsResolver : public QObject {
    Q_OBJECT
public:
    CDnsResolver();
    ~CDnsResolver() override;

    // Opens a channel to the chosen servers; false with the reason when c-ares cannot.
    bool Open(const DnsServerChoice& choice, QString* pstrError);
    // Stops the running question, if any, without its callback.
    void Close();
    bool IsOpen() const { return m_pChannel != nullptr; }

    // Sends the query (a whole DNS message); the reply arrives later, from the event loop,
    // never inside this call.
    void Ask(const QByteArray& query, std::function<void(const DnsReply&)> onReply);
    // The servers asked, as `host` shows them ("127.0.0.1#53"), comma-separated.
    QByteArray ServersShown() const { return m_baServersShown; }

    // How long a server has to answer and how often it is asked; tests shorten it.
    static void SetTimeoutForTests(int nMilliseconds, int nTries);

private:
    static void OnSocketState(void* pData, int nSocket, int bRead, int bWrite);
    static void OnAnswer(void* pArg, int nStatus, int nTimeouts, unsigned char* pAnswer,
                         int nLength);
    void SocketState(int nSocket, bool bRead, bool bWrite);
    void Process(int nRead, int nWrite);
    void ArmTimer();

    struct Watch {
        QSocketNotifier* pRead = nullptr;
        QSocketNotifier* pWrite = nullptr;
    };
    void* m_pChannel = nullptr; // ares_channel
    std::map<int, Watch> m_mapWatches;
    QTimer* m_pTimer;
    std::function<void(const DnsReply&)> m_fnOnReply;
    // Tells a callback from an earlier question (or from ares_destroy) from the running one's.
    unsigned m_nSerial = 0;
    QByteArray m_baServersShown;
};
