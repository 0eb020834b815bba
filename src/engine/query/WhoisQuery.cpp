// SPDX-License-Identifier: MIT
// The Whois command: one query line to port 43 of the Whois server, the reply until it closes;
// then, with "Follow Whois referrals" on, the same query to the server the reply refers to, and
// so on, up to WHOIS_MAX_HOPS servers, none of them twice.

#include "net/IdnName.h"
#include "query/QueryTypes.h"
#include "query/StreamQuery.h"
#include "query/WhoisReferral.h"

#include <QList>

namespace {

constexpr const char* WHOIS_CONNECT_FAILED =
    "Stream connect attempt failed - Check Host Name or IP Address";

class CWhoisQuery : public CStreamQuery {
public:
    using CStreamQuery::CStreamQuery;

    void Start(const QueryRequest& request) override {
        const QByteArray& server = request.baServer;
        if (server.size() >= SERVER_TEXT_MAX) {
            Refuse("Server address is too long");
            return;
        }
        if (request.baQuery.isEmpty()) {
            Refuse("You must provide text for the Whois query");
            return;
        }
        // The query and its line end must fit the request buffer, in the form that is sent.
        const QByteArray sent = WhoisQueryToAscii(request.baQuery);
        if (sent.size() >= REQUEST_MAX - 2) {
            Refuse("Whois query is too long");
            return;
        }
        if (!CheckOneLine(server, "Server address") ||
            !CheckOneLine(request.baQuery, "Whois query"))
            return;

        m_context.WriteRequestHeader(m_type, request.baQuery + ") on server " + server);
        SetRequestLine(sent);

        m_baQuery = request.baQuery;
        m_baRequest = sent;
        m_bFollowReferrals = request.bFollowReferrals;
        m_bReferral = false;
        m_abaAsked = {WhoisServerKey(server, WHOIS_PORT)};
        StartRequest(server, nullptr, WHOIS_PORT, WHOIS_CONNECT_FAILED);
    }

protected:
    // The first server a reply names is the one followed.
    bool WatchesLines() const override { return IsRunning() && !m_bReferral; }
    void OnReplyLine(const char* pLine, qsizetype nLength) override {
        // The quick look spares most lines their copy.
        if (MayNameWhoisServer(pLine, nLength))
            m_bReferral = FindWhoisReferral(QByteArray(pLine, nLength), &m_referral);
    }

    // Starts the request to the server the ended reply referred to; false when the chain ends.
    bool OnClosed() override {
        if (!IsRunning() || !m_bFollowReferrals || !m_bReferral)
            return false;
        m_bReferral = false;
        const WhoisServer server = m_referral;
        const QByteArray key = WhoisServerKey(server.host, server.nPort);
        if (m_abaAsked.size() >= WHOIS_MAX_HOPS || m_abaAsked.contains(key))
            return false;
        m_abaAsked.append(key);

        QByteArray shown = server.host.contains(':') ? '[' + server.host + ']' : server.host;
        if (server.nPort != WHOIS_PORT)
            shown.append(':').append(QByteArray::number(server.nPort));
        m_context.WriteRequestHeader(m_type, m_baQuery + ") on server " + shown);
        SetRequestLine(m_baRequest);
        // The query runs on from the hop before, so the command stays disabled throughout.
        if (!StartRequest(server.host, nullptr, server.nPort, WHOIS_CONNECT_FAILED))
            m_context.QueryEnded(m_type);
        return true;
    }

private:
    // The query as typed (for the headers) and as sent, the servers asked so far, and the
    // referral found in the running reply.
    QByteArray m_baQuery;
    QByteArray m_baRequest;
    bool m_bFollowReferrals = true;
    QList<QByteArray> m_abaAsked;
    WhoisServer m_referral;
    bool m_bReferral = false;
};

} // namespace

std::unique_ptr<CQueryHandler> NewWhoisQuery(CQueryContext& context, const QueryType& type) {
    return std::make_unique<CWhoisQuery>(context, type);
}
