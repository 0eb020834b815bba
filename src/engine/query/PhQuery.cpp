// The Ph command: one query line, led by the text of the chosen query type, to the Ph server's
// "csnet-ns" service; the reply ends at its final status line.

#include "platform/MessageBox.h"
#include "query/QueryEngine.h"

#include <cstring>

namespace {
struct PhType {
    int nId;
    const char* pszPrefix;
};
// In the order the buttons are examined; Command sends the query as typed.
constexpr PhType PH_TYPES[] = {
    {IDC_PH_NAME, "query name="},
    {IDC_PH_EMAIL, "query email="},
    {IDC_PH_PHONE, "query phone="},
    {IDC_PH_COMMAND, ""},
};
} // namespace

const char* CQueryEngine::PhTypePrefix() {
    for (const PhType& type : PH_TYPES) {
        if (IsPhTypeChecked(type.nId))
            return type.pszPrefix;
    }
    return PH_TYPES[0].pszPrefix;
}

void CQueryEngine::OnPh() {
    if (IsSocketBusy())
        return;
    PrepareQuery();
    m_szReplyLine[0] = '\0';

    const QByteArray server = m_strPhServer.toUtf8();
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
    const QByteArray request = QByteArray(PhTypePrefix()) + m_strQuery.toUtf8();
    if (request.size() >= REQUEST_MAX - 2) {
        Message("Ph query is too long", MB_ICONINFORMATION);
        return;
    }

    QByteArray header("\r\n\r\n<*>  Attempting Ph Query (");
    header.append(request).append(") on server ").append(server);
    header.append(", ").append(GetTimeStamp()).append("\r\n\r\n");
    AppendTranscript(header);
    RefreshTranscript();

    const QByteArray line = request + "\r\n";
    std::memcpy(m_szRequest, line.constData(), static_cast<std::size_t>(line.size()) + 1);

    StartSocketRequest(server, "csnet-ns", 0, &m_bPhBusy,
                       "Stream connect attempt failed - Check Server Address");
}
