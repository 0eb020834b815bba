// SPDX-License-Identifier: MIT
#include "query/QueryTypes.h"

#include "platform/CommandIds.h"
#include "query/QueryEngine.h"
#include "store/ProfileKeys.h"

#include <cstring>

const QueryType QUERY_TYPES[QUERY_TYPE_COUNT] = {
    {
        .eKind = EQueryKind::Finger,
        .nCommandId = ID_FINGER,
        .pfnCommand = &CQueryEngine::OnFinger,
        .bSocket = true,
        .pszCancelLine = "<*>  Finger query cancelled.\r\n\r\n",
        .pszHeaderWords = "FINGER to ",
        .pszRunningName = "Finger",
        .pszCliName = "finger",
        .pszCliArgument = "[QUERY]",
        .bCliNeedsArgument = false,
        .nServerBox = IDC_FINGER_SERVER,
        .pDefaultServer = nullptr,
        .bTakesPhType = false,
    },
    {
        .eKind = EQueryKind::Whois,
        .nCommandId = ID_WHOIS,
        .pfnCommand = &CQueryEngine::OnWhois,
        .bSocket = true,
        .pszCancelLine = "<*>  Whois query cancelled.\r\n\r\n",
        .pszHeaderWords = "WHOIS (Query=",
        .pszRunningName = "Whois",
        .pszCliName = "whois",
        .pszCliArgument = "QUERY",
        .bCliNeedsArgument = true,
        .nServerBox = IDC_WHOIS_SERVER,
        .pDefaultServer = &profile_keys::DEFAULT_WHOIS,
        .bTakesPhType = false,
    },
    {
        .eKind = EQueryKind::Ph,
        .nCommandId = ID_PH,
        .pfnCommand = &CQueryEngine::OnPh,
        .bSocket = true,
        .pszCancelLine = "<*>  Ph query cancelled.\r\n\r\n",
        .pszHeaderWords = "Ph Query (",
        .pszRunningName = "Ph",
        .pszCliName = "ph",
        .pszCliArgument = "QUERY",
        .bCliNeedsArgument = true,
        .nServerBox = IDC_PH_SERVER,
        .pDefaultServer = &profile_keys::DEFAULT_PH,
        .bTakesPhType = true,
    },
    {
        .eKind = EQueryKind::DnsLookup,
        .nCommandId = ID_DNS_LOOKUP,
        .pfnCommand = &CQueryEngine::OnDnsLookup,
        .bSocket = false,
        .pszCancelLine = "<*>  DNS Lookup request cancelled.\r\n\r\n",
        .pszHeaderWords = "DNS LOOKUP on ",
        .pszRunningName = "DNS lookup",
        .pszCliName = "dns",
        .pszCliArgument = "HOST",
        .bCliNeedsArgument = true,
        .nServerBox = 0,
        .pDefaultServer = nullptr,
        .bTakesPhType = false,
    },
    {
        .eKind = EQueryKind::Ping,
        .nCommandId = ID_PING,
        .pfnCommand = &CQueryEngine::OnPing,
        .bSocket = false,
        .pszCancelLine = nullptr,
        .pszHeaderWords = "ICMP PING to ",
        .pszRunningName = "Ping",
        .pszCliName = "ping",
        .pszCliArgument = "HOST",
        .bCliNeedsArgument = true,
        .nServerBox = 0,
        .pDefaultServer = nullptr,
        .bTakesPhType = false,
    },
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
