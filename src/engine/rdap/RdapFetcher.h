// SPDX-License-Identifier: MIT
#pragma once
// One HTTP exchange of RDAP: a GET with the Accept type asked for, certificates verified against
// the trust store in Qt's default TLS configuration (the system's certificates; nothing here
// turns verification off), redirects followed by hand up to RDAP_MAX_REDIRECTS and never from
// https to http, a time limit to connect for each hop and one for the whole exchange, and a cap
// on the answer's size. It runs on the thread's event loop and says how it ended once, with
// Finished; Cancel ends it without a word.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;

constexpr int RDAP_MAX_REDIRECTS = 5;
constexpr int RDAP_CONNECT_MS = 10000;
constexpr int RDAP_TOTAL_MS = 30000;

struct CRdapFetchResult {
    enum EOutcome { Answered, Failed, TimedOut };
    EOutcome eOutcome = Failed;
    // The URL that answered, after redirects.
    QUrl url;
    // Answered: the status line and what came with it; any status, success or not.
    int nStatus = 0;
    QByteArray reason;
    QByteArray body;
    QByteArray cacheControl;
    QByteArray expires;
    QByteArray date;
    QByteArray retryAfter;
    // Failed and TimedOut: a line that names the host and what went wrong.
    QString strError;
};

class CRdapFetcher : public QObject {
    Q_OBJECT
public:
    explicit CRdapFetcher(QObject* pParent = nullptr);
    ~CRdapFetcher() override;

    void SetTimeLimits(int nConnectMs, int nTotalMs);
    // The largest answer taken; a larger one fails the exchange.
    void SetMaxBytes(qint64 nMaxBytes) { m_nMaxBytes = nMaxBytes; }
    void Start(const QUrl& url, const QByteArray& accept);
    void Cancel();
    bool IsRunning() const { return m_pReply != nullptr; }

signals:
    void Finished(const CRdapFetchResult& result);

private:
    void StartHop(const QUrl& url);
    void OnReadyRead();
    void OnReplyFinished();
    void OnSslErrors(const QList<QSslError>& errors);
    void OnConnectTimeout();
    void OnTotalTimeout();
    // Drops the reply and the timers; the result is sent after.
    void EndReply();
    void Finish(CRdapFetchResult result);
    void Fail(CRdapFetchResult::EOutcome eOutcome, const QString& strError);

    QNetworkAccessManager* m_pManager;
    QPointer<QNetworkReply> m_pReply;
    QTimer m_connectTimer;
    QTimer m_totalTimer;
    int m_nConnectMs = RDAP_CONNECT_MS;
    int m_nTotalMs = RDAP_TOTAL_MS;
    qint64 m_nMaxBytes = 16 * 1024 * 1024;
    QByteArray m_accept;
    QUrl m_url;
    int m_nRedirects = 0;
    QByteArray m_body;
    QString m_strSslErrors;
};
