// SPDX-License-Identifier: MIT
#include "net/WsHostRecord.h"

#include <cstring>

namespace {

// Packs a host name and its IPv4 addresses into one flat buffer that starts with a hostent. A
// single layout calculation gives the offsets to both the size query and the writer, so the size
// reported is exactly the size checked before writing. Pointers in the record refer to the buffer
// itself, so a byte copy moved elsewhere would still point at the old place.
constexpr std::size_t Align(std::size_t n, std::size_t nTo) {
    return (n + nTo - 1) / nTo * nTo;
}

// Offsets of the parts of a record, from the start of the buffer.
struct SLayout {
    std::size_t nAliases;
    std::size_t nAddrList;
    std::size_t nAddrs;
    std::size_t nName;
    std::size_t nEnd;
};

// With 8-byte pointers, a 32-byte hostent, two addresses and the name "host", the offsets are 32,
// 40, 64 and 72, and the end is 77. The address list has one slot more than there are addresses,
// for its closing null.
SLayout Layout(const std::string& strName, std::size_t nAddrs) {
    SLayout l{};
    l.nAliases = Align(sizeof(hostent), alignof(char*));
    l.nAddrList = l.nAliases + sizeof(char*);
    l.nAddrs = l.nAddrList + (nAddrs + 1) * sizeof(char*);
    l.nName = l.nAddrs + nAddrs * sizeof(in_addr);
    l.nEnd = l.nName + strName.size() + 1;
    return l;
}

} // namespace

int HostRecordSize(const std::string& strName, const std::vector<in_addr>& addrs) {
    return static_cast<int>(Layout(strName, addrs.size()).nEnd);
}

int WriteHostRecord(const std::string& strName, const std::vector<in_addr>& addrs, char* pBuf,
                    int nBufLen) {
    const SLayout l = Layout(strName, addrs.size());
    if (pBuf == nullptr || nBufLen < 0 || l.nEnd > static_cast<std::size_t>(nBufLen))
        return WSAENOBUFS;

    hostent entry{};
    entry.h_name = pBuf + l.nName;
    entry.h_aliases = reinterpret_cast<char**>(pBuf + l.nAliases);
    entry.h_addrtype = AF_INET;
    entry.h_length = sizeof(in_addr);
    entry.h_addr_list = reinterpret_cast<char**>(pBuf + l.nAddrList);
    std::memcpy(pBuf, &entry, sizeof entry);

    char* const pNoAlias = nullptr;
    std::memcpy(pBuf + l.nAliases, &pNoAlias, sizeof pNoAlias);
    // Runs one step past the last address to write the null that ends the list.
    for (std::size_t i = 0; i <= addrs.size(); ++i) {
        char* pAddr = i < addrs.size() ? pBuf + l.nAddrs + i * sizeof(in_addr) : nullptr;
        std::memcpy(pBuf + l.nAddrList + i * sizeof(char*), &pAddr, sizeof pAddr);
    }
    if (!addrs.empty())
        std::memcpy(pBuf + l.nAddrs, addrs.data(), addrs.size() * sizeof(in_addr));
    std::memcpy(pBuf + l.nName, strName.c_str(), strName.size() + 1);
    return 0;
}
