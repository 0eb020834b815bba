// SPDX-License-Identifier: MIT
#include "rdap/RdapLookup.h"

#include "rdap/RdapErrors.h"
#include "rdap/RdapJson.h"
#include "rdap/RdapRender.h"
#include "rdap/RdapUrl.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
// Drives one lookup as a chain of steps held in m_eStep. Start asks a given server directly or
// first gets the bootstrap file, which yields the base URL for the registry's exchange; a domain
// answer may lead to one more exchange with the registrar. One fetcher serves all steps, so the
// step must be set before its fetch starts, and OnFetched picks the handler by it. Listeners get a
// Header, then the held notes, then the answer or error lines, and Finished last.
const QByteArray RDAP_TYPE = "application/rdap+json";
// A bootstrap file is plain JSON; RDAP's own type is also taken.
const QByteArray BOOTSTRAP_TYPE = "application/json, application/rdap+json;q=0.9";
} // namespace

CRdapLookup::CRdapLookup(QObject* pParent) : QObject(pParent) {
    connect(&m_fetcher, &CRdapFetcher::Finished, this, &CRdapLookup::OnFetched);
}

// A lookup still running is cancelled without a Finished. Signals can come before this returns: a
// fresh cached file that lists no service for the query ends the lookup right here, so listeners
// must be connected first.
void CRdapLookup::Start(const CRdapQuery& query, const QString& strQueryText,
                        const CRdapLookupOptions& options) {
    Cancel();
    m_query = query;
    m_strQueryText = strQueryText;
    m_options = options;
    m_fetcher.SetTimeLimits(options.nConnectMs, options.nTotalMs);
    m_fetcher.SetMaxBytes(options.nMaxAnswerBytes);
    m_pendingNotes.clear();
    if (!options.server.isEmpty()) {
        // A given server takes the registry's step, so the related link in its domain answer is
        // followed as well.
        StartExchange(BuildRdapUrl(options.server, query), Registry);
        return;
    }
    StartBootstrap();
}

void CRdapLookup::Cancel() {
    m_fetcher.Cancel();
    m_eStep = Idle;
}

void CRdapLookup::StartBootstrap() {
    m_eStep = Bootstrap;
    QUrl base = m_options.bootstrapBase.isEmpty() ? QUrl(QLatin1String(RDAP_BOOTSTRAP_URL))
                                                  : m_options.bootstrapBase;
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    const QString strFile = QLatin1String(RdapRegistryFile(RdapRegistryOf(m_query)));
    m_bootstrapSource = base.resolved(QUrl(strFile));
    // The copy is kept in a member even when it is stale, because OnBootstrapFetched falls back on
    // it.
    m_cached = CRdapBootstrapCache(m_options.strCacheFolder).Load(strFile, m_bootstrapSource);
    if (m_cached.IsFresh(QDateTime::currentDateTimeUtc())) {
        UseBootstrap(m_cached.data);
        return;
    }
    m_fetcher.Start(m_bootstrapSource, BOOTSTRAP_TYPE);
}

// No answer, a status outside 200 to 299 and a body that does not parse all end up in strFailure
// and share one way out: the stale copy if there is one, otherwise the end of the lookup.
void CRdapLookup::OnBootstrapFetched(const CRdapFetchResult& result) {
    const QString strFile = QLatin1String(RdapRegistryFile(RdapRegistryOf(m_query)));
    QString strFailure;
    if (result.eOutcome != CRdapFetchResult::Answered) {
        strFailure = result.strError;
    } else if (result.nStatus < 200 || result.nStatus > 299) {
        strFailure = QStringLiteral("%1 answered HTTP %2")
                         .arg(RdapServerName(result.url))
                         .arg(result.nStatus);
    } else {
        CRdapBootstrap bootstrap(RdapRegistryOf(m_query));
        if (!bootstrap.Parse(result.body, &strFailure)) {
            // strFailure says the file is no bootstrap file.
        } else {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            // Reached only after the body has parsed, so a broken file does not replace a usable
            // copy. A failed store costs a note and no more, since the lookup goes on with the
            // bytes just fetched.
            if (RdapMayStore(result.cacheControl)) {
                CRdapCachedFile file;
                file.data = result.body;
                file.fetched = now;
                file.expires = RdapExpiryOf(result.cacheControl, result.expires, result.date, now);
                QString strError;
                if (!CRdapBootstrapCache(m_options.strCacheFolder)
                         .Store(strFile, m_bootstrapSource, file, &strError))
                    AddNote(QStringLiteral("The RDAP bootstrap file %1 could not be cached: %2")
                                .arg(strFile, strError));
            }
            UseBootstrap(result.body);
            return;
        }
    }
    if (m_cached.bFound) {
        AddNote(
            QStringLiteral("The RDAP bootstrap file %1 could not be fetched (%2); using the "
                           "copy of %3, which is out of date")
                .arg(strFile, strFailure,
                     m_cached.fetched.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))));
        UseBootstrap(m_cached.data);
        return;
    }
    // The bootstrap step has sent no header so far, so the file's own URL serves as the header for
    // the lines that follow.
    emit Header(m_bootstrapSource);
    FlushNotes();
    emit Note(RdapDisplayText(QStringLiteral("The RDAP bootstrap file %1 could not be fetched: %2")
                                  .arg(strFile, strFailure)));
    // Only a timeout of the fetch itself counts as TimedOut; an error status or an unreadable file
    // is Failed.
    End(result.eOutcome == CRdapFetchResult::TimedOut ? ERdapOutcome::TimedOut
                                                      : ERdapOutcome::Failed);
}

// Takes the file's bytes from the cache or the network and parses them itself. A file that does
// not parse, a query without a service and a refused URL all leave the base empty and end as
// NoService.
void CRdapLookup::UseBootstrap(const QByteArray& data) {
    CRdapBootstrap bootstrap(RdapRegistryOf(m_query));
    QString strError;
    QList<QUrl> urls;
    if (bootstrap.Parse(data, &strError))
        urls = bootstrap.FindService(m_query);
    QUrl base;
    // Only the first URL of the service is tried. It is reset when refused, so the one test for an
    // empty base covers this case too.
    if (!urls.isEmpty() && !ParseRdapBaseUrl(urls.first().toString(), &base, &strError))
        base = QUrl();
    if (base.isEmpty()) {
        emit Header(m_bootstrapSource);
        FlushNotes();
        emit Note(RdapDisplayText(
            QStringLiteral("No RDAP service for %1 in %2")
                .arg(m_strQueryText, QLatin1String(RdapRegistryFile(RdapRegistryOf(m_query))))));
        End(ERdapOutcome::NoService);
        return;
    }
    StartExchange(BuildRdapUrl(base, m_query), Registry);
}

// The header goes out before the held notes, so a line about a stale bootstrap copy appears under
// the exchange that made use of it.
void CRdapLookup::StartExchange(const QUrl& url, EStep eStep) {
    m_eStep = eStep;
    emit Header(url);
    FlushNotes();
    m_fetcher.Start(url, RDAP_TYPE);
}

void CRdapLookup::OnFetched(const CRdapFetchResult& result) {
    switch (m_eStep) {
    case Idle:
        return;
    case Bootstrap:
        OnBootstrapFetched(result);
        return;
    case Registry: {
        QUrl related;
        const ERdapOutcome eOutcome = ShowAnswer(result, &related);
        // Only a found answer leads on to the registrar. Its outcome is saved first, as the second
        // exchange brings a result of its own.
        if (eOutcome == ERdapOutcome::Found && related.isValid() && !related.isEmpty()) {
            m_eRegistryOutcome = eOutcome;
            StartExchange(related, Registrar);
            return;
        }
        End(eOutcome);
        return;
    }
    case Registrar:
        // The registry's answer was found; the registrar's fate is told in its own lines.
        ShowAnswer(result, nullptr);
        // A registrar that answers 404 or times out still leaves the lookup ending as Found.
        End(m_eRegistryOutcome);
        return;
    }
}

// Sends the lines for one result and returns its outcome. pRelated is written only for a domain
// answer with following switched on; null, as in the registrar's step, means no link is looked
// for, which ends the chain there.
ERdapOutcome CRdapLookup::ShowAnswer(const CRdapFetchResult& result, QUrl* pRelated) {
    if (result.eOutcome != CRdapFetchResult::Answered) {
        emit Note(RdapDisplayText(result.strError));
        return result.eOutcome == CRdapFetchResult::TimedOut ? ERdapOutcome::TimedOut
                                                             : ERdapOutcome::Failed;
    }
    const QString strServer = RdapServerName(result.url);
    if (result.nStatus < 200 || result.nStatus > 299) {
        CRdapHttpStatus status;
        status.nStatus = result.nStatus;
        status.reason = result.reason;
        status.retryAfter = result.retryAfter;
        status.body = result.body;
        for (const QByteArray& line :
             RdapStatusLines(status, m_strQueryText, strServer, QDateTime::currentDateTimeUtc()))
            emit Note(line);
        // Only 404 means that there is no such record; a 429 or 500 says nothing about the record
        // and counts as Failed.
        return result.nStatus == 404 ? ERdapOutcome::NotFound : ERdapOutcome::Failed;
    }
    QJsonObject object;
    QString strDetail;
    const ERdapBody eBody = ParseRdapBody(result.body, &object, &strDetail);
    if (eBody != ERdapBody::Rdap) {
        for (const QByteArray& line : RdapBodyLines(eBody, strDetail, strServer))
            emit Note(line);
        return ERdapOutcome::Failed;
    }
    QByteArray text;
    if (m_options.bJson) {
        text = RdapJsonLine(result.body) + "\r\n";
    } else {
        for (const QByteArray& line : RenderRdapObject(object))
            text.append(line).append("\r\n");
    }
    emit Answer(text);
    // The link is looked up after the answer was sent, so a note about a link that is not followed
    // comes below the answer.
    if (pRelated != nullptr && m_options.bFollowRelated &&
        object.value(QLatin1String("objectClassName")).toString() == QLatin1String("domain"))
        *pRelated = RelatedLink(result.body, result.url);
    return ERdapOutcome::Found;
}

// Returns the first usable link in the order of the document. The parse result needs no check:
// ShowAnswer has accepted the same bytes, and an empty object would just give no links.
QUrl CRdapLookup::RelatedLink(const QByteArray& body, const QUrl& from) {
    QJsonObject object;
    QString strDetail;
    ParseRdapBody(body, &object, &strDetail);
    for (const QJsonValue& item : object.value(QLatin1String("links")).toArray()) {
        const QJsonObject link = item.toObject();
        // A link without a type is accepted. The prefix match also lets parameters through, as in
        // "application/rdap+json;charset=utf-8".
        const QString strType = link.value(QLatin1String("type")).toString();
        if (link.value(QLatin1String("rel")).toString() != QLatin1String("related") ||
            (!strType.isEmpty() && !strType.startsWith(QLatin1String(RDAP_TYPE))))
            continue;
        const QUrl url(link.value(QLatin1String("href")).toString(), QUrl::StrictMode);
        const QString strScheme = url.scheme().toLower();
        // A relative link has no host and is passed over. So is one that leads back to the URL
        // just asked, compared with "." and ".." path segments resolved, which would only fetch
        // the same answer again.
        if (!url.isValid() || url.host().isEmpty() ||
            (strScheme != QLatin1String("https") && strScheme != QLatin1String("http")) ||
            url.adjusted(QUrl::NormalizePathSegments) == from.adjusted(QUrl::NormalizePathSegments))
            continue;
        if (from.scheme().toLower() == QLatin1String("https") &&
            strScheme == QLatin1String("http")) {
            emit Note(RdapDisplayText(
                QStringLiteral("The registrar's RDAP link is not https; not followed: %1")
                    .arg(url.toDisplayString())));
            // A link from https down to http ends the search; links after it are not looked at.
            return QUrl();
        }
        return url;
    }
    return QUrl();
}

void CRdapLookup::AddNote(const QString& strLine) {
    m_pendingNotes.append(RdapDisplayText(strLine));
}

void CRdapLookup::FlushNotes() {
    // The list is copied and emptied before the first signal, so a slot that changes
    // m_pendingNotes does not disturb the loop.
    const QList<QByteArray> notes = m_pendingNotes;
    m_pendingNotes.clear();
    for (const QByteArray& note : notes)
        emit Note(note);
}

void CRdapLookup::End(ERdapOutcome eOutcome) {
    // Idle is set before the signal, so a slot on Finished may start the next lookup; set
    // afterwards, it would overwrite that lookup's step.
    m_eStep = Idle;
    emit Finished(eOutcome);
}
