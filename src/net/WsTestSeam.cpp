#include "net/WsTestSeam.h"

#include <arpa/inet.h>
#include <map>
#include <mutex>
#include <string>

namespace {

// The resolver's workers read the host map, so the state is guarded.
struct SeamState {
    std::mutex mutex;
    std::map<std::string, int> services;
    std::map<int, int> ports;
    std::map<std::string, std::uint32_t> hosts;
    bool bVersion = false;
    WORD wVersion = 0;
    int nStartupError = 0;
    bool bBindLoopback = false;
    int nStartupCalls = 0;
    int nCleanupCalls = 0;
    int nHostLookups = 0;
};

SeamState& State() {
    static SeamState state;
    return state;
}

} // namespace

namespace wstest {

void MapService(const char* pszService, int nPort) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.services[pszService] = nPort;
    s.ports[nPort] = nPort;
}

void MapPort(int nDestPort, int nPort) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ports[nDestPort] = nPort;
}

void MapHost(const char* pszHost, const char* pszAddress) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // No address: the name is one the resolver does not know.
    s.hosts[pszHost] = pszAddress != nullptr ? ::inet_addr(pszAddress) : INADDR_NONE;
}

void SetStartupVersion(WORD wVersion) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.bVersion = true;
    s.wVersion = wVersion;
}

void SetStartupError(int nError) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.nStartupError = nError;
}

void SetBindLoopback(bool bLoopback) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.bBindLoopback = bLoopback;
}

int StartupCalls() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.nStartupCalls;
}

int CleanupCalls() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.nCleanupCalls;
}

int HostLookups() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.nHostLookups;
}

void Reset() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.services.clear();
    s.ports.clear();
    s.hosts.clear();
    s.bVersion = false;
    s.wVersion = 0;
    s.nStartupError = 0;
    s.bBindLoopback = false;
    s.nStartupCalls = 0;
    s.nCleanupCalls = 0;
    s.nHostLookups = 0;
}

namespace hooks {

bool ServicePort(const char* pszService, int* pnPort) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.services.find(pszService);
    if (it == s.services.end())
        return false;
    *pnPort = it->second;
    return true;
}

bool RedirectPort(int nDestPort, int* pnPort) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.ports.find(nDestPort);
    if (it == s.ports.end())
        return false;
    *pnPort = it->second;
    return true;
}

bool HostAddress(const char* pszHost, std::uint32_t* pnAddrNet) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.hosts.find(pszHost);
    if (it == s.hosts.end())
        return false;
    *pnAddrNet = it->second;
    return true;
}

bool StartupVersion(WORD* pwVersion) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.bVersion)
        *pwVersion = s.wVersion;
    return s.bVersion;
}

int StartupError() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.nStartupError;
}

bool BindLoopback() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.bBindLoopback;
}

void CountStartup() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.nStartupCalls;
}

void CountCleanup() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.nCleanupCalls;
}

void CountHostLookup() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.nHostLookups;
}

} // namespace hooks

} // namespace wstest
