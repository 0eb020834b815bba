// SPDX-License-Identifier: MIT
#include "support/HttpsServer.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSemaphore>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

namespace {

// Serves canned HTTP or HTTPS answers from a thread of its own. The server object owns the thread,
// whose run creates the listener; each accepted socket collects a request head, records it and
// sends the route stored for its path. Routes and recorded requests are shared between the test
// thread and the server thread under one mutex. Construction returns only after the listening
// attempt, and destruction ends the event loop and joins the thread. A separate guard object swaps
// the process's default TLS configuration and puts it back.
QByteArray ReadFile(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The listening side: each connection a QSslSocket, encrypted in Tls mode.
class CRouteServer : public QTcpServer {
public:
    CRouteServer(CHttpsTestServer* pOwner, bool bTls, const QSslConfiguration& tls)
        : m_pOwner(pOwner), m_bTls(bTls), m_tls(tls) {}

protected:
    // Takes the raw descriptor itself instead of letting QTcpServer queue a plain socket, so that
    // the connection can be encrypted.
    void incomingConnection(qintptr nDescriptor) override {
        auto* pSocket = new QSslSocket(this);
        if (!pSocket->setSocketDescriptor(nDescriptor)) {
            delete pSocket;
            return;
        }
        // The buffer and the flag must outlive this function; the readyRead handler holds them
        // through its shared pointers.
        auto pBuffer = std::make_shared<QByteArray>();
        auto pAnswered = std::make_shared<bool>(false);
        connect(pSocket, &QSslSocket::disconnected, pSocket, &QObject::deleteLater);
        // A failed handshake (the client refused the certificate) just ends the connection.
        connect(pSocket, &QSslSocket::errorOccurred, pSocket,
                [pSocket](QAbstractSocket::SocketError) { pSocket->abort(); });
        connect(pSocket, &QSslSocket::readyRead, pSocket, [this, pSocket, pBuffer, pAnswered]() {
            pBuffer->append(pSocket->readAll());
            const qsizetype nEnd = pBuffer->indexOf("\r\n\r\n");
            // A head may arrive in several reads, so nothing happens until its blank line is
            // there. The flag limits a connection to one answer, whatever the client sends later.
            if (*pAnswered || nEnd < 0)
                return;
            *pAnswered = true;
            const QByteArray head = pBuffer->left(nEnd);
            // "GET /domain/a?x=1 HTTP/1.1" gives three words; the second, cut at the question
            // mark, is the path /domain/a. A line of one word gives an empty path.
            const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
            QByteArray path = words.size() > 1 ? words[1] : QByteArray();
            if (path.contains('?'))
                path.truncate(path.indexOf('?'));
            // Recorded before the answer goes out, so a client that has its reply finds the
            // request already listed.
            m_pOwner->Record(head, path);
            Answer(pSocket, m_pOwner->RouteOf(path));
        });
        // The handlers are connected by now, so a handshake error reaches the one that aborts the
        // socket.
        if (m_bTls) {
            pSocket->setSslConfiguration(m_tls);
            pSocket->startServerEncryption();
        }
    }

private:
    static void Answer(QSslSocket* pSocket, const HttpRoute& route) {
        if (route.bNeverAnswer)
            return;
        QPointer<QSslSocket> pGuard(pSocket);
        // The route is captured by value because the caller's is a temporary, gone before the
        // timer fires. With the socket as context, the timer's handler is not called once the
        // socket is deleted.
        QTimer::singleShot(route.nDelayMs, pSocket, [pGuard, route]() {
            if (pGuard == nullptr)
                return;
            QByteArray head =
                "HTTP/1.1 " + QByteArray::number(route.nStatus) + ' ' + route.reason + "\r\n";
            if (!route.contentType.isEmpty())
                head += "Content-Type: " + route.contentType + "\r\n";
            // The length is that of the whole body, even when it is sent in pieces.
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
            head += "Connection: close\r\n";
            for (const auto& header : route.headers)
                head += header.first + ": " + header.second + "\r\n";
            pGuard->write(head + "\r\n");
            SendPiece(pGuard, route, 0);
        });
    }

    static void SendPiece(QPointer<QSslSocket> pSocket, const HttpRoute& route, int nPiece) {
        if (pSocket == nullptr)
            return;
        const int nPieces = std::max(route.nPieces, 1);
        // Rounded up so that the pieces cover the body: 10 bytes in 3 pieces go out as 4, 4 and 2,
        // where rounding down would lose one. With more pieces than bytes, the last ones are
        // empty.
        const qsizetype nSize = (route.body.size() + nPieces - 1) / nPieces;
        pSocket->write(route.body.mid(nPiece * nSize, nSize));
        if (nPiece + 1 >= nPieces) {
            // Data still waiting to be written is sent before the socket closes.
            pSocket->disconnectFromHost();
            return;
        }
        QTimer::singleShot(route.nPieceDelayMs, pSocket,
                           [pSocket, route, nPiece]() { SendPiece(pSocket, route, nPiece + 1); });
    }

    CHttpsTestServer* m_pOwner;
    bool m_bTls;
    QSslConfiguration m_tls;
};

} // namespace

class CHttpsServerThread : public QThread {
public:
    CHttpsServerThread(CHttpsTestServer* pOwner, bool bTls, const QSslConfiguration& tls)
        : m_pOwner(pOwner), m_bTls(bTls), m_tls(tls) {}

    int m_nPort = 0;
    QSemaphore m_ready;

protected:
    void run() override {
        // Created inside run so that the listener and its sockets belong to this thread and are
        // driven by its event loop.
        CRouteServer server(m_pOwner, m_bTls, m_tls);
        if (server.listen(QHostAddress(QHostAddress::LocalHost), 0))
            m_nPort = server.serverPort();
        // Released after a failed listen as well, or the constructor would wait forever; the port
        // then stays 0 and the thread ends without a loop.
        m_ready.release();
        if (m_nPort != 0)
            exec();
    }

private:
    CHttpsTestServer* m_pOwner;
    bool m_bTls;
    QSslConfiguration m_tls;
};

QString TestCertFolder() {
    return QStringLiteral(WENDREL_TEST_CERTS);
}

QList<QSslCertificate> TestCaCertificates() {
    return QSslCertificate::fromData(ReadFile(TestCertFolder() + "/test-ca.pem"), QSsl::Pem);
}

CHttpsTestServer::CHttpsTestServer(EMode eMode, const QString& strCertName) : m_eMode(eMode) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QString strBase = TestCertFolder() + QLatin1Char('/') + strCertName;
    tls.setLocalCertificateChain(QSslCertificate::fromData(ReadFile(strBase + ".pem"), QSsl::Pem));
    tls.setPrivateKey(QSslKey(ReadFile(strBase + ".key"), QSsl::Rsa, QSsl::Pem));
    // The server asks its clients for no certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_pThread = std::make_unique<CHttpsServerThread>(this, eMode == Tls, tls);
    m_pThread->start();
    // The port is written before the release, so Port() can read it without a lock from here on.
    m_pThread->m_ready.acquire();
}

CHttpsTestServer::~CHttpsTestServer() {
    m_pThread->quit();
    // The thread calls RouteOf and Record on this object, so it must have ended before the members
    // are destroyed.
    m_pThread->wait();
}

int CHttpsTestServer::Port() const {
    return m_pThread->m_nPort;
}

QUrl CHttpsTestServer::Url(const QString& strPath) const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_eMode == Tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(Port())
                    .arg(strPath));
}

void CHttpsTestServer::SetRoute(const QByteArray& path, const HttpRoute& route) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = route;
}

HttpRoute CHttpsTestServer::RouteOf(const QByteArray& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_routes.find(path);
    // Returned as a copy, so the answer being sent is not affected by a later SetRoute.
    if (it != m_routes.end())
        return *it;
    HttpRoute missing;
    missing.nStatus = 404;
    missing.reason = "Not Found";
    // HttpRoute starts with a JSON type; an empty one makes Answer leave the header out.
    missing.contentType.clear();
    return missing;
}

void CHttpsTestServer::Record(const QByteArray& head, const QByteArray& path) {
    // Both lists grow under the same lock, so equal indexes belong to the same request.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.append(head);
    m_paths.append(path);
}

QList<QByteArray> CHttpsTestServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

QList<QByteArray> CHttpsTestServer::RequestPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths;
}

CTrustTestCa::CTrustTestCa() : m_previous(QSslConfiguration::defaultConfiguration()) {
    QSslConfiguration tls = m_previous;
    tls.addCaCertificates(TestCaCertificates());
    QSslConfiguration::setDefaultConfiguration(tls);
}

// Restores what the constructor found, so nested guards have to end in reverse order.
CTrustTestCa::~CTrustTestCa() {
    QSslConfiguration::setDefaultConfiguration(m_previous);
}
