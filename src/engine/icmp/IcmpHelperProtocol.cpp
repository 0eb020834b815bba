// SPDX-License-Identifier: MIT
#include "icmp/IcmpHelperProtocol.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>

// Checks a request on a local copy, which also spares the caller any alignment of the bytes, and
// writes *pRequest only after every test has passed. The length must match exactly, so both a cut
// and an overlong message are refused.
bool ParseIcmpHelperRequest(const void* pData, std::size_t nLength, IcmpHelperRequest* pRequest) {
    if (pData == nullptr || nLength != sizeof(IcmpHelperRequest))
        return false;
    IcmpHelperRequest request;
    std::memcpy(&request, pData, sizeof request);
    if (request.nFamily != AF_INET && request.nFamily != AF_INET6)
        return false;
    if (request.nPayloadSize > ICMP_HELPER_MAX_PAYLOAD ||
        request.nTimeoutMs > ICMP_HELPER_MAX_TIMEOUT_MS)
        return false;
    if (request.nFamily == AF_INET && std::any_of(request.aAddress + 4, request.aAddress + 16,
                                                  [](std::uint8_t b) { return b != 0; }))
        return false;
    *pRequest = request;
    return true;
}
