// SPDX-License-Identifier: MIT
// The C entry points of the echo library.

#include "icmp/IcmpApi.h"
#include "icmp/IcmpEchoSocket.h"
#include "icmp/IcmpHelperClient.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <sys/socket.h>

namespace {
// An endpoint is a socket of the library's own where the user may open one, else the helper.
struct CIcmpEndpoint {
    int nFamily = AF_INET;
    CIcmpEchoSocket socket;
    CIcmpHelperClient helper;
    // Set once in CreateEndpoint and read by both send functions to choose the path; when true,
    // the socket member has no descriptor open.
    bool bHelper = false;
};
} // namespace

extern "C" {

namespace {
void* CreateEndpoint(int nFamily) {
    // A plain new would throw through the C interface; this form returns null, which becomes
    // ENOMEM.
    auto* pEndpoint = new (std::nothrow) CIcmpEndpoint;
    if (pEndpoint == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    pEndpoint->nFamily = nFamily;
    if (pEndpoint->socket.Open(nFamily))
        return pEndpoint;
    // Saved at once, because starting the helper and deleting the endpoint can both change errno.
    const int nErrno = errno;
    // Only a missing right sends the echo through the helper; it reports the same errno when
    // it lacks the right too, or the library's own when it is not there.
    if ((nErrno == EPERM || nErrno == EACCES) &&
        pEndpoint->helper.Start(CIcmpHelperClient::DefaultPath(), nFamily)) {
        pEndpoint->bHelper = true;
        return pEndpoint;
    }
    delete pEndpoint;
    // The caller learns why the socket could not be opened, also when the helper was tried and
    // failed.
    errno = nErrno;
    return nullptr;
}

// Turns a handle back into its endpoint and sets errno when it can't. A handle of IcmpCreateFile
// given to Icmp6SendEcho2 ends here with EAFNOSUPPORT. A non-null handle must come from
// CreateEndpoint and still be open, since the cast cannot check that.
CIcmpEndpoint* Endpoint(void* hIcmp, int nFamily) {
    if (hIcmp == nullptr) {
        errno = EBADF;
        return nullptr;
    }
    auto* pEndpoint = static_cast<CIcmpEndpoint*>(hIcmp);
    if (pEndpoint->nFamily != nFamily) {
        errno = EAFNOSUPPORT;
        return nullptr;
    }
    return pEndpoint;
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
    CIcmpEndpoint* pEndpoint = Endpoint(hIcmp, AF_INET);
    if (pEndpoint == nullptr)
        return 0;
    // The helper takes a pointer to the address bytes, which lets one SendEcho serve both
    // families; the socket has a method for each.
    if (pEndpoint->bHelper)
        return pEndpoint->helper.SendEcho(&nDestinationAddress, pRequestData, nRequestSize,
                                          pOptions, pReplyBuffer, nReplySize, nTimeoutMs);
    return pEndpoint->socket.SendEcho(nDestinationAddress, pRequestData, nRequestSize, pOptions,
                                      pReplyBuffer, nReplySize, nTimeoutMs);
}

uint32_t Icmp6SendEcho2(void* hIcmp, const struct sockaddr_in6* pDestination,
                        const void* pRequestData, uint16_t nRequestSize,
                        const struct IcmpEchoOptions* pOptions, void* pReplyBuffer,
                        uint32_t nReplySize, uint32_t nTimeoutMs) {
    // Checked before the address is read below. With a null handle the test is passed over, so
    // that Endpoint reports EBADF even if the destination is null too.
    if (hIcmp != nullptr && pDestination == nullptr) {
        errno = EINVAL;
        return 0;
    }
    CIcmpEndpoint* pEndpoint = Endpoint(hIcmp, AF_INET6);
    if (pEndpoint == nullptr)
        return 0;
    if (pEndpoint->bHelper)
        return pEndpoint->helper.SendEcho(&pDestination->sin6_addr, pRequestData, nRequestSize,
                                          pOptions, pReplyBuffer, nReplySize, nTimeoutMs);
    return pEndpoint->socket.SendEcho6(pDestination->sin6_addr, pRequestData, nRequestSize,
                                       pOptions, pReplyBuffer, nReplySize, nTimeoutMs);
}

int IcmpCloseHandle(void* hIcmp) {
    if (hIcmp == nullptr)
        return 0;
    // The destructors of both members run here, whichever of them was in use; the handle must not
    // be used afterwards.
    delete static_cast<CIcmpEndpoint*>(hIcmp);
    return 1;
}

} // extern "C"
