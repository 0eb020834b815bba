// SPDX-License-Identifier: MIT
#pragma once
// One ICMP echo to a host through the echo library, which is loaded for the ping and released
// after it. The call blocks for the name resolution and up to PING_TIMEOUT_MS of waiting.

#include "query/IcmpLibraryLocation.h"

constexpr int PING_ALIVE = 1;
constexpr int PING_NO_REPLY = 0;
constexpr int PING_UNRESOLVED = -1;
constexpr int PING_NO_ICMP_DLL = -2;
constexpr int PING_ICMP_ERROR = -3;
// The library works but may not open an ICMP socket: neither an unprivileged one
// (net.ipv4.ping_group_range) nor a raw one (CAP_NET_RAW).
constexpr int PING_NO_RIGHTS = -4;

constexpr int PING_REPLY_SIZE = 2000;
constexpr int PING_TIMEOUT_MS = 2000;

// The host is resolved before the library is loaded, so an unknown name never loads it. An IPv6
// address, or a name with IPv6 addresses only, gets an ICMPv6 echo.
int PingHost(const char* pszHost, const CIcmpLibraryLocation& location);
