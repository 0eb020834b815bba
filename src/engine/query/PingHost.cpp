// SPDX-License-Identifier: MIT
#include "query/PingHost.h"

#include "net/WsHostLookup.h"
#include "query/IcmpLibrary.h"

#include <cerrno>
#include <cstring>
#include <vector>

// Pings a host once, blocking until the reply or the timeout, and returns a PING_ result code. The
// text is tried as an address literal first and looked up only if it is none. Then the library is
// loaded for this one call, a handle is opened, an echo without data is sent and the handle is
// closed. A failure before the echo returns at once, and the library's destructor unloads it on
// the way out.
int PingHost(const char* pszHost, const CIcmpLibraryLocation& location) {
    // An IPv4 address where the host has one, as the ping always took; IPv6 otherwise.
    WsAddress addr;
    if (!ParseAddressLiteral(pszHost, &addr)) {
        WsHostAnswer answer;
        if (WsLookUpHost(pszHost, &answer) != 0 || answer.addrs.empty())
            return PING_UNRESOLVED;
        addr = answer.addrs.front();
        for (const WsAddress& a : answer.addrs) {
            if (a.nFamily == AF_INET) {
                addr = a;
                break;
            }
        }
    }
    const bool bV6 = addr.nFamily == AF_INET6;

    CIcmpLibrary library;
    if (!library.Load(location))
        return PING_NO_ICMP_DLL;
    if (bV6 ? !library.ResolveIcmp6EntryPoints() : !library.ResolveEntryPoints())
        return PING_ICMP_ERROR;
    void* hIcmp = bV6 ? library.m_pfnIcmp6CreateFile() : library.m_pfnCreateFile();
    if (hIcmp == nullptr)
        return errno == EPERM || errno == EACCES ? PING_NO_RIGHTS : PING_ICMP_ERROR;
    std::vector<char> reply(PING_REPLY_SIZE);
    std::uint32_t nReplies = 0;
    if (bV6) {
        sockaddr_in6 dest{};
        dest.sin6_family = AF_INET6;
        dest.sin6_addr = addr.v6;
        nReplies = library.m_pfnIcmp6SendEcho2(hIcmp, &dest, nullptr, 0, nullptr, reply.data(),
                                               PING_REPLY_SIZE, PING_TIMEOUT_MS);
    } else {
        nReplies = library.m_pfnSendEcho(hIcmp, addr.v4.s_addr, nullptr, 0, nullptr, reply.data(),
                                         PING_REPLY_SIZE, PING_TIMEOUT_MS);
    }
    library.m_pfnCloseHandle(hIcmp);
    // Only the number of replies counts here; unlike CPingWorker, this does not tell a timeout
    // from another failed echo.
    return nReplies > 0 ? PING_ALIVE : PING_NO_REPLY;
}
