// SPDX-License-Identifier: MIT
#include "support/DnsTestServer.h"

#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// The records of every test: a host with both families, its mail exchanger, text, a service, a
// CAA record, a chain of two aliases, an address with two PTR names, and a zone this server is
// authoritative for (so it has SOA and NS records).
const char* const RECORDS[] = {
    "--local=/test/",
    "--local-ttl=300",
    "--host-record=example.test,192.0.2.10,2001:db8::10",
    "--host-record=mx.example.test,192.0.2.25",
    "--mx-host=example.test,mx.example.test,10",
    "--txt-record=example.test,v=spf1 -all,second",
    "--srv-host=_sip._tcp.example.test,sip.example.test,5060,10,60",
    "--dns-rr=example.test,257,000569737375656361",
    "--cname=www.example.test,web.example.test",
    "--cname=web.example.test,example.test",
    "--ptr-record=10.2.0.192.in-addr.arpa,alias.example.test",
    "--ptr-record=10.2.0.192.in-addr.arpa,other.example.test",
    "--host-record=zone.test,192.0.2.53",
    "--auth-zone=zone.test",
    "--auth-server=ns1.zone.test,127.0.0.2",
    "--auth-soa=2026121901,hostmaster.zone.test",
    "--auth-ttl=600",
};

// A port free for both UDP and TCP on 127.0.0.1 just now.
quint16 FreePort() {
    for (int i = 0; i < 20; ++i) {
        QUdpSocket udp;
        if (!udp.bind(QHostAddress::LocalHost, 0))
            continue;
        QTcpServer tcp;
        if (tcp.listen(QHostAddress::LocalHost, udp.localPort()))
            return udp.localPort();
    }
    return 0;
}

} // namespace

CDnsmasqServer::CDnsmasqServer(const QStringList& astrExtra) {
    const QString strDnsmasq = QStandardPaths::findExecutable(
        QStringLiteral("dnsmasq"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (strDnsmasq.isEmpty()) {
        m_strReason = QStringLiteral("dnsmasq is not installed (Debian's dnsmasq-base)");
        return;
    }
    // A network of its own keeps the server out of reach of anything else; where that cannot be
    // made, loopback serves as well.
    m_pNetwork = std::make_unique<CPrivateNetwork>(CPrivateNetwork::Settings{});
    if (!m_pNetwork->IsReady())
        m_pNetwork.reset();
    m_nPort = FreePort();
    QStringList astrArgs = {QStringLiteral("--keep-in-foreground"),
                            QStringLiteral("--conf-file=/dev/null"),
                            QStringLiteral("--no-resolv"),
                            QStringLiteral("--no-hosts"),
                            QStringLiteral("--pid-file="),
                            QStringLiteral("--bind-interfaces"),
                            QStringLiteral("--listen-address=127.0.0.1,127.0.0.2"),
                            QStringLiteral("--port=%1").arg(m_nPort)};
    for (const char* pszRecord : RECORDS)
        astrArgs.append(QString::fromLatin1(pszRecord));
    astrArgs.append(astrExtra);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(strDnsmasq, astrArgs);
    if (!m_process.waitForStarted(5000)) {
        m_strReason = QStringLiteral("dnsmasq did not start: %1").arg(m_process.errorString());
        return;
    }
    // Ready when its TCP port takes a connection.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_nPort);
        if (probe.waitForConnected(200)) {
            m_bReady = true;
            return;
        }
        WaitFor([] { return false; }, 20);
    }
    m_strReason = QStringLiteral("dnsmasq did not answer on port %1").arg(m_nPort);
}

CDnsmasqServer::~CDnsmasqServer() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

QString CDnsmasqServer::Address() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_nPort);
}

QByteArray CDnsmasqServer::Shown() const {
    return "127.0.0.1#" + QByteArray::number(m_nPort);
}

CDnsReplyServer::CDnsReplyServer(bool bAuthenticated, int nRcode)
    : m_bAuthenticated(bAuthenticated), m_nRcode(nRcode) {
    m_socket.bind(QHostAddress::LocalHost, 0);
    QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { Answer(); });
}

QString CDnsReplyServer::Address() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_socket.localPort());
}

void CDnsReplyServer::Answer() {
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        const QByteArray query = datagram.data();
        if (query.size() < 17)
            continue;
        // The question: from byte 12 to the end of its name, and its type and class.
        qsizetype nEnd = 12;
        while (nEnd < query.size() && query[nEnd] != '\0')
            nEnd += 1 + static_cast<unsigned char>(query[nEnd]);
        nEnd += 5;
        if (nEnd > query.size())
            continue;
        QByteArray answer = query.left(2);
        answer.append(static_cast<char>(0x81)); // QR, RD
        answer.append(static_cast<char>(0x80 | (m_bAuthenticated ? 0x20 : 0) | m_nRcode));
        const bool bRecord = m_nRcode == 0;
        answer.append(QByteArray::fromHex(bRecord ? "000100010000" : "000100000000"));
        answer.append(QByteArray::fromHex("0000"));
        answer.append(query.mid(12, nEnd - 12));
        if (bRecord) {
            // The name by a pointer to the question, type A, class IN, TTL 60, 192.0.2.1.
            answer.append(QByteArray::fromHex("c00c000100010000003c0004c0000201"));
        }
        m_socket.writeDatagram(answer, datagram.senderAddress(), datagram.senderPort());
    }
}

CDnsSilentServer::CDnsSilentServer() {
    m_socket.bind(QHostAddress::LocalHost, 0);
}

QString CDnsSilentServer::Address() const {
    return QStringLiteral("127.0.0.1:%1").arg(m_socket.localPort());
}

QByteArray CDnsSilentServer::Shown() const {
    return "127.0.0.1#" + QByteArray::number(m_socket.localPort());
}
