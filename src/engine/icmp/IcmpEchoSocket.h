// SPDX-License-Identifier: MIT
#pragma once
// One ICMP or ICMPv6 endpoint of the echo library: sends echo requests and picks their replies
// out of what arrives, by identifier and sequence number.

#include "icmp/IcmpApi.h"

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>

class CIcmpEchoSocket {
public:
    CIcmpEchoSocket() = default;
    ~CIcmpEchoSocket();
    CIcmpEchoSocket(const CIcmpEchoSocket&) = delete;
    CIcmpEchoSocket& operator=(const CIcmpEchoSocket&) = delete;

    // An unprivileged ICMP (AF_INET) or ICMPv6 (AF_INET6) socket first, a raw one where those
    // are not allowed; false (errno set) when neither opens.
    bool Open(int nFamily = AF_INET);
    int Family() const { return m_nFamily; }
    // 1 when the reply arrived within the time-out and was stored, else 0 (errno set).
    std::uint32_t SendEcho(std::uint32_t nDestNet, const void* pData, std::uint16_t nSize,
                           const IcmpEchoOptions* pOptions, void* pReply, std::uint32_t nReplySize,
                           std::uint32_t nTimeoutMs);
    // The same over ICMPv6; the reply buffer gets an Icmp6EchoReply.
    std::uint32_t SendEcho6(const in6_addr& dest, const void* pData, std::uint16_t nSize,
                            const IcmpEchoOptions* pOptions, void* pReply, std::uint32_t nReplySize,
                            std::uint32_t nTimeoutMs);

    static std::uint16_t Checksum(const unsigned char* pData, std::size_t nLength);

private:
    enum class EMatch { OTHER, REPLY, ERROR };
    // Looks at one received datagram; for a reply, pnOffset gets where its ICMP header starts.
    EMatch Classify(const unsigned char* pData, std::size_t nLength, std::uint16_t nSequence,
                    std::size_t* pnOffset, std::uint8_t* pnTtl) const;
    bool ApplyOptions(const IcmpEchoOptions* pOptions);
    // Sends the request and waits for its reply; the reply's datagram, the offset of its ICMP
    // header, the sender, the round trip in microseconds and the reply's time to live (0 when
    // not known) in the out parameters. False (errno set) otherwise.
    bool Exchange(const sockaddr* pDest, socklen_t nDestLen, const void* pData, std::uint16_t nSize,
                  const IcmpEchoOptions* pOptions, std::uint32_t nTimeoutMs,
                  unsigned char* pDatagram, std::size_t* pnLength, std::size_t* pnOffset,
                  sockaddr_storage* pFrom, std::uint32_t* pnRoundTripUs, std::uint8_t* pnTtl);

    // Checks the arguments, exchanges the echo and stores the reply record and its data.
    template <typename Record>
    std::uint32_t Echo(int nFamily, const sockaddr* pDest, socklen_t nDestLen, const void* pData,
                       std::uint16_t nSize, const IcmpEchoOptions* pOptions, void* pReply,
                       std::uint32_t nReplySize, std::uint32_t nTimeoutMs);

    int m_nFd = -1;
    int m_nFamily = AF_INET;
    bool m_bRaw = false;
    std::uint16_t m_nId = 0;
    std::uint16_t m_nSequence = 0;
};
