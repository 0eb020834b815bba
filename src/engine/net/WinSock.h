// SPDX-License-Identifier: MIT
#pragma once
// WinSock 1.1 over POSIX sockets. Results, error codes and notification layouts are WinSock's;
// the socket calls whose names clash with POSIX live in namespace ws. Address records are the
// system's own sockaddr_in, in_addr, hostent and servent.

#include "platform/Msg.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

// glibc turns the byte-order functions into macros when optimising, which would rewrite the
// qualified ws:: names below; the real functions stay declared.
#undef htons
#undef htonl
#undef ntohs
#undef ntohl

using SOCKET = unsigned int;
constexpr SOCKET INVALID_SOCKET = ~0u;
constexpr int SOCKET_ERROR = -1;

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

// The version this layer implements and the front ends ask for: 1.1, minor byte high.
constexpr WORD WINSOCK_VERSION_1_1 = 0x0101;

// Notification events of WSAAsyncSelect.
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

constexpr LPARAM WSAMAKESELECTREPLY(long nEvent, int nError) {
    return MAKELPARAM(static_cast<WORD>(nEvent), static_cast<WORD>(nError));
}
constexpr WORD WSAGETSELECTEVENT(LPARAM l) {
    return LOWORD(l);
}
constexpr WORD WSAGETSELECTERROR(LPARAM l) {
    return HIWORD(l);
}

// Error codes.
constexpr int WSABASEERR = 10000;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETOOMANYREFS = 10059;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAELOOP = 10062;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAENOTEMPTY = 10066;
constexpr int WSAEPROCLIM = 10067;
constexpr int WSAEUSERS = 10068;
constexpr int WSAEDQUOT = 10069;
constexpr int WSAESTALE = 10070;
constexpr int WSAEREMOTE = 10071;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAEDISCON = 10101;
// Resolver errors.
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// Start-ups are counted; each successful one needs its own WSACleanup. Returns 0 or an error
// code (the code is not left for WSAGetLastError, as the caller has no start-up yet).
int WSAStartup(WORD wVersionRequested, WSADATA* lpWSAData);
int WSACleanup();
// Start-ups not yet matched by a clean-up.
int WsStartupDepth();
// The code of the last failed call on this thread.
int WSAGetLastError();
void WSASetLastError(int nError);

// Makes the socket non-blocking and posts wMsg to hWnd with wParam = the socket and
// lParam = WSAMAKESELECTREPLY(event, error) for each selected event, with WinSock's re-enabling
// rules. lEvent 0 cancels the notifications. Call it on the thread that runs hWnd's events.
int WSAAsyncSelect(SOCKET s, QObject* hWnd, UINT wMsg, long lEvent);

// ---- the asynchronous resolver

// A resolver task; null when a request is refused.
using HANDLE = void*;
// The buffer size that always holds a host record of the asynchronous resolver.
constexpr int MAXGETHOSTSTRUCT = 1024;

constexpr LPARAM WSAMAKEASYNCREPLY(WORD wBufLen, WORD wError) {
    return MAKELPARAM(wBufLen, wError);
}
constexpr WORD WSAGETASYNCBUFLEN(LPARAM l) {
    return LOWORD(l);
}
constexpr WORD WSAGETASYNCERROR(LPARAM l) {
    return HIWORD(l);
}

// Start a lookup on a worker thread and return its task handle at once (null, with the code for
// WSAGetLastError, when refused). The answer is delivered on the calling thread, in the order of
// the posted messages: only then is the host record (hostent with its lists and texts, the buffer
// aligned for hostent) written into buf, and hWnd gets wMsg with wParam = the task handle and
// lParam = WSAMAKEASYNCREPLY(bytes the record takes, error code). A record that does not fit
// fails with WSAENOBUFS and the size it needs. A task cancelled or whose hWnd is gone never
// touches buf. Call them on the thread that runs hWnd's events.
HANDLE WSAAsyncGetHostByName(QObject* hWnd, UINT wMsg, const char* name, char* buf, int buflen);
// addr is a 4-byte IPv4 address in network byte order, len 4, type AF_INET.
HANDLE WSAAsyncGetHostByAddr(QObject* hWnd, UINT wMsg, const char* addr, int len, int type,
                             char* buf, int buflen);
// 0 when the task was pending and will never answer; otherwise SOCKET_ERROR with WSAEALREADY
// (the task has answered already) or WSAEINVAL (no such task).
int WSACancelAsyncRequest(HANDLE hAsyncTaskHandle);

// The WinSock code for a POSIX errno value (0 stays 0).
int WsErrorFromErrno(int nErrno);
// The WinSock code for a getaddrinfo/getnameinfo result (0 stays 0); EAI_SYSTEM takes errno.
int WsErrorFromGai(int nGaiError, int nErrno = 0);
// The WinSock code for an h_errno value (0 stays 0).
int WsErrorFromHErrno(int nHErrno);

namespace ws {

SOCKET socket(int af, int type, int protocol);
int bind(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
int connect(SOCKET s, const sockaddr* name, int namelen);
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);
int closesocket(SOCKET s);
int getpeername(SOCKET s, sockaddr* name, int* namelen);

// The entry for a TCP or UDP service: the system's services database first, then the services
// this program names. Null when unknown. The record stays valid until the next call on this
// thread.
const servent* getservbyname(const char* name, const char* proto);
// Blocking IPv4 lookup; the record stays valid until the next call on this thread.
hostent* gethostbyname(const char* name);

in_addr_t inet_addr(const char* cp);
// Dotted text in a buffer of this thread, valid until the next call.
char* inet_ntoa(in_addr in);

inline std::uint16_t htons(std::uint16_t n) {
    return ::htons(n);
}
inline std::uint32_t htonl(std::uint32_t n) {
    return ::htonl(n);
}
inline std::uint16_t ntohs(std::uint16_t n) {
    return ::ntohs(n);
}
inline std::uint32_t ntohl(std::uint32_t n) {
    return ::ntohl(n);
}

} // namespace ws
