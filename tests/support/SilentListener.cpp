// SPDX-License-Identifier: MIT
#include "support/SilentListener.h"

#include "support/TcpTestServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Sets up a loopback port whose accept queue is already full, and tests for an IPv6 loopback. The
// constructor binds, listens, reads back the address with the port the system chose, and connects
// its own filler socket to it. The port is stored only after all of that, so a failure at any step
// leaves Port at 0. Both sockets stay open until the destructor closes them.
CSilentListener::CSilentListener(const char* pszAddress, int nPort) {
    sockaddr_storage addr{};
    socklen_t nLen = CTcpTestServer::SocketAddress(pszAddress, nPort, &addr);
    if (nLen == 0)
        return;
    m_nListenFd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListenFd < 0 || ::bind(m_nListenFd, reinterpret_cast<sockaddr*>(&addr), nLen) != 0 ||
        ::listen(m_nListenFd, 0) != 0 ||
        ::getsockname(m_nListenFd, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0)
        return;
    // The one place in the queue is taken by this connection, which nobody accepts.
    m_nFillerFd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nFillerFd < 0 || ::connect(m_nFillerFd, reinterpret_cast<sockaddr*>(&addr), nLen) != 0)
        return;
    m_nPort = CTcpTestServer::PortOf(addr);
}

CSilentListener::~CSilentListener() {
    if (m_nFillerFd >= 0)
        ::close(m_nFillerFd);
    if (m_nListenFd >= 0)
        ::close(m_nListenFd);
}

bool HasIpv6Loopback(std::string* pstrReason) {
    const int nFd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nFd < 0) {
        *pstrReason = std::string("no IPv6 sockets here: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_addr = in6addr_loopback;
    // The port is still 0, so the system picks one, and a port in use elsewhere is not mistaken
    // for missing IPv6.
    const bool bOk = ::bind(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (!bOk)
        *pstrReason =
            std::string("this machine has no IPv6 loopback (::1): ") + std::strerror(errno);
    ::close(nFd);
    return bOk;
}
