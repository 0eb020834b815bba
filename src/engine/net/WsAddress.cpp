// SPDX-License-Identifier: MIT
#include "net/WsAddress.h"

#include <cstring>

// Compares, parses and prints addresses of either family and turns them into socket addresses.
// nFamily decides throughout which of v4 and v6 is meaningful, so it has to be set before an
// address is used.
bool WsAddress::operator==(const WsAddress& other) const {
    if (nFamily != other.nFamily)
        return false;
    if (nFamily == AF_INET)
        return v4.s_addr == other.v4.s_addr;
    // Every family but AF_INET compares v6, so two default addresses, both AF_UNSPEC with zeroed
    // bytes, are equal.
    return std::memcmp(&v6, &other.v6, sizeof v6) == 0;
}

bool ParseAddressLiteral(const char* pszText, WsAddress* pAddr) {
    if (pszText == nullptr)
        return false;
    std::string strText(pszText);
    const in_addr_t nV4 = ws::inet_addr(pszText);
    if (nV4 != INADDR_NONE && strText.find(':') == std::string::npos) {
        *pAddr = WsAddress{};
        pAddr->nFamily = AF_INET;
        pAddr->v4.s_addr = nV4;
        return true;
    }
    // "[::1]" becomes "::1"; a bare "[]" is too short to be stripped and fails in inet_pton.
    if (strText.size() > 2 && strText.front() == '[' && strText.back() == ']')
        strText = strText.substr(1, strText.size() - 2);
    // Parsing into a local leaves *pAddr untouched when the text is refused.
    in6_addr v6{};
    if (::inet_pton(AF_INET6, strText.c_str(), &v6) != 1)
        return false;
    *pAddr = WsAddress{};
    pAddr->nFamily = AF_INET6;
    pAddr->v6 = v6;
    return true;
}

std::string AddressText(const WsAddress& addr) {
    char szText[INET6_ADDRSTRLEN] = {};
    const void* pBytes = addr.nFamily == AF_INET ? static_cast<const void*>(&addr.v4)
                                                 : static_cast<const void*>(&addr.v6);
    // inet_ntop refuses other families such as AF_UNSPEC, which gives an empty string.
    if (::inet_ntop(addr.nFamily, pBytes, szText, sizeof szText) == nullptr)
        return std::string();
    return szText;
}

socklen_t MakeSockAddr(const WsAddress& addr, WORD nPortNet, sockaddr_storage* pStorage) {
    // Also leaves the IPv6 flow label and scope id at 0, as they are not set below.
    std::memset(pStorage, 0, sizeof *pStorage);
    if (addr.nFamily == AF_INET6) {
        auto* pSa = reinterpret_cast<sockaddr_in6*>(pStorage);
        pSa->sin6_family = AF_INET6;
        pSa->sin6_port = nPortNet;
        pSa->sin6_addr = addr.v6;
        return sizeof(sockaddr_in6);
    }
    auto* pSa = reinterpret_cast<sockaddr_in*>(pStorage);
    pSa->sin_family = AF_INET;
    pSa->sin_port = nPortNet;
    pSa->sin_addr = addr.v4;
    return sizeof(sockaddr_in);
}
