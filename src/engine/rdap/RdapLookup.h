// SPDX-License-Identifier: MIT
#pragma once
// One RDAP lookup from query to answer: the service from the bootstrap file (cached, fetched
// when stale, the stale copy used with a line saying so when the fetch fails) unless a server
// is given, the query's exchange, its answer rendered or passed on as JSON, and for a domain the
// registry's link to the registrar's RDAP followed once. The front end shows what it is given:
// a header for each exchange (the URL asked), the answer's text, and notes (what went wrong,
// what was used instead); Finished says how the lookup ended.

#include "rdap/RdapBootstrap.h"
#include "rdap/RdapBootstrapCache.h"
#include "rdap/RdapFetcher.h"
#include "rdap/RdapQuery.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// Where the bootstrap files are found unless the profile or the command line names another.
inline constexpr const char RDAP_BOOTSTRAP_URL[] = "https://data.iana.org/rdap/";
// The most one answer may hold on the command line (the window has its transcript limit).
constexpr qint64 RDAP_MAX_ANSWER_BYTES = 16 * 1024 * 1024;

enum class ERdapOutcome { Found, NotFound, NoService, Failed, TimedOut };

struct CRdapLookupOptions {
    // The folder of the bootstrap files; the default RDAP_BOOTSTRAP_URL.
    QUrl bootstrapBase;
    // A server's base URL that skips the bootstrap; empty to use it.
    QUrl server;
    bool bFollowRelated = true;
    // The answers' JSON as received, one document a line, instead of their text.
    bool bJson = false;
    qint64 nMaxAnswerBytes = RDAP_MAX_ANSWER_BYTES;
    int nConnectMs = RDAP_CONNECT_MS;
    int nTotalMs = RDAP_TOTAL_MS;
    QString strCacheFolder = CRdapBootstrapCache::DefaultFolder();
};

class CRdapLookup : public QObject {
    Q_OBJECT
public:
    explicit CRdapLookup(QObject* pParent = nullptr);

    // strQueryText: the query as the user gave it, for the lines that name it.
    void Start(const CRdapQuery& query, const QString& strQueryText,
               const CRdapLookupOptions& options);
    // Stops the lookup; nothing more is said, Finished included.
    void Cancel();
    bool IsRunning() const { return m_eStep != Idle; }

signals:
    // An exchange with this URL begins.
    void Header(const QUrl& url);
    // An answer: its lines, or its JSON on one line, each ended by CR LF.
    void Answer(const QByteArray& text);
    // A line about the lookup (an error, the stale bootstrap copy in use), without its line end.
    void Note(const QByteArray& line);
    void Finished(ERdapOutcome eOutcome);

private:
    enum EStep { Idle, Bootstrap, Registry, Registrar };

    void StartBootstrap();
    void UseBootstrap(const QByteArray& data);
    void StartExchange(const QUrl& url, EStep eStep);
    void OnFetched(const CRdapFetchResult& result);
    void OnBootstrapFetched(const CRdapFetchResult& result);
    // Shows the answer of an exchange; its outcome.
    ERdapOutcome ShowAnswer(const CRdapFetchResult& result, QUrl* pRelated);
    // The registrar's RDAP that a registry's domain answer links to, or an empty URL.
    QUrl RelatedLink(const QByteArray& body, const QUrl& from);
    void AddNote(const QString& strLine);
    void FlushNotes();
    void End(ERdapOutcome eOutcome);

    CRdapFetcher m_fetcher;
    CRdapQuery m_query;
    QString m_strQueryText;
    CRdapLookupOptions m_options;
    EStep m_eStep = Idle;
    QUrl m_bootstrapSource;
    CRdapCachedFile m_cached;
    // Notes held until the exchange's header is written.
    QList<QByteArray> m_pendingNotes;
    ERdapOutcome m_eRegistryOutcome = ERdapOutcome::Failed;
};
