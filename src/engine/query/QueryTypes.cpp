// SPDX-License-Identifier: MIT
#include "query/QueryTypes.h"

#include "platform/CommandIds.h"
#include "store/ProfileKeys.h"

#include <cstring>

// The handlers, each defined in the file of its query type.
std::unique_ptr<CQueryHandler> NewFingerQuery(CQueryContext& context, const QueryType& type);
// Each factory must keep the exact signature of QueryHandlerFactory, because its address goes into
// pfnNewHandler; the engine calls it through that pointer when the row's handler is first needed.
std::unique_ptr<CQueryHandler> NewWhoisQuery(CQueryContext& context, const QueryType& type);
std::unique_ptr<CQueryHandler> NewPhQuery(CQueryContext& context, const QueryType& type);
std::unique_ptr<CQueryHandler> NewDnsLookup(CQueryContext& context, const QueryType& type);
std::unique_ptr<CQueryHandler> NewDnsRecords(CQueryContext& context, const QueryType& type);
std::unique_ptr<CQueryHandler> NewPing(CQueryContext& context, const QueryType& type);
std::unique_ptr<CQueryHandler> NewRdapLookup(CQueryContext& context, const QueryType& type);

// A row's position is its index in the engine's arrays, and the first match wins in the searches
// below, so order matters. The row count must equal QUERY_TYPE_COUNT: a missing row would be
// filled with zeros, leaving a null factory and a null name for strcmp. The socket rows share
// cancel rank 0 because only one of them can run at a time. Header words such as "WHOIS (Query="
// open a parenthesis that WriteRequestHeader does not close, so the closing one has to come with
// the target. The two "dns" rows differ for FindQueryType only in bTakesRecordType.
const QueryType QUERY_TYPES[QUERY_TYPE_COUNT] = {
    {
        .eKind = EQueryKind::Finger,
        .nCommandId = ID_FINGER,
        .pfnNewHandler = &NewFingerQuery,
        .bSocket = true,
        .pszCancelLine = "<*>  Finger query cancelled.\r\n\r\n",
        .nCancelRank = 0,
        .pszHeaderWords = "FINGER to ",
        .pszRunningName = "Finger",
        .pszRunningLink = " query to ",
        .pszCliName = "finger",
        .pszCliArgument = "[QUERY]",
        .bCliNeedsArgument = false,
        .nServerBox = IDC_FINGER_SERVER,
        .pDefaultServer = nullptr,
        .bTakesPhType = false,
        .bFollowsReferrals = false,
        .bSendsEchoes = false,
        .bTakesRecordType = false,
    },
    {
        .eKind = EQueryKind::Whois,
        .nCommandId = ID_WHOIS,
        .pfnNewHandler = &NewWhoisQuery,
        .bSocket = true,
        .pszCancelLine = "<*>  Whois query cancelled.\r\n\r\n",
        .nCancelRank = 0,
        .pszHeaderWords = "WHOIS (Query=",
        .pszRunningName = "Whois",
        .pszRunningLink = " query to ",
        .pszCliName = "whois",
        .pszCliArgument = "QUERY",
        .bCliNeedsArgument = true,
        .nServerBox = IDC_WHOIS_SERVER,
        .pDefaultServer = &profile_keys::DEFAULT_WHOIS,
        .bTakesPhType = false,
        .bFollowsReferrals = true,
        .bSendsEchoes = false,
        .bTakesRecordType = false,
    },
    {
        .eKind = EQueryKind::Ph,
        .nCommandId = ID_PH,
        .pfnNewHandler = &NewPhQuery,
        .bSocket = true,
        .pszCancelLine = "<*>  Ph query cancelled.\r\n\r\n",
        .nCancelRank = 0,
        .pszHeaderWords = "Ph Query (",
        .pszRunningName = "Ph",
        .pszRunningLink = " query to ",
        .pszCliName = "ph",
        .pszCliArgument = "QUERY",
        .bCliNeedsArgument = true,
        .nServerBox = IDC_PH_SERVER,
        .pDefaultServer = &profile_keys::DEFAULT_PH,
        .bTakesPhType = true,
        .bFollowsReferrals = false,
        .bSendsEchoes = false,
        .bTakesRecordType = false,
    },
    {
        .eKind = EQueryKind::DnsLookup,
        .nCommandId = ID_DNS_LOOKUP,
        .pfnNewHandler = &NewDnsLookup,
        .bSocket = false,
        .pszCancelLine = "<*>  DNS Lookup request cancelled.\r\n\r\n",
        .nCancelRank = 2,
        .pszHeaderWords = "DNS LOOKUP on ",
        .pszRunningName = "DNS lookup",
        .pszRunningLink = " of ",
        .pszCliName = "dns",
        .pszCliArgument = "HOST",
        .bCliNeedsArgument = true,
        .nServerBox = 0,
        .pDefaultServer = nullptr,
        .bTakesPhType = false,
        .bFollowsReferrals = false,
        .bSendsEchoes = false,
        .bTakesRecordType = false,
    },
    {
        .eKind = EQueryKind::DnsRecords,
        .nCommandId = ID_DNS_RECORDS,
        .pfnNewHandler = &NewDnsRecords,
        .bSocket = false,
        .pszCancelLine = "<*>  DNS Records request cancelled.\r\n\r\n",
        .nCancelRank = 2,
        .pszHeaderWords = "DNS RECORDS (",
        .pszRunningName = "DNS records",
        .pszRunningLink = " of ",
        .pszCliName = "dns",
        .pszCliArgument = "HOST --type TYPE",
        .bCliNeedsArgument = true,
        .nServerBox = 0,
        .pDefaultServer = nullptr,
        .bTakesPhType = false,
        .bFollowsReferrals = false,
        .bSendsEchoes = false,
        .bTakesRecordType = true,
    },
    {
        .eKind = EQueryKind::Ping,
        .nCommandId = ID_PING,
        .pfnNewHandler = &NewPing,
        .bSocket = false,
        .pszCancelLine = "<*>  Ping request cancelled.\r\n\r\n",
        .nCancelRank = 1,
        .pszHeaderWords = "ICMP PING to ",
        .pszRunningName = "Ping",
        .pszRunningLink = " to ",
        .pszCliName = "ping",
        .pszCliArgument = "HOST",
        .bCliNeedsArgument = true,
        .nServerBox = 0,
        .pDefaultServer = nullptr,
        .bTakesPhType = false,
        .bFollowsReferrals = false,
        .bSendsEchoes = true,
        .bTakesRecordType = false,
    },
    {
        .eKind = EQueryKind::Rdap,
        .nCommandId = ID_RDAP_LOOKUP,
        .pfnNewHandler = &NewRdapLookup,
        .bSocket = false,
        .pszCancelLine = "<*>  RDAP Lookup request cancelled.\r\n\r\n",
        .nCancelRank = 3,
        .pszHeaderWords = "RDAP LOOKUP (Query=",
        .pszRunningName = "RDAP lookup",
        .pszRunningLink = " of ",
        .pszCliName = "rdap",
        .pszCliArgument = "QUERY",
        .bCliNeedsArgument = true,
        .nServerBox = NO_SERVER_BOX,
        .pDefaultServer = &profile_keys::RDAP_SERVER,
        .bTakesPhType = false,
        .bFollowsReferrals = true,
        .bSendsEchoes = false,
        .bTakesRecordType = false,
    },
};

// The prefixes end in "=" with no space, so the typed text follows directly: "smith" under the
// name button gives "query name=smith". The command row has an empty string rather than a null
// pointer, so a prefix can be put in front in every case.
const PhQueryType PH_QUERY_TYPES[4] = {
    {IDC_PH_NAME, "name", "query name="},
    {IDC_PH_EMAIL, "email", "query email="},
    {IDC_PH_PHONE, "phone", "query phone="},
    {IDC_PH_COMMAND, "command", ""},
};

// Searches by eKind instead of using the enum value as an index, so the table may be reordered
// without touching the enum. Every enumerator has a row; the Finger row at the end is returned
// only for a value outside the enum, since a reference cannot be null.
const QueryType& QueryTypeOf(EQueryKind eKind) {
    for (const QueryType& type : QUERY_TYPES) {
        if (type.eKind == eKind)
            return type;
    }
    return QUERY_TYPES[0];
}

// The name must match whole and in the same case, and the record flag must be equal too, not
// merely allowed. So "dns" with false gives the DNS Lookup row, "dns" with true the DNS Records
// row, and "ping" with true gives nullptr. The pointer refers to the table itself, so it stays
// valid and works with QueryTypeIndex.
const QueryType* FindQueryType(const char* pszCliName, bool bRecordType) {
    for (const QueryType& type : QUERY_TYPES) {
        if (std::strcmp(type.pszCliName, pszCliName) == 0 && type.bTakesRecordType == bRecordType)
            return &type;
    }
    return nullptr;
}

// Both conditions are needed because box values are not unique: 0 is shared by DNS Lookup, DNS
// Records and Ping, none of which has a default server, so 0 gives nullptr. The Finger box gives
// nullptr for the same reason, while NO_SERVER_BOX finds the RDAP row, which has a default but no
// box.
const QueryType* DefaultServerTypeOf(int nBoxId) {
    for (const QueryType& type : QUERY_TYPES) {
        if (type.nServerBox == nBoxId && type.pDefaultServer != nullptr)
            return &type;
    }
    return nullptr;
}
