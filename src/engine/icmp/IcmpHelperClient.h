// SPDX-License-Identifier: MIT
#pragma once
// The echo library's side of wendrel-icmp-helper: starts the helper found next to the library,
// hands it one echo request at a time and turns its answers into the library's reply records.

#include "icmp/IcmpApi.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

class CIcmpHelperClient {
public:
    CIcmpHelperClient() = default;
    ~CIcmpHelperClient();
    CIcmpHelperClient(const CIcmpHelperClient&) = delete;
    CIcmpHelperClient& operator=(const CIcmpHelperClient&) = delete;

    // The helper in the folder of the shared object holding this code.
    static std::string DefaultPath();

    // Starts the helper and waits for it to say whether it could open a socket of the family;
    // false (errno set: the helper's own reason, or why it did not start) otherwise.
    bool Start(const std::string& strPath, int nFamily);
    int Family() const { return m_nFamily; }

    // As CIcmpEchoSocket's: 1 when the reply came and was stored, else 0 (errno set). The
    // helper sends zero bytes as data and takes no options: other data or options are refused
    // with ENOTSUP.
    std::uint32_t SendEcho(const void* pAddress, const void* pData, std::uint16_t nSize,
                           const IcmpEchoOptions* pOptions, void* pReply, std::uint32_t nReplySize,
                           std::uint32_t nTimeoutMs);

private:
    // Waits up to the time for a message; its length, or -1 (errno set).
    long Receive(void* pBuffer, std::size_t nSize, int nTimeoutMs);
    void Stop();

    int m_nFd = -1;
    pid_t m_nPid = -1;
    int m_nFamily = 0;
};
