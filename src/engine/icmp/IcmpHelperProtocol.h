// SPDX-License-Identifier: MIT
#pragma once
// What the echo library and wendrel-icmp-helper say to each other over the socket pair that
// is the helper's standard input and output. The helper is the one part that may hold
// CAP_NET_RAW, so it takes a fixed-size request of four fields and refuses anything else; the
// echo data it sends are zero bytes.
//
// helper -> library, once at start: IcmpHelperHello
// library -> helper, one message each:  IcmpHelperRequest
// helper -> library, one message each:  IcmpHelperReply, then the echoed data

#include <cstddef>
#include <cstdint>

constexpr const char* ICMP_HELPER_NAME = "wendrel-icmp-helper";
// Echo data of at most this many bytes, which an IPv4 datagram still holds.
constexpr std::uint16_t ICMP_HELPER_MAX_PAYLOAD = 65507;
// No request keeps the helper waiting longer.
constexpr std::uint32_t ICMP_HELPER_MAX_TIMEOUT_MS = 60000;

// The errno of opening the ICMP and the ICMPv6 socket, 0 for those that opened.
struct IcmpHelperHello {
    std::int32_t nError4;
    std::int32_t nError6;
};

struct IcmpHelperRequest {
    std::uint16_t nFamily;      // AF_INET or AF_INET6
    std::uint16_t nPayloadSize; // bytes of echo data, zeros
    std::uint32_t nTimeoutMs;
    std::uint8_t aAddress[16]; // an IPv4 address in the first four bytes, the rest zero
};
static_assert(sizeof(IcmpHelperRequest) == 24, "the request has no padding");

struct IcmpHelperReply {
    std::int32_t nError; // 0: the reply came and its echoed data follow; else why not (errno)
    std::uint32_t nRoundTripUs;
    std::uint8_t aAddress[16]; // the replying host, as the request's address
    std::uint16_t nDataSize;   // bytes of echoed data after the record
    std::uint8_t nTtl;         // or the hop limit; 0 when not known
    std::uint8_t nReserved;
};
static_assert(sizeof(IcmpHelperReply) == 28, "the reply has no padding");

// Whether the bytes received are a request the helper carries out: exactly one record, a known
// family, data and time-out within their limits, an IPv4 address with nothing after it.
bool ParseIcmpHelperRequest(const void* pData, std::size_t nLength, IcmpHelperRequest* pRequest);
