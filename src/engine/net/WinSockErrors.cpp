// SPDX-License-Identifier: MIT
#include "net/WinSockErrors.h"

#include "net/WinSock.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns WinSock error codes into readable text and shows it to the user. A constant table pairs
// each known code with a fixed text; WinSockErrorText searches it, WinSockErrorMessage wraps the
// result in a prefix and line end and adds the caller's further text, and ReportWinSockError hands
// the finished message to a message box. The functions share nothing but that read-only table, so
// there is no order of calls to keep.
struct ErrorText {
    int nCode;
    const char* pszText;
};

// The search takes the first entry with an equal code, so the order of entries does not matter,
// but a second entry for the same code would never be found. The texts are string literals, so
// pointers to them stay valid for the whole run.
constexpr ErrorText ERROR_TEXTS[] = {
    {WSAEINTR, "Interrupted system call"},
    {WSAEBADF, "Bad file number"},
    {WSAEACCES, "Permission denied"},
    {WSAEFAULT, "Bad address"},
    {WSAEINVAL, "Invalid argument"},
    {WSAEMFILE, "Too many open files"},
    {WSAEWOULDBLOCK, "Operation would block"},
    {WSAEINPROGRESS, "Operation now in progress"},
    {WSAEALREADY, "Operation already in progress"},
    {WSAENOTSOCK, "Socket operation on non-socket"},
    {WSAEDESTADDRREQ, "Destination address required"},
    {WSAEMSGSIZE, "Message too long"},
    {WSAEPROTOTYPE, "Protocol wrong type for socket"},
    {WSAENOPROTOOPT, "Protocol not available"},
    {WSAEPROTONOSUPPORT, "Protocol not supported"},
    {WSAESOCKTNOSUPPORT, "Socket type not supported"},
    {WSAEOPNOTSUPP, "Operation not supported on socket"},
    {WSAEPFNOSUPPORT, "Protocol family not supported"},
    {WSAEAFNOSUPPORT, "Address family not supported by protocol family"},
    {WSAEADDRINUSE, "Address already in use"},
    {WSAEADDRNOTAVAIL, "Can't assign requested address"},
    {WSAENETDOWN, "Network is down"},
    {WSAENETUNREACH, "Network is unreachable"},
    {WSAENETRESET, "Network dropped connection on reset"},
    {WSAECONNABORTED, "Software caused connection abort"},
    {WSAECONNRESET, "Connection reset by peer"},
    {WSAENOBUFS, "No buffer space available"},
    {WSAEISCONN, "Socket is already connected"},
    {WSAENOTCONN, "Socket is not connected"},
    {WSAESHUTDOWN, "Can't send after socket shutdown"},
    {WSAETOOMANYREFS, "Too many references: can't splice"},
    {WSAETIMEDOUT, "Connection timed out"},
    {WSAECONNREFUSED, "Connection refused"},
    {WSAELOOP, "Too many levels of symbolic links"},
    {WSAENAMETOOLONG, "File name too long"},
    {WSAEHOSTDOWN, "Host is down"},
    {WSAEHOSTUNREACH, "No route to host"},
    {WSAENOTEMPTY, "Directory not empty"},
    {WSAEPROCLIM, "Too many processes"},
    {WSAEUSERS, "Too many users"},
    {WSAEDQUOT, "Disc quota exceeded"},
    {WSAESTALE, "Stale NFS file handle"},
    {WSAEREMOTE, "Too many levels of remote in path"},
    {WSASYSNOTREADY, "Network sub-system is unusable"},
    {WSAVERNOTSUPPORTED, "WinSock DLL cannot support this application"},
    {WSANOTINITIALISED, "WinSock not initialized"},
    {WSAEDISCON, "Disconnect"},
    {WSAHOST_NOT_FOUND, "Host not found"},
    {WSATRY_AGAIN, "Non-authoritative host not found"},
    {WSANO_RECOVERY, "Non-recoverable error"},
    {WSANO_DATA, "Valid name, no data record of requested type"},
};

// The message is built in a buffer of this many characters; a further text that would not fit
// is left out rather than cut.
constexpr std::size_t MESSAGE_BUFFER = 1000;

} // namespace

const char* WinSockErrorText(int nError) {
    for (const ErrorText& e : ERROR_TEXTS)
        if (e.nCode == nError)
            return e.pszText;
    // Code 0 ends here too, as success has no entry; WinSockErrorMessage takes null as the sign to
    // use its other wording.
    return nullptr;
}

QString WinSockErrorMessage(int nError, const char* pszFurther) {
    std::string strMessage;
    if (const char* pszText = WinSockErrorText(nError)) {
        // The longest result is 14 characters of text, 11 for a negative int, 2 for the colon and
        // space and the terminator: 28 of the 40.
        char szPrefix[40];
        std::snprintf(szPrefix, sizeof szPrefix, "WinSock error %d: ", nError);
        strMessage = szPrefix;
        strMessage += pszText;
    } else {
        strMessage = "Not a WinSock error";
    }
    strMessage += '\n';
    // The line end is already counted, and the strict comparison leaves room for a terminator. For
    // 10004 the message so far takes 21 + 23 + 1 = 45 bytes, so a further text of 954 bytes is
    // added and one of 955 is dropped.
    if (pszFurther != nullptr && strMessage.size() + std::strlen(pszFurther) < MESSAGE_BUFFER)
        strMessage += pszFurther;
    // The limit above counts bytes, while the text is decoded as UTF-8 here, so the further text
    // has to be UTF-8.
    return QString::fromUtf8(strMessage.data(), static_cast<qsizetype>(strMessage.size()));
}

int ReportWinSockError(int nError, const char* pszFurther) {
    return AfxMessageBox(nullptr, WinSockErrorMessage(nError, pszFurther), MB_OK);
}
