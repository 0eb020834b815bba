// SPDX-License-Identifier: MIT
#include "net/WinSock.h"
#include "net/WsHooks.h"
#include "net/WsInternal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Answers WinSock-style service, host and dotted-address queries from the system's resolver, with
// hooks that can supply the answer first. Results are built in per-thread records whose pointers
// refer to strings and arrays in the same record, so callers free nothing but must copy what they
// need before their next call on that thread. Failures return null and leave the reason in the
// WinSock last error, except in the two address conversions at the end.
struct BuiltInService {
    const char* pszName;
    int nPort;
};

// The services the program dials, for systems whose database lacks them (Debian has no
// csnet-ns).
constexpr BuiltInService BUILT_IN_SERVICES[] = {
    {"finger", 79},
    {"csnet-ns", 105},
    {"whois", 43},
    {"nicname", 43},
};

// Records returned by the lookups live per thread until the thread's next call, as WinSock's
// do.
struct ServiceRecord {
    servent entry{};
    std::string strName;
    std::string strProto;
    // Only the closing null: an empty alias list rather than a null pointer, so callers can walk
    // it without a test.
    char* apszAliases[1] = {nullptr};
    std::vector<char> buffer = std::vector<char>(4096);
};

struct HostRecord {
    hostent entry{};
    std::string strName;
    std::vector<in_addr> addrs;
    std::vector<char*> apAddrs;
    char* apszAliases[1] = {nullptr};
};

thread_local ServiceRecord t_service;
thread_local HostRecord t_host;
thread_local char t_szDotted[INET_ADDRSTRLEN];

// The port must already be in network byte order. The strings are assigned before their pointers
// are taken, since an assignment can move their storage.
const servent* ServiceAnswer(const char* pszName, int nPortNet, const char* pszProto) {
    t_service.strName = pszName;
    t_service.strProto = pszProto != nullptr ? pszProto : "tcp";
    t_service.entry.s_name = t_service.strName.data();
    t_service.entry.s_aliases = t_service.apszAliases;
    t_service.entry.s_port = nPortNet;
    t_service.entry.s_proto = t_service.strProto.data();
    return &t_service.entry;
}

hostent* HostAnswer(const char* pszName, const std::vector<in_addr>& addrs) {
    HostRecord& r = t_host;
    r.strName = pszName;
    r.addrs = addrs;
    r.apAddrs.clear();
    // The pointers refer to the record's own copy of the addresses, so they are collected only
    // after that copy is complete.
    for (in_addr& a : r.addrs)
        r.apAddrs.push_back(reinterpret_cast<char*>(&a));
    r.apAddrs.push_back(nullptr);
    r.entry.h_name = r.strName.data();
    r.entry.h_aliases = r.apszAliases;
    r.entry.h_addrtype = AF_INET;
    r.entry.h_length = sizeof(in_addr);
    r.entry.h_addr_list = r.apAddrs.data();
    return &r.entry;
}

} // namespace

namespace ws {

// The hook is asked first, then the system's database, then the built-in table, so a system entry
// wins over a built-in one.
const servent* getservbyname(const char* name, const char* proto) {
    if (!WsCheckStarted())
        return nullptr;
    if (name == nullptr) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    int nPort = 0;
    if (WsHooks().ServicePort(name, &nPort))
        return ServiceAnswer(name, htons(static_cast<std::uint16_t>(nPort)), proto);

    servent* pFound = nullptr;
    servent found{};
    int nResult = 0;
    // ERANGE means that the buffer was too small for the entry; it doubles from 4096 to 8192 and
    // so on, and the larger size is kept for later calls on this thread.
    while ((nResult = ::getservbyname_r(name, proto, &found, t_service.buffer.data(),
                                        t_service.buffer.size(), &pFound)) == ERANGE)
        t_service.buffer.resize(t_service.buffer.size() * 2);
    if (nResult == 0 && pFound != nullptr) {
        // A shallow copy is enough, because the strings lie in this thread's buffer, which lives
        // as long as the entry.
        t_service.entry = found;
        return &t_service.entry;
    }

    // The built-in services answer for TCP or for no stated protocol. "WHOIS" with a null protocol
    // gives the name "whois", port 43 and protocol "tcp".
    if (proto == nullptr || ::strcasecmp(proto, "tcp") == 0)
        for (const BuiltInService& s : BUILT_IN_SERVICES)
            if (::strcasecmp(name, s.pszName) == 0)
                return ServiceAnswer(s.pszName, htons(static_cast<std::uint16_t>(s.nPort)), proto);
    WSASetLastError(WSANO_DATA);
    return nullptr;
}

hostent* gethostbyname(const char* name) {
    if (!WsCheckStarted())
        return nullptr;
    WsHooks().Called(EWsCall::HostLookup);
    if (name == nullptr) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    std::vector<std::string> astrMapped;
    if (WsHooks().HostAddresses(name, &astrMapped)) {
        std::vector<in_addr> mapped;
        for (const std::string& strAddr : astrMapped) {
            in_addr a{};
            if (::inet_pton(AF_INET, strAddr.c_str(), &a) == 1)
                mapped.push_back(a);
        }
        if (mapped.empty()) {
            // A hook that claims the name but lists nothing means an unknown host; a list without
            // one valid IPv4 address means a known host with no usable data.
            WSASetLastError(astrMapped.empty() ? WSAHOST_NOT_FOUND : WSANO_DATA);
            return nullptr;
        }
        return HostAnswer(name, mapped);
    }

    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type, getaddrinfo would list each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* pList = nullptr;
    const int nGai = ::getaddrinfo(name, nullptr, &hints, &pList);
    if (nGai != 0) {
        WSASetLastError(WsErrorFromGai(nGai, errno));
        return nullptr;
    }
    std::vector<in_addr> addrs;
    for (const addrinfo* p = pList; p != nullptr; p = p->ai_next) {
        if (p->ai_family != AF_INET || p->ai_addr == nullptr)
            continue;
        const in_addr a = reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr;
        bool bSeen = false;
        for (const in_addr& b : addrs)
            bSeen = bSeen || b.s_addr == a.s_addr;
        if (!bSeen)
            addrs.push_back(a);
    }
    // Copied before the list is freed. getaddrinfo puts the canonical name in the first entry
    // only; the name asked for stands in when there is none.
    const std::string strCanon =
        pList != nullptr && pList->ai_canonname != nullptr ? pList->ai_canonname : name;
    ::freeaddrinfo(pList);
    if (addrs.empty()) {
        WSASetLastError(WSANO_DATA);
        return nullptr;
    }
    return HostAnswer(strCanon.c_str(), addrs);
}

in_addr_t inet_addr(const char* cp) {
    if (cp == nullptr)
        return INADDR_NONE;
    return ::inet_addr(cp);
}

// Each call overwrites the same per-thread text, so two results used in one expression would both
// show the later address.
char* inet_ntoa(in_addr in) {
    if (::inet_ntop(AF_INET, &in, t_szDotted, sizeof t_szDotted) == nullptr)
        t_szDotted[0] = '\0';
    return t_szDotted;
}

} // namespace ws
