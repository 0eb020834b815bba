// SPDX-License-Identifier: MIT
#include "net/WinSock.h"

#include <cerrno>

// Translates the error numbers of three POSIX sources, errno, getaddrinfo/getnameinfo and h_errno,
// into WinSock codes. Each function is a stateless switch in which 0 stays 0 and an unlisted value
// gets a general failure code, so a failure never turns into success. WsErrorFromGai passes on to
// WsErrorFromErrno when the resolver reports a system error.
int WsErrorFromErrno(int nErrno) {
    switch (nErrno) {
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    // A closed or invalid descriptor is reported like a non-socket, so WSAEBADF is never produced
    // here.
    case EBADF:
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    // A non-blocking socket that cannot go on now, including a connection being made.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Where the two constants are equal, a second label of the same value would not compile.
    case EWOULDBLOCK:
#endif
    // WinSock reports a non-blocking connect under way as WSAEWOULDBLOCK, so WSAEINPROGRESS never
    // comes from this function.
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTOTYPE:
        return WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
        return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
        return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
        return WSAECONNRESET;
    // Lack of memory counts as lack of buffer space, as EAI_MEMORY does in WsErrorFromGai.
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
    case EPIPE:
        return WSAESHUTDOWN;
    case ETOOMANYREFS:
        return WSAETOOMANYREFS;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ELOOP:
        return WSAELOOP;
    case ENAMETOOLONG:
        return WSAENAMETOOLONG;
    case EHOSTDOWN:
        return WSAEHOSTDOWN;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    case ENOTEMPTY:
        return WSAENOTEMPTY;
    case EUSERS:
        return WSAEUSERS;
    case EDQUOT:
        return WSAEDQUOT;
    case ESTALE:
        return WSAESTALE;
    case EREMOTE:
        return WSAEREMOTE;
    default:
        // Failures WinSock has no name for are failures of the network subsystem to it.
        return WSAENETDOWN;
    }
}

int WsErrorFromGai(int nGaiError, int nErrno) {
    switch (nGaiError) {
    case 0:
        return 0;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
        return WSATRY_AGAIN;
#ifdef EAI_NODATA
    // These two constants are extensions that the headers may not define, hence the guards;
    // WSANO_DATA means the name exists but has no usable address.
    case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
        return WSANO_DATA;
    case EAI_MEMORY:
        return WSAENOBUFS;
    case EAI_SYSTEM:
        // EAI_SYSTEM says that the cause is in errno: with ECONNREFUSED the result is
        // WSAECONNREFUSED. Without an errno, 0 would read as success, so WSANO_RECOVERY is
        // returned instead.
        return nErrno != 0 ? WsErrorFromErrno(nErrno) : WSANO_RECOVERY;
    default:
        return WSANO_RECOVERY;
    }
}

int WsErrorFromHErrno(int nHErrno) {
    switch (nHErrno) {
    case 0:
        return 0;
    case HOST_NOT_FOUND:
        return WSAHOST_NOT_FOUND;
    case TRY_AGAIN:
        return WSATRY_AGAIN;
    case NO_DATA:
        return WSANO_DATA;
    // Takes NO_RECOVERY itself as well as values outside the h_errno set.
    default:
        return WSANO_RECOVERY;
    }
}
