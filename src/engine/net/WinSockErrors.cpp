#include "net/WinSockErrors.h"

#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct ErrorText {
    int nCode;
    const char* pszText;
};

constexpr ErrorText ERROR_TEXTS[] = {
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Protocol not available"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send after socket shutdown"},
    {10059, "Too many references: can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network sub-system is unusable"},
    {10092, "WinSock DLL cannot support this application"},
    {10093, "WinSock not initialized"},
    {10101, "Disconnect"},
    {11001, "Host not found"},
    {11002, "Non-authoritative host not found"},
    {11003, "Non-recoverable error"},
    {11004, "Valid name, no data record of requested type"},
};

// The message is built as the original built it, in a buffer of this many characters.
constexpr std::size_t MESSAGE_BUFFER = 1000;

} // namespace

const char* WinSockErrorText(int nError) {
    for (const ErrorText& e : ERROR_TEXTS)
        if (e.nCode == nError)
            return e.pszText;
    return nullptr;
}

QString WinSockErrorMessage(int nError, const char* pszFurther) {
    std::string strMessage;
    if (const char* pszText = WinSockErrorText(nError)) {
        char szPrefix[40];
        std::snprintf(szPrefix, sizeof szPrefix, "WinSock error %d: ", nError);
        strMessage = szPrefix;
        strMessage += pszText;
    } else {
        strMessage = "Not a WinSock error";
    }
    strMessage += '\n';
    if (pszFurther != nullptr && strMessage.size() + std::strlen(pszFurther) < MESSAGE_BUFFER)
        strMessage += pszFurther;
    return QString::fromUtf8(strMessage.data(), static_cast<qsizetype>(strMessage.size()));
}

int ReportWinSockError(int nError, const char* pszFurther) {
    return AfxMessageBox(nullptr, WinSockErrorMessage(nError, pszFurther), MB_OK);
}
