// SPDX-License-Identifier: MIT
// The RDAP Lookup command: the query text classified (a domain, an address or prefix, an AS
// number, a handle), the lookup run on Qt Network beside the socket queries, each exchange with a
// header of its own, the answer's text (or JSON) and its notes in the transcript. Where no RDAP
// service answers for the query, Whois runs in its place when the preference says so.

#include "net/WsHooks.h"
#include "query/QueryHandler.h"
#include "query/QueryTypes.h"
#include "rdap/RdapLookup.h"
#include "rdap/RdapTrust.h"
#include "rdap/RdapUrl.h"

#include <QFile>
#include <algorithm>

namespace {

class CRdapHandler : public CQueryHandler {
public:
    CRdapHandler(CQueryContext& context, const QueryType& type) : CQueryHandler(context, type) {
        QObject::connect(&m_lookup, &CRdapLookup::Header, [this](const QUrl& url) {
            // JSON for scripts is the answers alone.
            if (m_bJson)
                return;
            m_context.WriteRequestHeader(m_type, m_baQuery + ") on server " +
                                                     url.toString(QUrl::FullyEncoded).toUtf8());
        });
        QObject::connect(&m_lookup, &CRdapLookup::Answer,
                         [this](const QByteArray& text) { Show(text); });
        QObject::connect(&m_lookup, &CRdapLookup::Note,
                         [this](const QByteArray& line) { Say(line); });
        QObject::connect(&m_lookup, &CRdapLookup::Finished,
                         [this](ERdapOutcome eOutcome) { OnFinished(eOutcome); });
    }

    void Start(const QueryRequest& request) override {
        if (!CheckOneLine(request.baQuery, "RDAP query") ||
            !CheckOneLine(request.baServer, "RDAP server"))
            return;
        ERdapTypeHint eHint = ERdapTypeHint::None;
        if (request.rdap.baObjectType == "entity")
            eHint = ERdapTypeHint::Entity;
        else if (request.rdap.baObjectType == "nameserver")
            eHint = ERdapTypeHint::Nameserver;
        CRdapQuery query;
        const ERdapRefusal eRefusal = ClassifyRdapQuery(request.baQuery, eHint, &query);
        if (eRefusal != ERdapRefusal::None) {
            Refuse(RdapRefusalText(eRefusal).toUtf8().constData());
            return;
        }
        CRdapLookupOptions options;
        QString strError;
        const QString strServer = QString::fromUtf8(request.baServer).trimmed();
        if (!strServer.isEmpty() && !ParseRdapBaseUrl(strServer, &options.server, &strError)) {
            Refuse(("RDAP server: " + strError).toUtf8().constData());
            return;
        }
        const QString strBootstrap = QString::fromUtf8(request.rdap.baBootstrap).trimmed();
        if (!strBootstrap.isEmpty() &&
            !ParseRdapBaseUrl(strBootstrap, &options.bootstrapBase, &strError)) {
            Refuse(("RDAP bootstrap: " + strError).toUtf8().constData());
            return;
        }
        if (!request.rdap.baTrustedCertificates.isEmpty() &&
            !TrustCertificatesFrom(QFile::decodeName(request.rdap.baTrustedCertificates),
                                   &strError)) {
            m_context.ReportError(EQueryError::LocalFailure,
                                  ("RDAP trusted certificates: " + strError).toUtf8());
            return;
        }
        // The time limits of every connection: the program's, or those a test has set.
        WsHooks().ConnectTimeouts(&options.nConnectMs, &options.nTotalMs);
        options.bFollowRelated = request.bFollowReferrals;
        options.bJson = request.rdap.bJson;
        // The answer is held whole before it is shown, so the transcript limit caps it.
        const qint64 nLimit = m_context.TranscriptLimit();
        if (nLimit > 0)
            options.nMaxAnswerBytes =
                std::max<qint64>(1, nLimit - m_context.TranscriptText().size());
        m_baQuery = request.baQuery.trimmed();
        m_bFallBackToWhois = request.rdap.bFallBackToWhois;
        m_bJson = request.rdap.bJson;
        m_context.QueryBegun(m_type);
        m_lookup.Start(query, QString::fromUtf8(m_baQuery), options);
    }

    void Cancel() override {
        if (!IsRunning())
            return;
        m_lookup.Cancel();
        if (m_type.pszCancelLine != nullptr)
            m_context.AppendTranscript(m_type.pszCancelLine);
        m_context.RefreshTranscript();
        m_context.QueryEnded(m_type, false);
    }

    bool HoldsOpenRequest() const override { return m_lookup.IsRunning(); }

private:
    // A note of this handler's own, where the lookup's notes go.
    void Say(const QByteArray& line) {
        if (m_bJson)
            m_context.Notice(line);
        else
            Show(line + "\r\n");
    }

    bool SocketBusy() const {
        for (const QueryType& type : QUERY_TYPES) {
            if (type.bSocket && m_context.IsBusy(type))
                return true;
        }
        return false;
    }

    void Show(const QByteArray& text) {
        m_context.AppendTranscript(text);
        m_context.RefreshTranscript();
    }

    void OnFinished(ERdapOutcome eOutcome) {
        switch (eOutcome) {
        case ERdapOutcome::Found:
            m_context.QueryEnded(m_type, true);
            return;
        case ERdapOutcome::TimedOut:
            m_context.ReportError(EQueryError::TimeLimit, QByteArray());
            m_context.QueryEnded(m_type, false);
            return;
        case ERdapOutcome::NoService:
            if (m_bFallBackToWhois && SocketBusy()) {
                // Whois waits for no one: the user asks again once the other query has ended.
                Say("Whois is not asked instead while another Finger, Whois or Ph query runs.");
                m_context.QueryEnded(m_type, false);
                return;
            }
            if (m_bFallBackToWhois) {
                Say("Asking Whois instead.");
                // Whois begins before this query ends, so a front end waiting for the last
                // query to end waits for Whois too.
                m_context.StartInstead(QueryTypeOf(EQueryKind::Whois), m_baQuery);
                m_context.QueryEnded(m_type, true);
                return;
            }
            m_context.QueryEnded(m_type, false);
            return;
        case ERdapOutcome::NotFound:
        case ERdapOutcome::Failed:
            m_context.QueryEnded(m_type, false);
            return;
        }
    }

    CRdapLookup m_lookup;
    QByteArray m_baQuery;
    bool m_bFallBackToWhois = true;
    bool m_bJson = false;
};

} // namespace

std::unique_ptr<CQueryHandler> NewRdapLookup(CQueryContext& context, const QueryType& type) {
    return std::make_unique<CRdapHandler>(context, type);
}
