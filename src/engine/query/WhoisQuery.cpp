// The Whois command: one query line to port 43 of the Whois server, the reply until it closes.

#include "net/IdnName.h"
#include "platform/MessageBox.h"
#include "query/QueryEngine.h"

void CQueryEngine::OnWhois() {
    if (IsSocketBusy())
        return;
    PrepareQuery();
    m_szReplyLine[0] = '\0';

    const QByteArray server = TextBytes(m_strWhoisServer);
    if (server.size() >= SERVER_TEXT_MAX) {
        Message("Server address is too long", MB_ICONINFORMATION);
        return;
    }
    if (m_strQuery.isEmpty()) {
        Message("You must provide text for the Whois query", MB_ICONINFORMATION);
        return;
    }
    // The query and its line end must fit the request buffer, in the form that is sent.
    const QByteArray query = TextBytes(m_strQuery);
    const QByteArray sent = WhoisQueryToAscii(query);
    if (sent.size() >= REQUEST_MAX - 2) {
        Message("Whois query is too long", MB_ICONINFORMATION);
        return;
    }
    if (!CheckOneLine(server, "Server address") || !CheckOneLine(query, "Whois query"))
        return;

    WriteRequestHeader(QueryTypeOf(EQueryKind::Whois), query + ") on server " + server);
    SetRequestLine(sent);

    StartSocketRequest(server, nullptr, WHOIS_PORT, &m_bWhoisBusy,
                       "Stream connect attempt failed - Check Host Name or IP Address");
}
