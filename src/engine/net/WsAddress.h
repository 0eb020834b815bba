// SPDX-License-Identifier: MIT
#pragma once
// An IPv4 or IPv6 address, as the resolver answers it and as a connection attempt uses it, with
// the parsing of address literals and the text of an address. The WinSock 1.1 calls know IPv4
// only; the connections, DNS Lookup and ping use this for every family.

#include "net/WinSock.h"

#include <string>
#include <vector>

struct WsAddress {
    int nFamily = AF_UNSPEC;
    in_addr v4{};
    in6_addr v6{};

    bool operator==(const WsAddress& other) const;
};

// A name's answer: its official name and its addresses in the resolver's order (a reverse
// lookup answers the name and the address asked).
struct WsHostAnswer {
    std::string strName;
    std::vector<WsAddress> addrs;
};

// A dotted IPv4 address (as inet_addr reads it) or an IPv6 address, bracketed or not; false for
// anything else.
bool ParseAddressLiteral(const char* pszText, WsAddress* pAddr);
// "192.0.2.1" or "2001:db8::1".
std::string AddressText(const WsAddress& addr);
// The socket address with the port (network order); its length.
socklen_t MakeSockAddr(const WsAddress& addr, WORD nPortNet, sockaddr_storage* pStorage);
