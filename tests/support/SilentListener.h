// SPDX-License-Identifier: MIT
#pragma once
// A loopback address and port where a connection attempt waits unanswered: a socket that
// listens with a queue of one, filled at once by a connection of its own and never accepted,
// so the system drops every further connection request. Also whether this machine has an IPv6
// loopback at all.

#include <string>

class CSilentListener {
public:
    // nPort 0: one the system chooses.
    explicit CSilentListener(const char* pszAddress, int nPort = 0);
    ~CSilentListener();
    CSilentListener(const CSilentListener&) = delete;
    CSilentListener& operator=(const CSilentListener&) = delete;

    // 0 when it could not be set up.
    int Port() const { return m_nPort; }

private:
    int m_nListenFd = -1;
    int m_nFillerFd = -1;
    int m_nPort = 0;
};

// True when a socket can listen on ::1; otherwise false with the reason.
bool HasIpv6Loopback(std::string* pstrReason);
