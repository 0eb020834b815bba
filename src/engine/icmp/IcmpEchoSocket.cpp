#include "icmp/IcmpEchoSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t ICMP_HEADER = 8;
constexpr std::size_t MAX_DATAGRAM = 65536;

std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

} // namespace

CIcmpEchoSocket::~CIcmpEchoSocket() {
    if (m_nFd >= 0)
        ::close(m_nFd);
}

bool CIcmpEchoSocket::Open() {
    m_nFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    m_bRaw = false;
    if (m_nFd < 0) {
        m_nFd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        m_bRaw = true;
    }
    if (m_nFd < 0)
        return false;
    // The kernel gives an unprivileged socket its own identifier; a raw socket sees every
    // echo of the machine and needs one that others are unlikely to use.
    std::random_device random;
    m_nId = static_cast<std::uint16_t>(random());
    m_nSequence = static_cast<std::uint16_t>(random());
    return true;
}

std::uint16_t CIcmpEchoSocket::Checksum(const unsigned char* pData, std::size_t nLength) {
    std::uint32_t nSum = 0;
    for (std::size_t i = 0; i + 1 < nLength; i += 2)
        nSum += Get16(pData + i);
    if (nLength % 2 != 0)
        nSum += static_cast<std::uint32_t>(pData[nLength - 1]) << 8;
    while (nSum >> 16)
        nSum = (nSum & 0xFFFF) + (nSum >> 16);
    return static_cast<std::uint16_t>(~nSum);
}

bool CIcmpEchoSocket::ApplyOptions(const IcmpEchoOptions* pOptions) {
    if (pOptions == nullptr)
        return true;
    if (pOptions->nTtl != 0) {
        const int nTtl = pOptions->nTtl;
        if (::setsockopt(m_nFd, IPPROTO_IP, IP_TTL, &nTtl, sizeof nTtl) != 0)
            return false;
    }
    if (pOptions->nTos != 0) {
        const int nTos = pOptions->nTos;
        if (::setsockopt(m_nFd, IPPROTO_IP, IP_TOS, &nTos, sizeof nTos) != 0)
            return false;
    }
    return true;
}

CIcmpEchoSocket::EMatch CIcmpEchoSocket::Classify(const unsigned char* pData, std::size_t nLength,
                                                  std::uint16_t nSequence, std::size_t* pnOffset,
                                                  std::uint8_t* pnTtl) const {
    std::size_t nOffset = 0;
    *pnTtl = 0;
    if (m_bRaw) {
        // A raw socket receives the IP header too.
        if (nLength < sizeof(iphdr))
            return EMatch::OTHER;
        nOffset = static_cast<std::size_t>(pData[0] & 0x0F) * 4;
        *pnTtl = pData[8];
    }
    if (nLength < nOffset + ICMP_HEADER)
        return EMatch::OTHER;
    const unsigned char* pIcmp = pData + nOffset;
    const unsigned nType = pIcmp[0];
    if (nType == ICMP_ECHOREPLY) {
        // The kernel has matched an unprivileged socket's replies to it already.
        if ((m_bRaw && Get16(pIcmp + 4) != m_nId) || Get16(pIcmp + 6) != nSequence)
            return EMatch::OTHER;
        *pnOffset = nOffset;
        return EMatch::REPLY;
    }
    if (m_bRaw && (nType == ICMP_DEST_UNREACH || nType == ICMP_TIME_EXCEEDED)) {
        // The error quotes the IP header and the first bytes of the request it is about.
        const unsigned char* pQuoted = pIcmp + ICMP_HEADER;
        const std::size_t nQuoted = nLength - nOffset - ICMP_HEADER;
        if (nQuoted < sizeof(iphdr))
            return EMatch::OTHER;
        const std::size_t nInner = static_cast<std::size_t>(pQuoted[0] & 0x0F) * 4;
        if (nQuoted < nInner + ICMP_HEADER)
            return EMatch::OTHER;
        const unsigned char* pRequest = pQuoted + nInner;
        if (pRequest[0] == ICMP_ECHO && Get16(pRequest + 4) == m_nId &&
            Get16(pRequest + 6) == nSequence)
            return EMatch::ERROR;
    }
    return EMatch::OTHER;
}

std::uint32_t CIcmpEchoSocket::SendEcho(std::uint32_t nDestNet, const void* pData,
                                        std::uint16_t nSize, const IcmpEchoOptions* pOptions,
                                        void* pReply, std::uint32_t nReplySize,
                                        std::uint32_t nTimeoutMs) {
    if (pReply == nullptr || nReplySize < sizeof(IcmpEchoReply) + nSize ||
        (pData == nullptr && nSize != 0)) {
        errno = EINVAL;
        return 0;
    }
    if (!ApplyOptions(pOptions))
        return 0;

    const std::uint16_t nSequence = ++m_nSequence;
    std::vector<unsigned char> request(ICMP_HEADER + nSize, 0);
    request[0] = ICMP_ECHO;
    request[4] = static_cast<unsigned char>(m_nId >> 8);
    request[5] = static_cast<unsigned char>(m_nId);
    request[6] = static_cast<unsigned char>(nSequence >> 8);
    request[7] = static_cast<unsigned char>(nSequence);
    if (nSize != 0)
        std::memcpy(request.data() + ICMP_HEADER, pData, nSize);
    const std::uint16_t nChecksum = Checksum(request.data(), request.size());
    request[2] = static_cast<unsigned char>(nChecksum >> 8);
    request[3] = static_cast<unsigned char>(nChecksum);

    sockaddr_in dest{};
    dest.sin_family = AF_INET;
    dest.sin_addr.s_addr = nDestNet;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point sent = Clock::now();
    if (::sendto(m_nFd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&dest),
                 sizeof dest) < 0)
        return 0;

    const Clock::time_point deadline = sent + std::chrono::milliseconds(nTimeoutMs);
    std::vector<unsigned char> datagram(MAX_DATAGRAM);
    for (;;) {
        const auto nLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pfd{m_nFd, POLLIN, 0};
        const int nReady = ::poll(&pfd, 1, static_cast<int>(std::max<long long>(nLeft, 0)));
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
            return 0;
        if (nReady == 0) {
            errno = ETIMEDOUT;
            return 0;
        }
        sockaddr_in from{};
        socklen_t nFromLen = sizeof from;
        const ssize_t n = ::recvfrom(m_nFd, datagram.data(), datagram.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &nFromLen);
        if (n < 0) {
            // An unprivileged socket reports an ICMP error about its request this way.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return 0;
        }
        std::size_t nOffset = 0;
        std::uint8_t nTtl = 0;
        const EMatch match =
            Classify(datagram.data(), static_cast<std::size_t>(n), nSequence, &nOffset, &nTtl);
        if (match == EMatch::ERROR) {
            errno = EHOSTUNREACH;
            return 0;
        }
        if (match != EMatch::REPLY)
            continue;

        const std::size_t nEchoed =
            std::min<std::size_t>(static_cast<std::size_t>(n) - nOffset - ICMP_HEADER, nSize);
        auto* pBytes = static_cast<unsigned char*>(pReply);
        IcmpEchoReply record{};
        record.nAddress = from.sin_addr.s_addr;
        record.nStatus = ICMP_ECHO_SUCCESS;
        record.nRoundTripMs = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count());
        record.nDataSize = static_cast<std::uint16_t>(nEchoed);
        record.nTtl = nTtl;
        record.pData = pBytes + sizeof record;
        std::memcpy(pBytes, &record, sizeof record);
        std::memcpy(pBytes + sizeof record, datagram.data() + nOffset + ICMP_HEADER, nEchoed);
        return 1;
    }
}
