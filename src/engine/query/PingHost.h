// SPDX-License-Identifier: MIT
#pragma once
// How a ping turned out, and the constants of its echoes: each waits up to PING_TIMEOUT_MS for
// its reply.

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
