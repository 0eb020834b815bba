// The Whois command: one query line to port 43 of the Whois server, the reply until it closes.

#include "platform/MessageBox.h"
#include "query/QueryEngine.h"

#include <cstring>

void CQueryEngine::OnWhois() {
    if (IsSocketBusy())
        return;
    PrepareQuery();
    m_szReplyLine[0] = '\0';

    const QByteArray server = m_strWhoisServer.toUtf8();
    if (server.size() >= SERVER_TEXT_MAX) {
        Message("Server address is too long", MB_ICONINFORMATION);
        return;
    }
    if (m_strQuery.isEmpty()) {
        Message("You must provide text for the Whois query", MB_ICONINFORMATION);
        return;
    }
    // The query and its line end must fit the request buffer.
    const QByteArray query = m_strQuery.toUtf8();
    if (query.size() >= REQUEST_MAX - 2) {
        Message("Whois query is too long", MB_ICONINFORMATION);
        return;
    }

    QByteArray header("\r\n\r\n<*>  Attempting WHOIS (Query=");
    header.append(query).append(") on server ").append(server);
    header.append(", ").append(GetTimeStamp()).append("\r\n\r\n");
    AppendTranscript(header);
    RefreshTranscript();

    const QByteArray request = query + "\r\n";
    std::memcpy(m_szRequest, request.constData(), static_cast<std::size_t>(request.size()) + 1);

    StartSocketRequest(server, nullptr, WHOIS_PORT, &m_bWhoisBusy,
                       "Stream connect attempt failed - Check Host Name or IP Address");
}
