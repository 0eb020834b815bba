// SPDX-License-Identifier: MIT
#pragma once
// Writes a host record of the asynchronous resolver into the caller's buffer: the hostent
// first, then its alias list (empty), its address list, the addresses and the official name,
// all inside the buffer, so the record stays valid as long as the buffer does.

#include "net/WinSock.h"

#include <string>
#include <vector>

// The bytes the record of this name and these addresses takes.
int HostRecordSize(const std::string& strName, const std::vector<in_addr>& addrs);
// 0 when the record was written; WSAENOBUFS, with the buffer untouched, when it does not fit.
// The buffer must be aligned for hostent.
int WriteHostRecord(const std::string& strName, const std::vector<in_addr>& addrs, char* pBuf,
                    int nBufLen);
