// SPDX-License-Identifier: MIT
#pragma once
// Lookups of every address family, beside the IPv4-only WinSock 1.1 calls: the blocking ones a
// worker thread (or the ping) runs, and the asynchronous ones, which answer like
// WSAAsyncGetHostByName (a message with the task handle and WSAMAKEASYNCREPLY(0, error); the
// answer written only then, never for a cancelled task). Names are asked in their ASCII form;
// a name libidn2 refuses is unknown without asking.

#include "net/WsAddress.h"

// 0 with the official name and every address, IPv4 and IPv6, in the resolver's order (each once);
// otherwise the WinSock code.
int WsLookUpHost(const char* pszName, WsHostAnswer* pAnswer);
// 0 with the address's name (and the address); otherwise the WinSock code.
int WsLookUpAddress(const WsAddress& addr, WsHostAnswer* pAnswer);

// Cancelled with WSACancelAsyncRequest. The answer object must live until the answer arrives or
// the task is cancelled.
HANDLE WsAsyncLookUpHost(QObject* hWnd, UINT wMsg, const char* pszName, WsHostAnswer* pAnswer);
HANDLE WsAsyncLookUpAddress(QObject* hWnd, UINT wMsg, const WsAddress& addr, WsHostAnswer* pAnswer);
