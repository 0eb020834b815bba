// SPDX-License-Identifier: MIT
#include "support/WsTestSeam.h"

#include "net/WinSock.h"
#include "net/WsAddress.h"
#include "net/WsHooks.h"
#include "support/HostsFile.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <strings.h>

namespace {

// The resolver's workers read the host map, so the state is guarded.
struct SeamState {
    // Guards every field below; the hooks may run on resolver workers while a test changes the
    // mappings.
    std::mutex mutex;
    // One condition for two kinds of waiter: lookups held in BeforeLookup and a test blocked in
    // WaitForLookupsFinished. It is signalled with notify_all, since waking just one could pick
    // the waiter whose condition has not changed.
    std::condition_variable changed;
    std::map<std::string, int> services;
    // Dialled port to the port used instead. MapService adds an entry that maps a port to itself,
    // so RedirectPort also answers for it.
    std::map<int, int> ports;
    // An empty list is an answer too: the name is unknown. A name with no entry falls to the rule
    // of bHostsFileOnly.
    std::map<std::string, std::vector<std::string>> hosts;
    // Keyed by the address as AddressText writes it; an empty host name means the address is
    // unknown.
    std::map<std::string, std::string> addresses;
    // Zero in either time-out leaves the caller's value as it is.
    int nAttemptMs = 0;
    int nTotalMs = 0;
    bool bHoldLookups = false;
    int nLookupsFinished = 0;
    // Tells a version that was set from none, so that 0 can be reported as a version as well.
    bool bVersion = false;
    WORD wVersion = 0;
    int nStartupError = 0;
    bool bBindLoopback = false;
    int nStartupCalls = 0;
    int nCleanupCalls = 0;
    int nHostLookups = 0;
    bool bHostsFileOnly = false;
};

// The hooks keep no data of their own; each reads or updates the shared SeamState under its lock.
// Where a hook returns bool with an out parameter, false means it has no answer and the parameter
// is untouched.
class CTestHooks : public CWsHooks {
public:
    bool ServicePort(const char* pszService, int* pnPort) override;
    bool RedirectPort(int nDestPort, int* pnPort) override;
    bool HostAddresses(const char* pszHost, std::vector<std::string>* pastrAddresses) override;
    bool AddressHost(const std::string& strAddress, std::string* pstrHost) override;
    void ConnectTimeouts(int* pnAttemptMs, int* pnTotalMs) override;
    void BeforeLookup() override;
    bool StartupVersion(WORD* pwVersion) override;
    int StartupError() override;
    bool BindLoopback() override;
    void Called(EWsCall eCall) override;
};

// Never destroyed, nor are the hooks: a resolver worker still running at exit may use them. The
// first use installs the hooks.
SeamState& State() {
    // The initializer of a function's static runs once, even when several threads arrive together.
    // A hook called from another thread between the two statements waits here until the state
    // exists.
    static SeamState* pState = [] {
        WsSetHooks(new CTestHooks);
        return new SeamState;
    }();
    return *pState;
}

// Whether /etc/hosts names the host or the address (as AddressText writes it).
bool InHostsFile(const std::string& strName, bool bAddress) {
    const QByteArray name = QByteArray::fromStdString(strName);
    return bAddress ? HostsFileHasAddress(name) : HostsFileHasName(name);
}

} // namespace

namespace wstest {

void SetHostsFileOnly(bool bOn) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.bHostsFileOnly = bOn;
}

void MapService(const char* pszService, int nPort) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A second mapping of the same service replaces the first. The port's entry to itself is what
    // makes RedirectPort claim connections to it: after MapService("x", 5000), port 5000 is
    // redirected to 5000 rather than left alone.
    s.services[pszService] = nPort;
    s.ports[nPort] = nPort;
}

void MapPort(int nDestPort, int nPort) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ports[nDestPort] = nPort;
}

void MapHost(const char* pszHost, const char* pszAddress) {
    // No address: the name is one the resolver does not know.
    MapHostAddresses(pszHost, pszAddress != nullptr ? std::vector<std::string>{pszAddress}
                                                    : std::vector<std::string>{});
}

void MapHostAddresses(const char* pszHost, const std::vector<std::string>& astrAddresses) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hosts[pszHost] = astrAddresses;
}

void MapAddress(const char* pszAddress, const char* pszHost) {
    WsAddress addr;
    // Stored in AddressText's form, because AddressHost looks up the text it is given without
    // parsing it. A text that is no address literal is kept as written.
    const std::string strKey =
        ParseAddressLiteral(pszAddress, &addr) ? AddressText(addr) : std::string(pszAddress);
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.addresses[strKey] = pszHost != nullptr ? pszHost : "";
}

void SetConnectTimeouts(int nAttemptMs, int nTotalMs) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.nAttemptMs = nAttemptMs;
    s.nTotalMs = nTotalMs;
}

void HoldLookups(bool bHold) {
    SeamState& s = State();
    {
        // The lock ends before the notification, so a woken worker need not wait for this thread
        // to let go of the mutex.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.bHoldLookups = bHold;
    }
    s.changed.notify_all();
}

int LookupsFinished() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.nLookupsFinished;
}

bool WaitForLookupsFinished(int nCount, int nTimeoutMs) {
    SeamState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    // The predicate is tested before the first wait, so a count already reached returns at once,
    // and it is tested again after each wake-up. The wait gives up the mutex, which lets Called
    // raise the count meanwhile.
    return s.changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                              [&] { return s.nLookupsFinished >= nCount; });
}

void SetStartupVersion(WORD wVersion) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The flag is needed besides the value; without it StartupVersion would return false and the
    // version would be ignored.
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
    std::unique_lock<std::mutex> lock(s.mutex);
    s.services.clear();
    s.ports.clear();
    s.hosts.clear();
    s.addresses.clear();
    s.nAttemptMs = 0;
    s.nTotalMs = 0;
    // Held lookups go on, so no worker is left waiting.
    s.bHoldLookups = false;
    // A lookup released by this reset that reports its end later counts towards the new total, so
    // a test that needs an exact count should wait for its held lookups before resetting.
    s.nLookupsFinished = 0;
    s.bVersion = false;
    s.wVersion = 0;
    s.nStartupError = 0;
    s.bBindLoopback = false;
    s.nStartupCalls = 0;
    s.nCleanupCalls = 0;
    s.nHostLookups = 0;
    // Notifies after unlocking, as HoldLookups does; the waiters then find bHoldLookups false and
    // go on.
    lock.unlock();
    s.changed.notify_all();
}

} // namespace wstest

// ---- the hooks the socket layer calls

bool CTestHooks::ServicePort(const char* pszService, int* pnPort) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.services.find(pszService);
    if (it == s.services.end())
        return false;
    *pnPort = it->second;
    return true;
}

bool CTestHooks::RedirectPort(int nDestPort, int* pnPort) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // One step only: with 80 mapped to 5000 and 5000 to 6000, a connection to 80 gets 5000.
    auto it = s.ports.find(nDestPort);
    if (it == s.ports.end())
        return false;
    *pnPort = it->second;
    return true;
}

// Three outcomes: a mapped name gets its list, possibly empty; a name that may be looked up for
// real returns false; any other returns true with no address, which makes it unknown. The map
// comes first, so a mapping wins over /etc/hosts.
bool CTestHooks::HostAddresses(const char* pszHost, std::vector<std::string>* pastrAddresses) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.hosts.find(pszHost);
    if (it != s.hosts.end()) {
        *pastrAddresses = it->second;
        return true;
    }
    WsAddress literal;
    // Literals pass because they need no name server, and names in /etc/hosts because the file
    // answers them.
    if (!s.bHostsFileOnly || ParseAddressLiteral(pszHost, &literal) || InHostsFile(pszHost, false))
        return false;
    pastrAddresses->clear();
    return true;
}

void CTestHooks::ConnectTimeouts(int* pnAttemptMs, int* pnTotalMs) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The caller's own values are in the parameters already, and each is replaced only by a
    // positive setting, so one can be shortened without the other.
    if (s.nAttemptMs > 0)
        *pnAttemptMs = s.nAttemptMs;
    if (s.nTotalMs > 0)
        *pnTotalMs = s.nTotalMs;
}

// The reverse counterpart of HostAddresses with the same three outcomes; here an empty name stands
// for unknown.
bool CTestHooks::AddressHost(const std::string& strAddress, std::string* pstrHost) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.addresses.find(strAddress);
    if (it != s.addresses.end()) {
        *pstrHost = it->second;
        return true;
    }
    if (!s.bHostsFileOnly || InHostsFile(strAddress, true))
        return false;
    pstrHost->clear();
    return true;
}

// Blocks the calling thread while lookups are held. The wait releases the mutex, so other hooks
// and the test's own calls go on, among them the HoldLookups(false) or Reset that ends it.
void CTestHooks::BeforeLookup() {
    SeamState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&] { return !s.bHoldLookups; });
}

bool CTestHooks::StartupVersion(WORD* pwVersion) {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.bVersion)
        *pwVersion = s.wVersion;
    return s.bVersion;
}

int CTestHooks::StartupError() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.nStartupError;
}

bool CTestHooks::BindLoopback() {
    SeamState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.bBindLoopback;
}

// Counts the call and wakes the waiters. The notification follows every kind of call, though only
// LookupFinished can satisfy WaitForLookupsFinished; the others wake it to test its count again.
void CTestHooks::Called(EWsCall eCall) {
    SeamState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        switch (eCall) {
        case EWsCall::Startup:
            ++s.nStartupCalls;
            break;
        case EWsCall::Cleanup:
            ++s.nCleanupCalls;
            break;
        case EWsCall::HostLookup:
            ++s.nHostLookups;
            break;
        case EWsCall::LookupFinished:
            ++s.nLookupsFinished;
            break;
        }
    }
    s.changed.notify_all();
}

// Asks the socket layer for its own count instead of keeping one in SeamState, which is why Reset
// cannot disturb it.
int wstest::StartupDepth() {
    return WsStartupDepth();
}
