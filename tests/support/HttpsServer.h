// SPDX-License-Identifier: MIT
#pragma once
// An HTTPS server on 127.0.0.1 for the RDAP tests, on a thread of its own with its own event
// loop (so it answers while the test thread blocks, as when it runs wendrel-query), answering
// each path from a table of routes. It presents a certificate from support/certs/: the
// default one is issued for 127.0.0.1 by the test CA, which CTrustTestCa puts into the
// process's trust store. Plain mode speaks HTTP without TLS.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>
#include <mutex>

struct HttpRoute {
    int nStatus = 200;
    QByteArray reason = "OK";
    QByteArray contentType = "application/rdap+json";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Waits this long before the answer.
    int nDelayMs = 0;
    // Sends the body in this many pieces, nPieceDelayMs apart (a slow server).
    int nPieces = 1;
    int nPieceDelayMs = 0;
    // Reads the request and never answers.
    bool bNeverAnswer = false;

    void AddHeader(const QByteArray& name, const QByteArray& value) {
        headers.append(qMakePair(name, value));
    }
};

class CHttpsServerThread;

class CHttpsTestServer {
public:
    enum EMode { Tls, Plain };
    // strCertName: the base name of a certificate and key in support/certs/ ("server",
    // "other-name" issued for other.test, "untrusted" signed by no CA the tests trust).
    explicit CHttpsTestServer(EMode eMode = Tls, const QString& strCertName = "server");
    ~CHttpsTestServer();
    CHttpsTestServer(const CHttpsTestServer&) = delete;
    CHttpsTestServer& operator=(const CHttpsTestServer&) = delete;

    // 0 when the server could not listen.
    int Port() const;
    // The server's URL of a path ("/domain/example.com").
    QUrl Url(const QString& strPath) const;
    // The answer for a path (without its query string); paths with no route get a 404.
    void SetRoute(const QByteArray& path, const HttpRoute& route);
    // The request heads received, in order (request line and headers, CR LF separated).
    QList<QByteArray> Requests() const;
    // The request targets (paths) received, in order.
    QList<QByteArray> RequestPaths() const;

    // Used by the server thread.
    HttpRoute RouteOf(const QByteArray& path) const;
    void Record(const QByteArray& head, const QByteArray& path);

private:
    EMode m_eMode;
    mutable std::mutex m_mutex;
    QMap<QByteArray, HttpRoute> m_routes;
    QList<QByteArray> m_requests;
    QList<QByteArray> m_paths;
    std::unique_ptr<CHttpsServerThread> m_pThread;
};

// The folder of the test certificates.
QString TestCertFolder();
// The test CA's certificate.
QList<QSslCertificate> TestCaCertificates();

// Puts the test CA into the trust store of Qt's default TLS configuration (which starts as
// the system's) for its lifetime: verification stays on, and the test server's certificate
// then verifies as any other would.
class CTrustTestCa {
public:
    CTrustTestCa();
    ~CTrustTestCa();
    CTrustTestCa(const CTrustTestCa&) = delete;
    CTrustTestCa& operator=(const CTrustTestCa&) = delete;

private:
    QSslConfiguration m_previous;
};
