// SPDX-License-Identifier: MIT
// The C entry points of the echo library.

#include "icmp/IcmpApi.h"
#include "icmp/IcmpEchoSocket.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/socket.h>

extern "C" {

namespace {
void* CreateEndpoint(int nFamily) {
    auto* pSocket = new (std::nothrow) CIcmpEchoSocket;
    if (pSocket == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    if (!pSocket->Open(nFamily)) {
        const int nErrno = errno;
        delete pSocket;
        errno = nErrno;
        return nullptr;
    }
    return pSocket;
}
} // namespace

void* IcmpCreateFile(void) {
    return CreateEndpoint(AF_INET);
}

void* Icmp6CreateFile(void) {
    return CreateEndpoint(AF_INET6);
}

uint32_t IcmpSendEcho(void* hIcmp, uint32_t nDestinationAddress, const void* pRequestData,
                      uint16_t nRequestSize, const struct IcmpEchoOptions* pOptions,
                      void* pReplyBuffer, uint32_t nReplySize, uint32_t nTimeoutMs) {
    if (hIcmp == nullptr) {
        errno = EBADF;
        return 0;
    }
    auto* pSocket = static_cast<CIcmpEchoSocket*>(hIcmp);
    if (pSocket->Family() != AF_INET) {
        errno = EAFNOSUPPORT;
        return 0;
    }
    return pSocket->SendEcho(nDestinationAddress, pRequestData, nRequestSize, pOptions,
                             pReplyBuffer, nReplySize, nTimeoutMs);
}

uint32_t Icmp6SendEcho2(void* hIcmp, const struct sockaddr_in6* pDestination,
                        const void* pRequestData, uint16_t nRequestSize,
                        const struct IcmpEchoOptions* pOptions, void* pReplyBuffer,
                        uint32_t nReplySize, uint32_t nTimeoutMs) {
    if (hIcmp == nullptr) {
        errno = EBADF;
        return 0;
    }
    auto* pSocket = static_cast<CIcmpEchoSocket*>(hIcmp);
    if (pDestination == nullptr || pSocket->Family() != AF_INET6) {
        errno = pDestination == nullptr ? EINVAL : EAFNOSUPPORT;
        return 0;
    }
    return pSocket->SendEcho6(pDestination->sin6_addr, pRequestData, nRequestSize, pOptions,
                              pReplyBuffer, nReplySize, nTimeoutMs);
}

int IcmpCloseHandle(void* hIcmp) {
    if (hIcmp == nullptr)
        return 0;
    delete static_cast<CIcmpEchoSocket*>(hIcmp);
    return 1;
}

} // extern "C"
