// The C entry points of the echo library.

#include "icmp/IcmpApi.h"
#include "icmp/IcmpEchoSocket.h"

#include <cerrno>
#include <new>

extern "C" {

void* IcmpCreateFile(void) {
    auto* pSocket = new (std::nothrow) CIcmpEchoSocket;
    if (pSocket == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    if (!pSocket->Open()) {
        const int nErrno = errno;
        delete pSocket;
        errno = nErrno;
        return nullptr;
    }
    return pSocket;
}

uint32_t IcmpSendEcho(void* hIcmp, uint32_t nDestinationAddress, const void* pRequestData,
                      uint16_t nRequestSize, const struct IcmpEchoOptions* pOptions,
                      void* pReplyBuffer, uint32_t nReplySize, uint32_t nTimeoutMs) {
    if (hIcmp == nullptr) {
        errno = EBADF;
        return 0;
    }
    return static_cast<CIcmpEchoSocket*>(hIcmp)->SendEcho(nDestinationAddress, pRequestData,
                                                          nRequestSize, pOptions, pReplyBuffer,
                                                          nReplySize, nTimeoutMs);
}

int IcmpCloseHandle(void* hIcmp) {
    if (hIcmp == nullptr)
        return 0;
    delete static_cast<CIcmpEchoSocket*>(hIcmp);
    return 1;
}

} // extern "C"
