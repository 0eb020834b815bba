#pragma once
// One ICMP endpoint of the echo library: sends echo requests and picks their replies out of
// what arrives, by identifier and sequence number.

#include "icmp/IcmpApi.h"

#include <cstddef>
#include <cstdint>

class CIcmpEchoSocket {
public:
    CIcmpEchoSocket() = default;
    ~CIcmpEchoSocket();
    CIcmpEchoSocket(const CIcmpEchoSocket&) = delete;
    CIcmpEchoSocket& operator=(const CIcmpEchoSocket&) = delete;

    // An unprivileged ICMP socket first, a raw one where those are not allowed; false (errno
    // set) when neither opens.
    bool Open();
    // 1 when the reply arrived within the time-out and was stored, else 0 (errno set).
    std::uint32_t SendEcho(std::uint32_t nDestNet, const void* pData, std::uint16_t nSize,
                           const IcmpEchoOptions* pOptions, void* pReply, std::uint32_t nReplySize,
                           std::uint32_t nTimeoutMs);

    static std::uint16_t Checksum(const unsigned char* pData, std::size_t nLength);

private:
    enum class EMatch { OTHER, REPLY, ERROR };
    // Looks at one received datagram; for a reply, pnOffset gets where its ICMP header starts.
    EMatch Classify(const unsigned char* pData, std::size_t nLength, std::uint16_t nSequence,
                    std::size_t* pnOffset, std::uint8_t* pnTtl) const;
    bool ApplyOptions(const IcmpEchoOptions* pOptions);

    int m_nFd = -1;
    bool m_bRaw = false;
    std::uint16_t m_nId = 0;
    std::uint16_t m_nSequence = 0;
};
