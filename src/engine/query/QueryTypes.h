// SPDX-License-Identifier: MIT
#pragma once
// The query types, one row each: what the command is called in the menu's command ids and on the
// command line, the handler that runs it, the line Cancel Action writes, the words of its request
// header, the box that names its server and the default server. The engine, Cancel Action, the
// enabling, the command line's usage text and its dispatch all read this table, so a new query
// type is a new row and the file of its handler.

#include "query/QueryHandler.h"

#include <QString>
#include <cstddef>

struct ProfileStringKey;

enum class EQueryKind { Finger, Whois, Ph, DnsLookup, DnsRecords, Ping, Rdap };

// The server box of a query type whose server comes from the profile or with the request (the
// command line's --server), never from a box.
constexpr int NO_SERVER_BOX = -1;

struct QueryType {
    EQueryKind eKind;
    unsigned nCommandId;
    // Makes the handler that runs the queries of this type.
    QueryHandlerFactory pfnNewHandler;
    // Whether the query runs over the one stream socket (so it excludes the other socket queries).
    bool bSocket;
    // What Cancel Action writes when it stops this query; nullptr when it writes nothing here.
    const char* pszCancelLine;
    // Cancel Action stops the running query of the lowest rank: the socket query, then a ping,
    // then the lookups.
    int nCancelRank;
    // The header's words after "<*>  Attempting ".
    const char* pszHeaderWords;
    // How the status bar names a running query of this type, and the words before its host.
    const char* pszRunningName;
    const char* pszRunningLink;
    // The command line's name and the word its usage shows for the text it takes.
    const char* pszCliName;
    const char* pszCliArgument;
    bool bCliNeedsArgument;
    // The input box with the server, 0 for the queries that take a host from the box in use,
    // NO_SERVER_BOX for none.
    int nServerBox;
    // The profile key of the default server, or nullptr when an empty box is refused.
    const ProfileStringKey* pDefaultServer;
    bool bTakesPhType;
    // Whether the query can follow a reply's referral to another server (--no-follow).
    bool bFollowsReferrals;
    // Whether the query sends ICMP echoes (--count, --interval, --size).
    bool bSendsEchoes;
    // Whether it asks for DNS records: the command line runs it for its name with --type TYPE,
    // and takes --dns-server and --tcp.
    bool bTakesRecordType;
};

// In the order of the menu and of the command line's usage.
constexpr std::size_t QUERY_TYPE_COUNT = 7;
extern const QueryType QUERY_TYPES[QUERY_TYPE_COUNT];

// The row's place in the table, for state kept per query type.
inline std::size_t QueryTypeIndex(const QueryType& type) {
    return static_cast<std::size_t>(&type - QUERY_TYPES);
}

const QueryType& QueryTypeOf(EQueryKind eKind);
// The row of a command-line name, or nullptr; with bRecordType the row of that name that asks
// for DNS records (dns --type).
const QueryType* FindQueryType(const char* pszCliName, bool bRecordType = false);
// The row whose server box is nBoxId and that has a default server, or nullptr.
const QueryType* DefaultServerTypeOf(int nBoxId);

// The Ph query types: the input bar's radio button, the command line's name and the text that
// leads the query. In the order the buttons are examined; Command sends the query as typed.
struct PhQueryType {
    int nButtonId;
    const char* pszCliName;
    const char* pszPrefix;
};
extern const PhQueryType PH_QUERY_TYPES[4];
