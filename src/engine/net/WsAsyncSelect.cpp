// SPDX-License-Identifier: MIT
#include "net/WinSock.h"
#include "net/WsInternal.h"
#include "net/WsSelection.h"

#include <cerrno>
#include <fcntl.h>

// Validates the socket, makes it non-blocking, then registers or removes its notification target
// in CWsSelection. The checks come first, so a failed call leaves any existing selection as it
// was.
int WSAAsyncSelect(SOCKET s, QObject* hWnd, UINT wMsg, long lEvent) {
    if (!WsCheckStarted())
        return SOCKET_ERROR;
    const int nFd = WsFd(s);
    if (nFd < 0)
        return SOCKET_ERROR;
    int nType = 0;
    socklen_t nLen = sizeof nType;
    if (::getsockopt(nFd, SOL_SOCKET, SO_TYPE, &nType, &nLen) != 0)
        return WsFail(errno);
    // As with WinSock, the socket stays non-blocking even when the notifications are cancelled.
    const int nFlags = ::fcntl(nFd, F_GETFL);
    // F_SETFL replaces the whole set of status flags, so the old ones are read and kept.
    if (nFlags < 0 ||
        ((nFlags & O_NONBLOCK) == 0 && ::fcntl(nFd, F_SETFL, nFlags | O_NONBLOCK) != 0))
        return WsFail(errno);
    if (lEvent == 0 || hWnd == nullptr) {
        CWsSelection::Remove(s);
        return 0;
    }
    CWsSelection::Select(s)->SetTarget(hWnd, wMsg, lEvent);
    return 0;
}
