// SPDX-License-Identifier: MIT
// The Ph command: one query line, led by the text of the chosen query type, to the Ph server's
// "csnet-ns" service; the reply ends at its final status line.

#include "platform/MessageBox.h"
#include "query/QueryEngine.h"

const char* CQueryEngine::PhTypePrefix() {
    for (const PhQueryType& type : PH_QUERY_TYPES) {
        if (IsPhTypeChecked(type.nButtonId))
            return type.pszPrefix;
    }
    return PH_QUERY_TYPES[0].pszPrefix;
}

void CQueryEngine::OnPh() {
    if (IsSocketBusy())
        return;
    PrepareQuery();
    m_szReplyLine[0] = '\0';

    const QByteArray server = TextBytes(m_strPhServer);
    // The same limit as for the Whois server.
    if (server.size() >= SERVER_TEXT_MAX) {
        Message("Server address is too long", MB_ICONINFORMATION);
        return;
    }
    if (m_strQuery.isEmpty()) {
        Message("You must provide text to Ph query", MB_ICONINFORMATION);
        return;
    }
    // The query type, the query and the line end must fit the request buffer.
    const QByteArray request = QByteArray(PhTypePrefix()) + TextBytes(m_strQuery);
    if (request.size() >= REQUEST_MAX - 2) {
        Message("Ph query is too long", MB_ICONINFORMATION);
        return;
    }
    if (!CheckOneLine(server, "Server address") || !CheckOneLine(request, "Ph query"))
        return;

    WriteRequestHeader(QueryTypeOf(EQueryKind::Ph), request + ") on server " + server);
    SetRequestLine(request);

    StartSocketRequest(QueryTypeOf(EQueryKind::Ph), server, "csnet-ns", 0,
                       "Stream connect attempt failed - Check Server Address");
}
