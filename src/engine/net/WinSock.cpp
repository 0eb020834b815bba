// SPDX-License-Identifier: MIT
#include "net/WinSock.h"
#include "net/WsHooks.h"
#include "net/WsInternal.h"
#include "net/WsSelection.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The largest UDP payload of an IPv4 datagram: 65535 less the IP and UDP headers.
constexpr unsigned short MAX_UDP_DATAGRAM = 65507;
constexpr const char* DESCRIPTION = "Wendrel WinSock layer over POSIX sockets";

// The startup count is shared by the whole process, while the last error belongs to each thread,
// so a failure in one thread does not overwrite the code another is about to read.
std::atomic<int> g_nStartups{0};
thread_local int t_nLastError = 0;

// The low byte is the major version and the high byte the minor one: 0x0001 is 1.0 and too low,
// 0x0101 is 1.1 and passes, 0x0002 is 2.0 and passes too.
bool VersionBelow11(WORD wVersion) {
    const unsigned nMajor = wVersion & 0xFF;
    const unsigned nMinor = (wVersion >> 8) & 0xFF;
    return nMajor < 1 || (nMajor == 1 && nMinor < 1);
}

// Reports the soft descriptor limit, capped to what the 16-bit iMaxSockets can hold: 1024 stays
// 1024, while 1048576 becomes 65535 instead of wrapping to 0.
unsigned short MaxSockets() {
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return 65535;
    return static_cast<unsigned short>(std::min<rlim_t>(lim.rlim_cur, 65535));
}

// Copies as much of the text as fits, always terminated.
template <std::size_t N> void CopyText(char (&szDest)[N], const std::string& strText) {
    const std::size_t nLen = std::min(strText.size(), N - 1);
    std::memcpy(szDest, strText.data(), nLen);
    szDest[nLen] = '\0';
}

void FillData(WSADATA* pData, WORD wVersion) {
    std::memset(pData, 0, sizeof *pData);
    pData->wVersion = wVersion;
    pData->wHighVersion = WINSOCK_VERSION_1_1;
    CopyText(pData->szDescription, DESCRIPTION);
    utsname uts{};
    std::string strStatus = "Running";
    if (::uname(&uts) == 0)
        strStatus = std::string("Running on ") + uts.sysname + " " + uts.release;
    CopyText(pData->szSystemStatus, strStatus);
    pData->iMaxSockets = MaxSockets();
    pData->iMaxUdpDg = MAX_UDP_DATAGRAM;
    pData->lpVendorInfo = nullptr;
}

// socklen_t is unsigned, so a plain cast would turn -1 into 4294967295. A length of 0 is passed on
// instead.
socklen_t AddrLen(int nLen) {
    return nLen < 0 ? 0 : static_cast<socklen_t>(nLen);
}

// A destination port a test has mapped reaches the test's own server: the copy in pCopy has the
// mapped port, and the loopback address unless it had one already (tests use several).
const sockaddr* Redirected(const sockaddr* name, int namelen, sockaddr_storage* pCopy) {
    if (name == nullptr || (name->sa_family != AF_INET && name->sa_family != AF_INET6))
        return name;
    const bool bV4 = name->sa_family == AF_INET;
    const std::size_t nSize = bV4 ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    // An address too short for its family is handed on as it came, because copying nSize bytes
    // would read past its end.
    if (namelen < static_cast<int>(nSize))
        return name;
    std::memcpy(pCopy, name, nSize);
    auto* pV4 = reinterpret_cast<sockaddr_in*>(pCopy);
    auto* pV6 = reinterpret_cast<sockaddr_in6*>(pCopy);
    in_port_t& nPortNet = bV4 ? pV4->sin_port : pV6->sin6_port;
    int nRedirect = 0;
    if (!WsHooks().RedirectPort(ntohs(nPortNet), &nRedirect))
        return name;
    nPortNet = htons(static_cast<std::uint16_t>(nRedirect));
    if (bV4 && (ntohl(pV4->sin_addr.s_addr) >> 24) != 127)
        pV4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!bV4 && !IN6_IS_ADDR_LOOPBACK(&pV6->sin6_addr))
        pV6->sin6_addr = in6addr_loopback;
    return reinterpret_cast<const sockaddr*>(pCopy);
}

} // namespace

// Each function in namespace ws asks this first, so a call before WSAStartup or after the last
// WSACleanup fails with WSANOTINITIALISED.
bool WsCheckStarted() {
    if (g_nStartups.load() > 0)
        return true;
    WSASetLastError(WSANOTINITIALISED);
    return false;
}

// Turns a SOCKET into a descriptor, or sets WSAENOTSOCK and returns -1. The range check comes
// first so that INVALID_SOCKET is not cut down to an int; F_GETFD then asks whether the number is
// open without changing anything.
int WsFd(SOCKET s) {
    if (s > 0x7FFFFFFFu || ::fcntl(static_cast<int>(s), F_GETFD) < 0) {
        WSASetLastError(WSAENOTSOCK);
        return -1;
    }
    return static_cast<int>(s);
}

// Takes the errno value as an argument, so callers can save it before other calls overwrite it,
// and returns SOCKET_ERROR so that they can fail in one statement.
int WsFail(int nErrno) {
    WSASetLastError(WsErrorFromErrno(nErrno));
    return SOCKET_ERROR;
}

// Errors are returned directly and not stored as the last error. Only a successful call raises the
// count, and each one needs its own WSACleanup.
int WSAStartup(WORD wVersionRequested, WSADATA* lpWSAData) {
    WsHooks().Called(EWsCall::Startup);
    if (const int nError = WsHooks().StartupError())
        return nError;
    if (lpWSAData == nullptr)
        return WSAEFAULT;
    // Filled before the version check, so a caller refused with WSAVERNOTSUPPORTED can still read
    // which version is offered.
    FillData(lpWSAData, WINSOCK_VERSION_1_1);
    if (VersionBelow11(wVersionRequested))
        return WSAVERNOTSUPPORTED;
    WORD wAnswer = WINSOCK_VERSION_1_1;
    if (WsHooks().StartupVersion(&wAnswer))
        lpWSAData->wVersion = wAnswer;
    ++g_nStartups;
    return 0;
}

int WSACleanup() {
    WsHooks().Called(EWsCall::Cleanup);
    int nCount = g_nStartups.load();
    // The count is lowered only if it is still the value read, so it cannot fall below 0. If two
    // threads clean up at a count of 1, one exchanges 1 for 0 and keeps nCount at 1, which is
    // success; the other's exchange fails, reloads 0 and ends with WSANOTINITIALISED.
    while (nCount > 0 && !g_nStartups.compare_exchange_weak(nCount, nCount - 1)) {
    }
    if (nCount <= 0) {
        WSASetLastError(WSANOTINITIALISED);
        return SOCKET_ERROR;
    }
    return 0;
}

int WSAGetLastError() {
    return t_nLastError;
}

void WSASetLastError(int nError) {
    t_nLastError = nError;
}

int WsStartupDepth() {
    return g_nStartups.load();
}

namespace ws {

SOCKET socket(int af, int type, int protocol) {
    if (!WsCheckStarted())
        return INVALID_SOCKET;
    // SOCK_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
    const int nFd = ::socket(af, type | SOCK_CLOEXEC, protocol);
    if (nFd < 0) {
        WsFail(errno);
        return INVALID_SOCKET;
    }
    // A selection left behind by a descriptor closed behind the layer's back must not apply
    // to the new socket.
    CWsSelection::Remove(static_cast<SOCKET>(nFd));
    return static_cast<SOCKET>(nFd);
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return SOCKET_ERROR;
    sockaddr_in addr{};
    if (name != nullptr && namelen >= static_cast<int>(sizeof addr) && name->sa_family == AF_INET &&
        WsHooks().BindLoopback()) {
        std::memcpy(&addr, name, sizeof addr);
        // Only the wildcard address is narrowed to loopback; a specific one is bound as given. The
        // change is made in the local copy, so the caller's address stays as it was.
        if (addr.sin_addr.s_addr == htonl(INADDR_ANY)) {
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            name = reinterpret_cast<const sockaddr*>(&addr);
        }
    }
    if (::bind(nFd, name, AddrLen(namelen)) != 0)
        return WsFail(errno);
    return 0;
}

int listen(SOCKET s, int backlog) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return SOCKET_ERROR;
    if (::listen(nFd, backlog) != 0)
        return WsFail(errno);
    // Without a selection there is nobody to tell, so WSAAsyncSelect has to come before listen for
    // this to take effect.
    if (CWsSelection* pSel = CWsSelection::Find(s))
        pSel->Listening();
    return 0;
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen) {
    if (!WsCheckStarted())
        return INVALID_SOCKET;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return INVALID_SOCKET;
    socklen_t nLen = addrlen != nullptr ? AddrLen(*addrlen) : 0;
    const int nNew = ::accept4(nFd, addr, addrlen != nullptr ? &nLen : nullptr, SOCK_CLOEXEC);
    // Saved at once, since the calls on the selection below may change errno before it is
    // examined.
    const int nErrno = errno;
    // Any accept call lets the next waiting connection be announced.
    if (CWsSelection* pSel = CWsSelection::Find(s))
        pSel->Accepted();
    if (nNew < 0) {
        WsFail(nErrno);
        return INVALID_SOCKET;
    }
    if (addrlen != nullptr)
        *addrlen = static_cast<int>(nLen);
    // The system reuses descriptor numbers, so a selection left under this one is dropped, as in
    // socket().
    CWsSelection::Remove(static_cast<SOCKET>(nNew));
    return static_cast<SOCKET>(nNew);
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return SOCKET_ERROR;
    // Redirected may return a pointer into this buffer, so it has to live until the system's
    // connect call is done.
    sockaddr_storage redirected{};
    name = Redirected(name, namelen, &redirected);
    const int nResult = ::connect(nFd, name, AddrLen(namelen));
    const int nErrno = errno;
    CWsSelection* pSel = CWsSelection::Find(s);
    if (pSel == nullptr) {
        if (nResult != 0)
            return WsFail(nErrno);
        return 0;
    }
    // With notifications selected, the outcome always arrives as FD_CONNECT, even when the
    // system knew it at once; only a call that cannot start a connection fails here.
    if (nResult == 0) {
        pSel->ConnectFinished(0);
    } else {
        switch (nErrno) {
        // An interrupted connect goes on in the background, so EINTR counts as started just like
        // EINPROGRESS.
        case EINPROGRESS:
        case EINTR:
            pSel->ConnectStarted();
            break;
        // These codes describe how the connection ended, so they are delivered with FD_CONNECT;
        // the codes under default mean the call itself was wrong and are returned at once.
        case ECONNREFUSED:
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ETIMEDOUT:
        case ECONNRESET:
        case ECONNABORTED:
        case ENETDOWN:
        case EHOSTDOWN:
            pSel->ConnectFinished(WsErrorFromErrno(nErrno));
            break;
        default:
            return WsFail(nErrno);
        }
    }
    // Given even for a connection that is already finished. CStreamSocket::TryNextAddress reads it
    // as under way and waits for the notification.
    WSASetLastError(WSAEWOULDBLOCK);
    return SOCKET_ERROR;
}

int send(SOCKET s, const char* buf, int len, int flags) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return SOCKET_ERROR;
    // Converted to size_t, a negative length would become an enormous one, so it is refused before
    // the system call.
    if (len < 0) {
        WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    // A peer that has gone raises no signal here; the error comes back from the call.
    const ssize_t n = ::send(nFd, buf, static_cast<size_t>(len), flags | MSG_NOSIGNAL);
    if (n < 0) {
        // Kept in a variable because looking up the selection and notifying it may change errno
        // before WsFail translates it.
        const int nErrno = errno;
        if (nErrno == EAGAIN || nErrno == EWOULDBLOCK)
            if (CWsSelection* pSel = CWsSelection::Find(s))
                pSel->SendBlocked();
        return WsFail(nErrno);
    }
    return static_cast<int>(n);
}

int recv(SOCKET s, char* buf, int len, int flags) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return SOCKET_ERROR;
    if (len < 0) {
        WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    const ssize_t n = ::recv(nFd, buf, static_cast<size_t>(len), flags);
    const int nErrno = errno;
    // The selection is told after every receive, also one that failed or returned 0, and errno has
    // been saved before for that reason.
    if (CWsSelection* pSel = CWsSelection::Find(s))
        pSel->Received();
    if (n < 0)
        return WsFail(nErrno);
    return static_cast<int>(n);
}

int closesocket(SOCKET s) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return SOCKET_ERROR;
    // The notifiers go first: once closed, the number can belong to the next socket.
    CWsSelection::Remove(s);
    // On Linux the descriptor is released even when close reports EINTR, so this counts as closed;
    // a second close could hit a descriptor that has since been given the same number.
    if (::close(nFd) != 0 && errno != EINTR)
        return WsFail(errno);
    return 0;
}

int getpeername(SOCKET s, sockaddr* name, int* namelen) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return SOCKET_ERROR;
    if (namelen == nullptr) {
        WSASetLastError(WSAEFAULT);
        return SOCKET_ERROR;
    }
    // namelen works both ways: it brings the size of the caller's buffer and, on success only,
    // takes back the length of the address.
    socklen_t nLen = AddrLen(*namelen);
    if (::getpeername(nFd, name, &nLen) != 0)
        return WsFail(errno);
    *namelen = static_cast<int>(nLen);
    return 0;
}

} // namespace ws
