// SPDX-License-Identifier: MIT
#include "query/QueryTypes.h"

#include "platform/CommandIds.h"
#include "query/QueryEngine.h"
#include "store/ProfileKeys.h"

#include <cstring>

const QueryType QUERY_TYPES[5] = {
    {EQueryKind::Finger, ID_FINGER, &CQueryEngine::m_bFingerBusy, &CQueryEngine::OnFinger, true,
     "<*>  Finger query cancelled.\r\n\r\n", "FINGER to ", "Finger", "finger", "[QUERY]", false,
     IDC_FINGER_SERVER, nullptr, nullptr, false},
    {EQueryKind::Whois, ID_WHOIS, &CQueryEngine::m_bWhoisBusy, &CQueryEngine::OnWhois, true,
     "<*>  Whois query cancelled.\r\n\r\n", "WHOIS (Query=", "Whois", "whois", "QUERY", true,
     IDC_WHOIS_SERVER, &profile_keys::DEFAULT_WHOIS, &CQueryEngine::m_strDefaultWhoisServer, false},
    {EQueryKind::Ph, ID_PH, &CQueryEngine::m_bPhBusy, &CQueryEngine::OnPh, true,
     "<*>  Ph query cancelled.\r\n\r\n", "Ph Query (", "Ph", "ph", "QUERY", true, IDC_PH_SERVER,
     &profile_keys::DEFAULT_PH, &CQueryEngine::m_strDefaultPhServer, true},
    {EQueryKind::DnsLookup, ID_DNS_LOOKUP, &CQueryEngine::m_bDnsBusy, &CQueryEngine::OnDnsLookup,
     false, "<*>  DNS Lookup request cancelled.\r\n\r\n", "DNS LOOKUP on ", "DNS lookup", "dns",
     "HOST", true, 0, nullptr, nullptr, false},
    {EQueryKind::Ping, ID_PING, &CQueryEngine::m_bPingBusy, &CQueryEngine::OnPing, false, nullptr,
     "ICMP PING to ", "Ping", "ping", "HOST", true, 0, nullptr, nullptr, false},
};

const PhQueryType PH_QUERY_TYPES[4] = {
    {IDC_PH_NAME, "name", "query name="},
    {IDC_PH_EMAIL, "email", "query email="},
    {IDC_PH_PHONE, "phone", "query phone="},
    {IDC_PH_COMMAND, "command", ""},
};

const QueryType& QueryTypeOf(EQueryKind eKind) {
    for (const QueryType& type : QUERY_TYPES) {
        if (type.eKind == eKind)
            return type;
    }
    return QUERY_TYPES[0];
}

const QueryType* FindQueryType(const char* pszCliName) {
    for (const QueryType& type : QUERY_TYPES) {
        if (std::strcmp(type.pszCliName, pszCliName) == 0)
            return &type;
    }
    return nullptr;
}

const QueryType* DefaultServerTypeOf(int nBoxId) {
    for (const QueryType& type : QUERY_TYPES) {
        if (type.nServerBox == nBoxId && type.pDefaultServer != nullptr)
            return &type;
    }
    return nullptr;
}
