// SPDX-License-Identifier: MIT
// The Ph command: one query line, led by the text of the chosen query type, to the Ph server's
// "csnet-ns" service; the reply ends at its final status line.

#include "query/QueryTypes.h"
#include "query/StreamQuery.h"

namespace {

const char* PhTypePrefix(int nPhType) {
    for (const PhQueryType& type : PH_QUERY_TYPES) {
        if (type.nButtonId == nPhType)
            return type.pszPrefix;
    }
    return PH_QUERY_TYPES[0].pszPrefix;
}

class CPhQuery : public CStreamQuery {
public:
    CPhQuery(CQueryContext& context, const QueryType& type) : CStreamQuery(context, type, true) {}

    void Start(const QueryRequest& request) override {
        const QByteArray& server = request.baServer;
        // The same limit as for the Whois server.
        if (server.size() >= SERVER_TEXT_MAX) {
            Refuse("Server address is too long");
            return;
        }
        if (request.baQuery.isEmpty()) {
            Refuse("You must provide text to Ph query");
            return;
        }
        // The query type, the query and the line end must fit the request buffer.
        const QByteArray line = QByteArray(PhTypePrefix(request.nPhType)) + request.baQuery;
        if (line.size() >= REQUEST_MAX - 2) {
            Refuse("Ph query is too long");
            return;
        }
        if (!CheckOneLine(server, "Server address") || !CheckOneLine(line, "Ph query"))
            return;

        m_context.WriteRequestHeader(m_type, line + ") on server " + server);
        SetRequestLine(line);
        StartRequest(server, "csnet-ns", 0, "Stream connect attempt failed - Check Server Address");
    }

protected:
    // The status line that ends a reply: a code that is neither a continuation ("-") nor a
    // progress report ("1xx").
    bool IsFinalLine(const char* pLine, std::size_t nLength) override {
        return nLength > 4 && pLine[0] != '-' && pLine[0] != '1';
    }
};

} // namespace

std::unique_ptr<CQueryHandler> NewPhQuery(CQueryContext& context, const QueryType& type) {
    return std::make_unique<CPhQuery>(context, type);
}
