// SPDX-License-Identifier: MIT
// The Finger command: the query line (empty for "*", the whole host) to the host's "finger"
// service, and the reply until the host closes.

#include "query/QueryTypes.h"
#include "query/StreamQuery.h"

namespace {

class CFingerQuery : public CStreamQuery {
public:
    using CStreamQuery::CStreamQuery;

    void Start(const QueryRequest& request) override {
        const QByteArray& host = request.baServer;
        if (host.isEmpty()) {
            Refuse("You must enter a host name or IP address");
            return;
        }
        // Lengths are counted in the bytes that go into the fixed buffers.
        if (host.size() >= SERVER_TEXT_MAX) {
            Refuse("Host name or IP address is too long");
            return;
        }
        const QByteArray query = request.baQuery.isEmpty() ? QByteArray("*") : request.baQuery;
        if (query.size() >= REQUEST_MAX - 2) {
            Refuse("User name is too long");
            return;
        }
        if (!CheckOneLine(host, "Host name or IP address") || !CheckOneLine(query, "User name"))
            return;

        const bool bWholeHost = (query == "*");
        SetRequestLine(bWholeHost ? QByteArray() : query);
        m_context.WriteRequestHeader(m_type, bWholeHost ? host : query + '@' + host);
        StartRequest(host, "finger", 0,
                     "Stream connect attempt failed - Check Host Name or IP Address");
    }
};

} // namespace

std::unique_ptr<CQueryHandler> NewFingerQuery(CQueryContext& context, const QueryType& type) {
    return std::make_unique<CFingerQuery>(context, type);
}
