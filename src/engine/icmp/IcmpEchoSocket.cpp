// SPDX-License-Identifier: MIT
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

// Type, code and checksum take the first four bytes, identifier and sequence number the next four;
// the echoed data starts after them in both families.
constexpr std::size_t ICMP_HEADER = 8;
// Exchange tells recvmsg that the buffer has this size, so Echo must allocate just as much.
constexpr std::size_t MAX_DATAGRAM = 65536;
constexpr std::size_t IPV6_HEADER = 40;
// ICMPv6 message types (RFC 4443).
constexpr unsigned ICMP6_UNREACH_TYPE = 1;
constexpr unsigned ICMP6_TIME_EXCEEDED_TYPE = 3;
constexpr unsigned ICMP6_ECHO_REQUEST_TYPE = 128;
constexpr unsigned ICMP6_ECHO_REPLY_TYPE = 129;

// Reads two bytes in network order whatever the machine's own: 01 02 gives 0x0102, or 258. The
// caller makes sure both bytes are there.
std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The time to live or hop limit the kernel gave with a datagram; 0 when it gave none.
std::uint8_t ReceivedHopLimit(msghdr& message) {
    for (cmsghdr* pHeader = CMSG_FIRSTHDR(&message); pHeader != nullptr;
         pHeader = CMSG_NXTHDR(&message, pHeader)) {
        const bool bTtl =
            (pHeader->cmsg_level == IPPROTO_IP && pHeader->cmsg_type == IP_TTL) ||
            (pHeader->cmsg_level == IPPROTO_IPV6 && pHeader->cmsg_type == IPV6_HOPLIMIT);
        // The length counts the header as well as the value, so it is compared with CMSG_LEN and
        // not with the size of an int.
        if (!bTtl || pHeader->cmsg_len < CMSG_LEN(sizeof(int)))
            continue;
        int nValue = 0;
        // Copied rather than read through a cast pointer, which would need the data to be aligned
        // for an int.
        std::memcpy(&nValue, CMSG_DATA(pHeader), sizeof nValue);
        return static_cast<std::uint8_t>(std::clamp(nValue, 0, 255));
    }
    return 0;
}

} // namespace

// Open leaves the descriptor negative when both of its tries fail, and then there is nothing to
// close.
CIcmpEchoSocket::~CIcmpEchoSocket() {
    if (m_nFd >= 0)
        ::close(m_nFd);
}

// Tries the unprivileged kind first and a raw socket if that is refused. On failure errno is that
// of the raw try, which CreateEndpoint uses to decide on the helper. Call it once for an object,
// as the descriptor is overwritten.
bool CIcmpEchoSocket::Open(int nFamily) {
    m_nFamily = nFamily;
    const int nProtocol =
        nFamily == AF_INET6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
    m_nFd = ::socket(nFamily, SOCK_DGRAM | SOCK_CLOEXEC, nProtocol);
    m_bRaw = false;
    if (m_nFd < 0) {
        m_nFd = ::socket(nFamily, SOCK_RAW | SOCK_CLOEXEC, nProtocol);
        m_bRaw = true;
    }
    if (m_nFd < 0)
        return false;
    // A raw IPv4 socket reads the reply's time to live in its IP header; the others are told it
    // with each datagram. Without it the reply only lacks its TTL.
    const int nOn = 1;
    if (nFamily == AF_INET6)
        ::setsockopt(m_nFd, IPPROTO_IPV6, IPV6_RECVHOPLIMIT, &nOn, sizeof nOn);
    else if (!m_bRaw)
        ::setsockopt(m_nFd, IPPROTO_IP, IP_RECVTTL, &nOn, sizeof nOn);
    // The kernel gives an unprivileged socket its own identifier; a raw socket sees every
    // echo of the machine and needs one that others are unlikely to use.
    std::random_device random;
    m_nId = static_cast<std::uint16_t>(random());
    // Exchange counts on from this start, one step for each request.
    m_nSequence = static_cast<std::uint16_t>(random());
    return true;
}

// The Internet checksum: the ones' complement of the sum of 16-bit words. The checksum field must
// be zero while it is summed. For 08 00 00 00 00 01 00 02 the sum is 0x0803 and the result 0xF7FC.
std::uint16_t CIcmpEchoSocket::Checksum(const unsigned char* pData, std::size_t nLength) {
    std::uint32_t nSum = 0;
    // Comparing i + 1 rather than subtracting from the unsigned length keeps a length of 0 or 1
    // out of the loop.
    for (std::size_t i = 0; i + 1 < nLength; i += 2)
        nSum += Get16(pData + i);
    // An odd last byte counts as the high half of a word padded with zero: 0xAB adds 0xAB00.
    if (nLength % 2 != 0)
        nSum += static_cast<std::uint32_t>(pData[nLength - 1]) << 8;
    // Adding the carry can produce another one, hence a loop: 0x1FFFF becomes 0x10000, then 1.
    while (nSum >> 16)
        nSum = (nSum & 0xFFFF) + (nSum >> 16);
    return static_cast<std::uint16_t>(~nSum);
}

// A null pointer or a zero field sets nothing. On failure errno comes from setsockopt, and
// Exchange returns before it sends.
bool CIcmpEchoSocket::ApplyOptions(const IcmpEchoOptions* pOptions) {
    if (pOptions == nullptr)
        return true;
    const bool bV6 = m_nFamily == AF_INET6;
    if (pOptions->nTtl != 0) {
        // The socket option is passed as an int, so the byte is widened first.
        const int nTtl = pOptions->nTtl;
        if (::setsockopt(m_nFd, bV6 ? IPPROTO_IPV6 : IPPROTO_IP, bV6 ? IPV6_UNICAST_HOPS : IP_TTL,
                         &nTtl, sizeof nTtl) != 0)
            return false;
    }
    if (pOptions->nTos != 0) {
        const int nTos = pOptions->nTos;
        if (::setsockopt(m_nFd, bV6 ? IPPROTO_IPV6 : IPPROTO_IP, bV6 ? IPV6_TCLASS : IP_TOS, &nTos,
                         sizeof nTos) != 0)
            return false;
    }
    return true;
}

// Decides whether a datagram answers the request numbered nSequence, is an error about it, or
// belongs to something else. The offset is written just for a REPLY and says where the ICMP
// message starts; the TTL is filled in here for raw IPv4 alone.
CIcmpEchoSocket::EMatch CIcmpEchoSocket::Classify(const unsigned char* pData, std::size_t nLength,
                                                  std::uint16_t nSequence, std::size_t* pnOffset,
                                                  std::uint8_t* pnTtl) const {
    std::size_t nOffset = 0;
    *pnTtl = 0;
    if (m_nFamily == AF_INET6) {
        // ICMPv6 sockets, raw ones too, receive the ICMPv6 message without the IPv6 header.
        if (nLength < ICMP_HEADER)
            return EMatch::OTHER;
        const unsigned nType = pData[0];
        if (nType == ICMP6_ECHO_REPLY_TYPE) {
            // The sequence number is compared on both kinds of socket, which keeps out a late
            // reply to an earlier request. The identifier counts on a raw socket only, because the
            // kernel sets its own on the other.
            if ((m_bRaw && Get16(pData + 4) != m_nId) || Get16(pData + 6) != nSequence)
                return EMatch::OTHER;
            *pnOffset = 0;
            return EMatch::REPLY;
        }
        if (m_bRaw && (nType == ICMP6_UNREACH_TYPE || nType == ICMP6_TIME_EXCEEDED_TYPE)) {
            // The error quotes the IPv6 header and the start of the request.
            if (nLength < ICMP_HEADER + IPV6_HEADER + ICMP_HEADER)
                return EMatch::OTHER;
            // The quoted request starts at byte 8 + 40 = 48, so the check above asks for 56 bytes
            // to read its whole ICMP header.
            const unsigned char* pRequest = pData + ICMP_HEADER + IPV6_HEADER;
            if (pRequest[0] == ICMP6_ECHO_REQUEST_TYPE && Get16(pRequest + 4) == m_nId &&
                Get16(pRequest + 6) == nSequence)
                return EMatch::ERROR;
        }
        return EMatch::OTHER;
    }
    if (m_bRaw) {
        // A raw socket receives the IP header too.
        if (nLength < sizeof(iphdr))
            return EMatch::OTHER;
        // The low four bits give the header length in 4-byte words: 0x45 means 5 * 4 = 20 bytes,
        // and 0x46 means 24 with options.
        nOffset = static_cast<std::size_t>(pData[0] & 0x0F) * 4;
        *pnTtl = pData[8];
    }
    // Checked again with the real header length, as options can make it longer than the iphdr
    // tested above. With a 24-byte header at least 32 bytes are needed.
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
        // Cannot wrap below zero, because the datagram was found to hold the offset and an ICMP
        // header.
        const std::size_t nQuoted = nLength - nOffset - ICMP_HEADER;
        if (nQuoted < sizeof(iphdr))
            return EMatch::OTHER;
        // The quoted header has a length field of its own. At the usual 20 bytes, 28 quoted bytes
        // reach as far as the identifier and sequence number compared below.
        const std::size_t nInner = static_cast<std::size_t>(pQuoted[0] & 0x0F) * 4;
        if (nQuoted < nInner + ICMP_HEADER)
            return EMatch::OTHER;
        const unsigned char* pRequest = pQuoted + nInner;
        // The quoted packet is the one sent, so its type is the echo request and not the reply.
        if (pRequest[0] == ICMP_ECHO && Get16(pRequest + 4) == m_nId &&
            Get16(pRequest + 6) == nSequence)
            return EMatch::ERROR;
    }
    return EMatch::OTHER;
}

// Sends one request and reads datagrams until one answers it, an error ends it or the time is up.
// False leaves the reason in errno, and the outputs then mean nothing. pDatagram must have room
// for MAX_DATAGRAM bytes.
bool CIcmpEchoSocket::Exchange(const sockaddr* pDest, socklen_t nDestLen, const void* pData,
                               std::uint16_t nSize, const IcmpEchoOptions* pOptions,
                               std::uint32_t nTimeoutMs, unsigned char* pDatagram,
                               std::size_t* pnLength, std::size_t* pnOffset,
                               sockaddr_storage* pFrom, std::uint32_t* pnRoundTripUs,
                               std::uint8_t* pnTtl) {
    if (!ApplyOptions(pOptions))
        return false;

    // A fresh number for each request lets Classify tell its reply from one that missed an earlier
    // deadline. After 65535 it goes on with 0.
    const std::uint16_t nSequence = ++m_nSequence;
    // Zero filling also sets the code and leaves the checksum field at zero, as Checksum needs it.
    std::vector<unsigned char> request(ICMP_HEADER + nSize, 0);
    request[0] = m_nFamily == AF_INET6 ? ICMP6_ECHO_REQUEST_TYPE : ICMP_ECHO;
    request[4] = static_cast<unsigned char>(m_nId >> 8);
    request[5] = static_cast<unsigned char>(m_nId);
    request[6] = static_cast<unsigned char>(nSequence >> 8);
    request[7] = static_cast<unsigned char>(nSequence);
    // Echo lets pData be null when the size is 0, and memcpy must not be given a null pointer even
    // then.
    if (nSize != 0)
        std::memcpy(request.data() + ICMP_HEADER, pData, nSize);
    // The kernel fills in the ICMPv6 checksum, which covers the addresses too.
    if (m_nFamily == AF_INET) {
        // Computed last, since it covers the identifier, the sequence number and the data.
        const std::uint16_t nChecksum = Checksum(request.data(), request.size());
        request[2] = static_cast<unsigned char>(nChecksum >> 8);
        request[3] = static_cast<unsigned char>(nChecksum);
    }

    using Clock = std::chrono::steady_clock;
    // Taken before sending, so that a reply arriving at once is still timed in full. The steady
    // clock does not jump when the system time is set.
    const Clock::time_point sent = Clock::now();
    if (::sendto(m_nFd, request.data(), request.size(), 0, pDest, nDestLen) < 0)
        return false;

    // One fixed deadline for the whole wait: with a time-out of 1000 ms, an unrelated datagram
    // after 400 ms leaves 600 for the next poll and does not start the time again.
    const Clock::time_point deadline = sent + std::chrono::milliseconds(nTimeoutMs);
    for (;;) {
        const auto nLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd pfd{m_nFd, POLLIN, 0};
        // A negative time-out would make poll wait without end, so time overrun counts as 0, which
        // still picks up a datagram already queued.
        const int nReady = ::poll(&pfd, 1, static_cast<int>(std::max<long long>(nLeft, 0)));
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady < 0)
            return false;
        if (nReady == 0) {
            // poll does not set errno when its time runs out, and callers look there for the
            // reason.
            errno = ETIMEDOUT;
            return false;
        }
        iovec iov{pDatagram, MAX_DATAGRAM};
        // Room for two int-sized control messages, aligned for the headers that ReceivedHopLimit
        // walks through.
        alignas(cmsghdr) unsigned char aControl[CMSG_SPACE(sizeof(int)) * 2];
        msghdr message{};
        message.msg_name = pFrom;
        // recvmsg overwrites the name and control lengths, so the message is set up anew on each
        // pass.
        message.msg_namelen = sizeof *pFrom;
        message.msg_iov = &iov;
        message.msg_iovlen = 1;
        message.msg_control = aControl;
        message.msg_controllen = sizeof aControl;
        const ssize_t n = ::recvmsg(m_nFd, &message, 0);
        if (n < 0) {
            // An unprivileged socket reports an ICMP error about its request this way.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        const EMatch match =
            Classify(pDatagram, static_cast<std::size_t>(n), nSequence, pnOffset, pnTtl);
        if (match == EMatch::ERROR) {
            // On a raw socket, unreachable and time exceeded both end up as this one errno.
            errno = EHOSTUNREACH;
            return false;
        }
        if (match != EMatch::REPLY)
            continue;
        const Clock::time_point received = Clock::now();
        // Raw IPv4 already has the value from the IP header. For the others it comes from the
        // control data, and stays 0 if the kernel sent none.
        if (*pnTtl == 0)
            *pnTtl = ReceivedHopLimit(message);
        *pnLength = static_cast<std::size_t>(n);
        *pnRoundTripUs = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(received - sent).count());
        return true;
    }
}

namespace {
// The two overloads hide the fields in which the records differ, so that Echo can be one template.
// The address is stored in network byte order, as received.
void SetSender(IcmpEchoReply* pRecord, const sockaddr_storage& from, std::uint8_t nTtl) {
    pRecord->nAddress = reinterpret_cast<const sockaddr_in*>(&from)->sin_addr.s_addr;
    pRecord->nTtl = nTtl;
}
void SetSender(Icmp6EchoReply* pRecord, const sockaddr_storage& from, std::uint8_t nHopLimit) {
    std::memcpy(pRecord->aAddress, &reinterpret_cast<const sockaddr_in6*>(&from)->sin6_addr,
                sizeof pRecord->aAddress);
    pRecord->nHopLimit = nHopLimit;
}
} // namespace

// Checks the arguments, runs the exchange in a buffer of its own and then lays out the record with
// the data behind it. The caller's buffer is written only after a matching reply has come.
template <typename Record>
std::uint32_t CIcmpEchoSocket::Echo(int nFamily, const sockaddr* pDest, socklen_t nDestLen,
                                    const void* pData, std::uint16_t nSize,
                                    const IcmpEchoOptions* pOptions, void* pReply,
                                    std::uint32_t nReplySize, std::uint32_t nTimeoutMs) {
    // The room is checked against the size of the request: 56 bytes of data need the record and 56
    // bytes more. A null pData is accepted for an empty request.
    if (pReply == nullptr || nReplySize < sizeof(Record) + nSize ||
        (pData == nullptr && nSize != 0) || m_nFamily != nFamily) {
        errno = EINVAL;
        return 0;
    }
    std::vector<unsigned char> datagram(MAX_DATAGRAM);
    std::size_t nLength = 0;
    std::size_t nOffset = 0;
    sockaddr_storage from{};
    Record record{};
    std::uint8_t nTtl = 0;
    if (!Exchange(pDest, nDestLen, pData, nSize, pOptions, nTimeoutMs, datagram.data(), &nLength,
                  &nOffset, &from, &record.nRoundTripUs, &nTtl))
        return 0;
    // Whole milliseconds, rounded down: 1999 microseconds give 1 and 850 give 0, which is why the
    // record keeps both figures.
    record.nRoundTripMs = record.nRoundTripUs / 1000;
    // Classify has made sure the subtraction cannot go below zero: 84 bytes with a 20-byte IP
    // header leave 56. The limit of nSize keeps a longer reply within the room checked above.
    const std::size_t nEchoed = std::min<std::size_t>(nLength - nOffset - ICMP_HEADER, nSize);
    auto* pBytes = static_cast<unsigned char*>(pReply);
    SetSender(&record, from, nTtl);
    record.nStatus = ICMP_ECHO_SUCCESS;
    record.nDataSize = static_cast<std::uint16_t>(nEchoed);
    // Points into the caller's buffer, so it holds only as long as the record stays there; a copy
    // of the buffer still points to the old place.
    record.pData = pBytes + sizeof record;
    // Built aside and copied in, because the caller's buffer need not be aligned for the record.
    std::memcpy(pBytes, &record, sizeof record);
    std::memcpy(pBytes + sizeof record, datagram.data() + nOffset + ICMP_HEADER, nEchoed);
    return 1;
}

std::uint32_t CIcmpEchoSocket::SendEcho(std::uint32_t nDestNet, const void* pData,
                                        std::uint16_t nSize, const IcmpEchoOptions* pOptions,
                                        void* pReply, std::uint32_t nReplySize,
                                        std::uint32_t nTimeoutMs) {
    sockaddr_in dest{};
    dest.sin_family = AF_INET;
    // The address is expected in network byte order and goes in unchanged.
    dest.sin_addr.s_addr = nDestNet;
    return Echo<IcmpEchoReply>(AF_INET, reinterpret_cast<sockaddr*>(&dest), sizeof dest, pData,
                               nSize, pOptions, pReply, nReplySize, nTimeoutMs);
}

std::uint32_t CIcmpEchoSocket::SendEcho6(const in6_addr& destAddr, const void* pData,
                                         std::uint16_t nSize, const IcmpEchoOptions* pOptions,
                                         void* pReply, std::uint32_t nReplySize,
                                         std::uint32_t nTimeoutMs) {
    sockaddr_in6 dest{};
    dest.sin6_family = AF_INET6;
    dest.sin6_addr = destAddr;
    // The template argument and the family must agree, since the record type decides how SetSender
    // reads the sender's address.
    return Echo<Icmp6EchoReply>(AF_INET6, reinterpret_cast<sockaddr*>(&dest), sizeof dest, pData,
                                nSize, pOptions, pReply, nReplySize, nTimeoutMs);
}
