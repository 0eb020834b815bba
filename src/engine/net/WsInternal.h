// SPDX-License-Identifier: MIT
#pragma once
// Shared by the source files of the socket layer; not part of its interface.

#include "net/WinSock.h"

// False, with WSANOTINITIALISED as the last error, while the layer is not started.
bool WsCheckStarted();
// The descriptor of a socket handle, or -1 (with WSAENOTSOCK as the last error).
int WsFd(SOCKET s);
// Records the WinSock code for errno and returns SOCKET_ERROR.
int WsFail(int nErrno);
