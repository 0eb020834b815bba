#include "query/PingHost.h"

#include "net/IdnName.h"
#include "net/WinSock.h"
#include "query/IcmpLibrary.h"

#include <cerrno>
#include <cstring>
#include <vector>

int PingHost(const char* pszHost, const CIcmpLibraryLocation& location) {
    in_addr_t nAddr = ws::inet_addr(pszHost);
    if (nAddr == INADDR_NONE) {
        QByteArray ascii;
        if (!HostNameToAscii(pszHost, &ascii))
            return PING_UNRESOLVED;
        const hostent* pEntry = ws::gethostbyname(ascii.constData());
        if (pEntry == nullptr || pEntry->h_addr_list == nullptr ||
            pEntry->h_addr_list[0] == nullptr)
            return PING_UNRESOLVED;
        std::memcpy(&nAddr, pEntry->h_addr_list[0], sizeof nAddr);
    }

    CIcmpLibrary library;
    if (!library.Load(location))
        return PING_NO_ICMP_DLL;
    if (!library.ResolveEntryPoints())
        return PING_ICMP_ERROR;
    void* hIcmp = library.m_pfnCreateFile();
    if (hIcmp == nullptr)
        return errno == EPERM || errno == EACCES ? PING_NO_RIGHTS : PING_ICMP_ERROR;
    std::vector<char> reply(PING_REPLY_SIZE);
    const std::uint32_t nReplies = library.m_pfnSendEcho(
        hIcmp, nAddr, nullptr, 0, nullptr, reply.data(), PING_REPLY_SIZE, PING_TIMEOUT_MS);
    library.m_pfnCloseHandle(hIcmp);
    return nReplies > 0 ? PING_ALIVE : PING_NO_REPLY;
}
