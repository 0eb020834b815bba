// SPDX-License-Identifier: MIT
// The Whois command: one query line to port 43 of the Whois server, the reply until it closes;
// then, with "Follow Whois referrals" on, the same query to the server the reply refers to, and
// so on, up to WHOIS_MAX_HOPS servers, none of them twice.

#include "net/IdnName.h"
#include "platform/MessageBox.h"
#include "query/QueryEngine.h"
#include "query/QueryTypes.h"

#include <cstring>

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

    m_whoisQuery = query;
    m_whoisRequest = sent;
    m_bWhoisReferral = false;
    m_whoisAsked = {WhoisServerKey(server, WHOIS_PORT)};
    StartSocketRequest(QueryTypeOf(EQueryKind::Whois), server, nullptr, WHOIS_PORT,
                       "Stream connect attempt failed - Check Host Name or IP Address");
}

void CQueryEngine::NoteWhoisLine(const char* pLine, qsizetype nLength) {
    // The first server a reply names is the one followed; the quick look spares most lines
    // their copy.
    if (IsBusy(QueryTypeOf(EQueryKind::Whois)) && !m_bWhoisReferral &&
        MayNameWhoisServer(pLine, nLength))
        m_bWhoisReferral = FindWhoisReferral(QByteArray(pLine, nLength), &m_whoisReferral);
}

void CQueryEngine::NoteWhoisLines(const char* p, const char* pEnd) {
    // Whole lines, each ended by CR LF.
    while (p < pEnd && IsBusy(QueryTypeOf(EQueryKind::Whois)) && !m_bWhoisReferral) {
        const char* pLf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p)));
        const char* pLineEnd = pLf != nullptr ? pLf : pEnd;
        NoteWhoisLine(p, pLineEnd - p);
        p = pLineEnd + 1;
    }
}

bool CQueryEngine::FollowWhoisReferral() {
    if (!IsBusy(QueryTypeOf(EQueryKind::Whois)) || !m_bFollowWhoisReferrals || !m_bWhoisReferral)
        return false;
    m_bWhoisReferral = false;
    const WhoisServer server = m_whoisReferral;
    const QByteArray key = WhoisServerKey(server.host, server.nPort);
    if (m_whoisAsked.size() >= WHOIS_MAX_HOPS || m_whoisAsked.contains(key))
        return false;
    m_whoisAsked.append(key);

    QByteArray shown = server.host.contains(':') ? '[' + server.host + ']' : server.host;
    if (server.nPort != WHOIS_PORT)
        shown.append(':').append(QByteArray::number(server.nPort));
    WriteRequestHeader(QueryTypeOf(EQueryKind::Whois), m_whoisQuery + ") on server " + shown);
    SetRequestLine(m_whoisRequest);
    // The busy flag stays set from the hop before, so the command stays disabled throughout.
    if (!StartSocketRequest(QueryTypeOf(EQueryKind::Whois), server.host, nullptr, server.nPort,
                            "Stream connect attempt failed - Check Host Name or IP Address")) {
        ClearSocketBusy();
        OnQueryStateChanged();
    }
    return true;
}
