// SPDX-License-Identifier: MIT
#include "net/WsHostLookup.h"

#include "net/IdnName.h"
#include "net/WsHooks.h"
#include "net/WsInternal.h"

#include <algorithm>
#include <cerrno>

namespace {

// Looks up a host's addresses by name, or its name by address, blocking until the system resolver
// answers. Both lookups check for a start-up, clear the answer, let the installed hooks answer
// first and only then ask the system. They return 0 or a WinSock code directly and fill a
// WsHostAnswer, in which AddOnce keeps the first occurrence of each address and so the resolver's
// order.
void AddOnce(std::vector<WsAddress>* pAddrs, const WsAddress& addr) {
    if (std::find(pAddrs->begin(), pAddrs->end(), addr) == pAddrs->end())
        pAddrs->push_back(addr);
}

} // namespace

int WsLookUpHost(const char* pszName, WsHostAnswer* pAnswer) {
    if (!WsCheckStarted())
        return WSANOTINITIALISED;
    if (pszName == nullptr)
        return WSAEFAULT;
    *pAnswer = WsHostAnswer{};
    QByteArray ascii;
    // The converted name is what both the hooks and getaddrinfo receive; a name that cannot be
    // converted counts as unknown and is not announced to the hooks.
    if (!HostNameToAscii(pszName, &ascii))
        return WSAHOST_NOT_FOUND;
    WsHooks().Called(EWsCall::HostLookup);

    std::vector<std::string> astrMapped;
    if (WsHooks().HostAddresses(ascii.constData(), &astrMapped)) {
        for (const std::string& strAddr : astrMapped) {
            WsAddress addr;
            if (ParseAddressLiteral(strAddr.c_str(), &addr))
                AddOnce(&pAnswer->addrs, addr);
        }
        pAnswer->strName = ascii.toStdString();
        // A hook's answer is final: with no parsable address the name is unknown, and the system
        // is not asked.
        return pAnswer->addrs.empty() ? WSAHOST_NOT_FOUND : 0;
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* pList = nullptr;
    const int nGai = ::getaddrinfo(ascii.constData(), nullptr, &hints, &pList);
    // On failure there is no list to free, and errno is read before another call can change it.
    if (nGai != 0)
        return WsErrorFromGai(nGai, errno);
    for (const addrinfo* p = pList; p != nullptr; p = p->ai_next) {
        WsAddress addr;
        addr.nFamily = p->ai_family;
        if (p->ai_family == AF_INET && p->ai_addr != nullptr)
            addr.v4 = reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr;
        else if (p->ai_family == AF_INET6 && p->ai_addr != nullptr)
            addr.v6 = reinterpret_cast<const sockaddr_in6*>(p->ai_addr)->sin6_addr;
        else
            continue;
        AddOnce(&pAnswer->addrs, addr);
    }
    // Only the first entry carries the canonical name, and it must be copied before the list is
    // freed.
    pAnswer->strName = pList != nullptr && pList->ai_canonname != nullptr ? pList->ai_canonname
                                                                          : ascii.toStdString();
    ::freeaddrinfo(pList);
    return pAnswer->addrs.empty() ? WSANO_DATA : 0;
}

int WsLookUpAddress(const WsAddress& addr, WsHostAnswer* pAnswer) {
    if (!WsCheckStarted())
        return WSANOTINITIALISED;
    *pAnswer = WsHostAnswer{};
    // The address asked is part of the answer even when the lookup then fails.
    pAnswer->addrs.push_back(addr);
    std::string strMapped;
    if (WsHooks().AddressHost(AddressText(addr), &strMapped)) {
        pAnswer->strName = strMapped;
        return strMapped.empty() ? WSAHOST_NOT_FOUND : 0;
    }
    sockaddr_storage sa{};
    const socklen_t nLength = MakeSockAddr(addr, 0, &sa);
    char szHost[NI_MAXHOST];
    // NI_NAMEREQD makes an address without a name an error; otherwise its numeric text would come
    // back as the name.
    const int nGai = ::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), nLength, szHost,
                                   sizeof szHost, nullptr, 0, NI_NAMEREQD);
    if (nGai != 0)
        return WsErrorFromGai(nGai, errno);
    pAnswer->strName = szHost;
    return 0;
}
