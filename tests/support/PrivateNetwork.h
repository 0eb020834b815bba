// SPDX-License-Identifier: MIT
#pragma once
// ICMP on this machine for tests. CPrivateNetwork moves the calling thread into a network of
// its own with only the loopback interface, set up as the test asks (127.0.0.1 ignoring echo
// requests, so a ping meets a host that does not answer without anything leaving the machine;
// or unprivileged ICMP sockets allowed or not), and moves the thread back when destroyed.
// Making the network needs CAP_SYS_ADMIN.

#include <string>

class CPrivateNetwork {
public:
    struct Settings {
        bool bIgnoreEcho = false;
        // Unprivileged ICMP sockets for every group; otherwise for none.
        bool bPingSockets = false;
    };

    explicit CPrivateNetwork(Settings settings);
    ~CPrivateNetwork();
    CPrivateNetwork(const CPrivateNetwork&) = delete;
    CPrivateNetwork& operator=(const CPrivateNetwork&) = delete;

    bool IsReady() const { return m_bReady; }
    // Why the network could not be made.
    const std::string& Reason() const { return m_strReason; }

private:
    bool WriteSetting(const char* pszPath, const char* pszValue);
    void Fail(const char* pszStep);

    int m_nOldNetwork = -1;
    bool m_bEntered = false;
    bool m_bReady = false;
    std::string m_strReason;
};

// Whether this process may send ICMP echo requests (an unprivileged ICMP socket or a raw one);
// the reason when not.
bool CanSendIcmpEcho(std::string* pstrReason);
