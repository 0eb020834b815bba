// SPDX-License-Identifier: MIT
// wendrel-icmp-helper: sends ICMP and ICMPv6 echo requests for the echo library where the user
// may open no ICMP socket. The package gives it CAP_NET_RAW; it opens its two sockets, drops
// every capability, and then carries out the requests that arrive on standard input, a socket
// pair from the library, answering on standard output. Started any other way it does nothing.

#include "icmp/IcmpEchoSocket.h"
#include "icmp/IcmpHelperProtocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// No capability left in any set, and none to be gained by a later exec.
bool DropPrivileges() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capset, &header, data) != 0)
        return false;
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

bool Send(const void* pData, std::size_t nLength) {
    ssize_t n;
    do
        n = ::send(STDOUT_FILENO, pData, nLength, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(nLength);
}

bool SendError(int nError) {
    IcmpHelperReply reply{};
    reply.nError = nError;
    return Send(&reply, sizeof reply);
}

// One echo; the reply record and the echoed data in one message.
bool Answer(const IcmpHelperRequest& request, CIcmpEchoSocket* pSocket, int nOpenError) {
    if (nOpenError != 0)
        return SendError(nOpenError);
    const std::vector<unsigned char> payload(request.nPayloadSize, 0);
    const bool bV6 = request.nFamily == AF_INET6;
    std::vector<unsigned char> buffer((bV6 ? sizeof(Icmp6EchoReply) : sizeof(IcmpEchoReply)) +
                                      payload.size());
    const auto nBufferSize = static_cast<std::uint32_t>(buffer.size());
    std::uint32_t nReplies = 0;
    if (bV6) {
        in6_addr dest{};
        std::memcpy(&dest, request.aAddress, sizeof dest);
        nReplies = pSocket->SendEcho6(dest, payload.data(), request.nPayloadSize, nullptr,
                                      buffer.data(), nBufferSize, request.nTimeoutMs);
    } else {
        std::uint32_t nDest = 0;
        std::memcpy(&nDest, request.aAddress, sizeof nDest);
        nReplies = pSocket->SendEcho(nDest, payload.data(), request.nPayloadSize, nullptr,
                                     buffer.data(), nBufferSize, request.nTimeoutMs);
    }
    if (nReplies == 0)
        return SendError(errno != 0 ? errno : EIO);

    IcmpHelperReply reply{};
    std::size_t nHeader = 0;
    if (bV6) {
        Icmp6EchoReply record;
        std::memcpy(&record, buffer.data(), sizeof record);
        std::memcpy(reply.aAddress, record.aAddress, sizeof record.aAddress);
        reply.nRoundTripUs = record.nRoundTripUs;
        reply.nDataSize = record.nDataSize;
        reply.nTtl = record.nHopLimit;
        nHeader = sizeof record;
    } else {
        IcmpEchoReply record;
        std::memcpy(&record, buffer.data(), sizeof record);
        std::memcpy(reply.aAddress, &record.nAddress, sizeof record.nAddress);
        reply.nRoundTripUs = record.nRoundTripUs;
        reply.nDataSize = record.nDataSize;
        reply.nTtl = record.nTtl;
        nHeader = sizeof record;
    }
    std::vector<unsigned char> message(sizeof reply + reply.nDataSize);
    std::memcpy(message.data(), &reply, sizeof reply);
    std::memcpy(message.data() + sizeof reply, buffer.data() + nHeader, reply.nDataSize);
    return Send(message.data(), message.size());
}

} // namespace

int main(int argc, char** /*argv*/) {
    if (argc != 1) {
        std::fprintf(stderr, "%s takes no arguments: the ICMP echo library starts it\n",
                     ICMP_HELPER_NAME);
        return 2;
    }
    // Nothing the starter left open but the three standard descriptors.
    ::syscall(SYS_close_range, 3U, ~0U, 0U);

    CIcmpEchoSocket socket4;
    CIcmpEchoSocket socket6;
    IcmpHelperHello hello{};
    hello.nError4 = socket4.Open(AF_INET) ? 0 : errno;
    hello.nError6 = socket6.Open(AF_INET6) ? 0 : errno;
    if (!DropPrivileges()) {
        std::fprintf(stderr, "%s: cannot drop its privileges: %s\n", ICMP_HELPER_NAME,
                     std::strerror(errno));
        return 1;
    }
    if (!Send(&hello, sizeof hello))
        return 1;

    // One byte more than a request, so that a longer message shows as too long.
    unsigned char aMessage[sizeof(IcmpHelperRequest) + 1];
    for (;;) {
        const ssize_t n = ::recv(STDIN_FILENO, aMessage, sizeof aMessage, MSG_TRUNC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 ? 0 : 1;
        IcmpHelperRequest request;
        if (!ParseIcmpHelperRequest(aMessage, static_cast<std::size_t>(n), &request)) {
            if (!SendError(EINVAL))
                return 1;
            continue;
        }
        const bool bV6 = request.nFamily == AF_INET6;
        if (!Answer(request, bV6 ? &socket6 : &socket4, bV6 ? hello.nError6 : hello.nError4))
            return 1;
    }
}
