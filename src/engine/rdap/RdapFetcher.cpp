// SPDX-License-Identifier: MIT
#include "rdap/RdapFetcher.h"

#include "rdap/RdapUrl.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringList>

// Runs one GET at a time on the event loop and reports how it ended. Start resets the exchange,
// StartHop sends one request, and OnReplyFinished either begins another hop for a redirect or
// builds the answer. Failures pass through Fail and answers go straight to Finish, which drops the
// reply and stops the timers before it emits Finished. m_pReply marks the running exchange, and
// the reply slots do nothing once it is null. The total timer spans all hops, while the connect
// timer starts anew with each one.
CRdapFetcher::CRdapFetcher(QObject* pParent)
    : QObject(pParent), m_pManager(new QNetworkAccessManager(this)) {
    // Redirects are followed here, where the rules about them are kept.
    m_pManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_connectTimer.setSingleShot(true);
    m_totalTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &CRdapFetcher::OnConnectTimeout);
    connect(&m_totalTimer, &QTimer::timeout, this, &CRdapFetcher::OnTotalTimeout);
}

CRdapFetcher::~CRdapFetcher() {
    EndReply();
}

void CRdapFetcher::SetTimeLimits(int nConnectMs, int nTotalMs) {
    m_nConnectMs = nConnectMs;
    m_nTotalMs = nTotalMs;
}

// A call during a running exchange drops that exchange without a Finished for it. The total timer
// starts here and not in StartHop, so redirects share the one limit; it must come after EndReply,
// which stops it.
void CRdapFetcher::Start(const QUrl& url, const QByteArray& accept) {
    EndReply();
    m_accept = accept;
    m_nRedirects = 0;
    m_totalTimer.start(m_nTotalMs);
    StartHop(url);
}

void CRdapFetcher::Cancel() {
    EndReply();
}

void CRdapFetcher::StartHop(const QUrl& url) {
    m_url = url;
    // Each hop starts with an empty body, so what a redirect carried neither gets into the final
    // answer nor counts towards the size limit.
    m_body.clear();
    m_strSslErrors.clear();
    QNetworkRequest request(url);
    request.setRawHeader("Accept", m_accept);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Set on this request's own copy, so a laxer verify mode in the default configuration would
    // not carry over to it.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    m_pReply = m_pManager->get(request);
    QNetworkReply* pReply = m_pReply;
    // The request goes out once the connection (and its TLS handshake) is made.
    connect(pReply, &QNetworkReply::requestSent, &m_connectTimer, &QTimer::stop);
    connect(pReply, &QNetworkReply::readyRead, this, &CRdapFetcher::OnReadyRead);
    connect(pReply, &QNetworkReply::finished, this, &CRdapFetcher::OnReplyFinished);
    connect(pReply, &QNetworkReply::sslErrors, this, &CRdapFetcher::OnSslErrors);
    m_connectTimer.start(m_nConnectMs);
}

void CRdapFetcher::OnReadyRead() {
    if (m_pReply == nullptr)
        return;
    m_body.append(m_pReply->readAll());
    // The check follows the append, so the buffer can pass the limit by what one read returns. A
    // body of exactly m_nMaxBytes is still taken.
    if (m_body.size() > m_nMaxBytes) {
        Fail(CRdapFetchResult::Failed,
             QStringLiteral("The answer from %1 is larger than %2 bytes; not shown")
                 .arg(RdapServerName(m_url))
                 .arg(m_nMaxBytes));
    }
}

// Only keeps the texts. As ignoreSslErrors is not called, Qt gives up the connection and the reply
// finishes without an HTTP status, which is where OnReplyFinished uses them.
void CRdapFetcher::OnSslErrors(const QList<QSslError>& errors) {
    QStringList astr;
    for (const QSslError& error : errors)
        astr.append(error.errorString());
    m_strSslErrors = astr.join(QStringLiteral("; "));
}

void CRdapFetcher::OnConnectTimeout() {
    Fail(CRdapFetchResult::TimedOut, QStringLiteral("Connecting to %1 timed out after %2 s")
                                         .arg(RdapServerName(m_url))
                                         .arg(m_nConnectMs / 1000.0));
}

void CRdapFetcher::OnTotalTimeout() {
    Fail(CRdapFetchResult::TimedOut, QStringLiteral("No whole answer from %1 within %2 s")
                                         .arg(RdapServerName(m_url))
                                         .arg(m_nTotalMs / 1000.0));
}

void CRdapFetcher::OnReplyFinished() {
    QNetworkReply* pReply = m_pReply;
    // A finished signal counts only when it comes from the current reply; one from an earlier hop
    // must not end this one.
    if (pReply == nullptr || sender() != pReply)
        return;
    m_body.append(pReply->readAll());
    const QString strServer = RdapServerName(m_url);
    const QVariant status = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP response came at all: the name, the connection or the TLS handshake
    // failed. A 404 or 500 does have one and goes on below as an answer.
    if (!status.isValid()) {
        QString strError;
        if (!m_strSslErrors.isEmpty())
            strError = QStringLiteral("The certificate of %1 is refused: %2")
                           .arg(strServer, m_strSslErrors);
        else
            strError = QStringLiteral("Cannot reach %1: %2").arg(strServer, pReply->errorString());
        Fail(CRdapFetchResult::Failed, strError);
        return;
    }
    if (m_body.size() > m_nMaxBytes)
        return; // Already failed in OnReadyRead.
    const int nStatus = status.toInt();
    const bool bRedirect =
        nStatus == 301 || nStatus == 302 || nStatus == 303 || nStatus == 307 || nStatus == 308;
    const QByteArray location = pReply->rawHeader("Location");
    if (bRedirect && !location.isEmpty()) {
        const QUrl target = m_url.resolved(QUrl::fromEncoded(location.trimmed()));
        const QString strScheme = target.scheme().toLower();
        if (!target.isValid() || target.host().isEmpty() ||
            (strScheme != QLatin1String("https") && strScheme != QLatin1String("http"))) {
            Fail(CRdapFetchResult::Failed,
                 QStringLiteral("%1 redirected to what is no http or https URL; not followed")
                     .arg(strServer));
        } else if (m_url.scheme().toLower() == QLatin1String("https") &&
                   strScheme == QLatin1String("http")) {
            Fail(CRdapFetchResult::Failed,
                 QStringLiteral("%1 redirected from https to http (%2); not followed")
                     .arg(strServer, target.toDisplayString()));
        } else if (++m_nRedirects > RDAP_MAX_REDIRECTS) {
            // The count goes up before it is compared, so with a limit of 5 the fifth redirect is
            // followed and the sixth ends here.
            Fail(CRdapFetchResult::Failed,
                 QStringLiteral("%1 redirected more than %2 times; not followed further")
                     .arg(strServer)
                     .arg(RDAP_MAX_REDIRECTS));
        } else {
            // The old reply is dropped by hand because EndReply would also stop the total timer,
            // and the remaining hops would then run without an overall limit.
            pReply->disconnect(this);
            pReply->deleteLater();
            m_pReply = nullptr;
            StartHop(target);
        }
        return;
    }
    CRdapFetchResult result;
    result.eOutcome = CRdapFetchResult::Answered;
    result.url = m_url;
    result.nStatus = nStatus;
    result.reason = pReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    result.body = m_body;
    result.cacheControl = pReply->rawHeader("Cache-Control");
    result.expires = pReply->rawHeader("Expires");
    result.date = pReply->rawHeader("Date");
    result.retryAfter = pReply->rawHeader("Retry-After");
    Finish(result);
}

// Does nothing harmful when no exchange runs. The pointer is cleared and the slots disconnected
// before abort, because abort emits finished at once and OnReplyFinished would report a second
// result. The reply is deleted later since this can run inside one of its own signals.
void CRdapFetcher::EndReply() {
    m_connectTimer.stop();
    m_totalTimer.stop();
    if (m_pReply != nullptr) {
        QNetworkReply* pReply = m_pReply;
        m_pReply = nullptr;
        pReply->disconnect(this);
        // requestSent is connected to the timer and not to this object, so it needs a disconnect
        // of its own.
        pReply->disconnect(&m_connectTimer);
        pReply->abort();
        pReply->deleteLater();
    }
}

// All state is cleared before the signal, so a slot on Finished finds IsRunning false and may call
// Start at once without its new exchange being wiped afterwards.
void CRdapFetcher::Finish(CRdapFetchResult result) {
    EndReply();
    m_body.clear();
    emit Finished(result);
}

// The result carries the URL of the hop that failed, which after a redirect is not the one given
// to Start; its status stays 0.
void CRdapFetcher::Fail(CRdapFetchResult::EOutcome eOutcome, const QString& strError) {
    CRdapFetchResult result;
    result.eOutcome = eOutcome;
    result.url = m_url;
    result.strError = strError;
    Finish(result);
}
