// SPDX-License-Identifier: MIT
#pragma once
// Where a program using the socket layer may change what it asks of the system: the port of a
// service, the destination port of a connection, the answer of a name or address lookup, the
// connection's time limits, the start-up record. None is installed in the programs, and the
// layer then asks the system as it always does; the tests install theirs to keep every
// connection and lookup on this machine.

#include "platform/Msg.h"

#include <string>
#include <vector>

// The calls the layer tells the hooks of as they happen.
enum class EWsCall { Startup, Cleanup, HostLookup, LookupFinished };

class CWsHooks {
public:
    // Each answers false (or leaves its arguments) to let the layer go on as without hooks.
    virtual bool ServicePort(const char*, int*) { return false; }
    virtual bool RedirectPort(int, int*) { return false; }
    // True when the name's answer is given: these addresses, none meaning unknown.
    virtual bool HostAddresses(const char*, std::vector<std::string>*) { return false; }
    // True when the address's (as AddressText writes it) answer is given; empty: unknown.
    virtual bool AddressHost(const std::string&, std::string*) { return false; }
    virtual void ConnectTimeouts(int*, int*) {}
    // Called by a resolver worker before it looks anything up.
    virtual void BeforeLookup() {}
    virtual bool StartupVersion(WORD*) { return false; }
    virtual int StartupError() { return 0; }
    // Whether bind() of INADDR_ANY binds 127.0.0.1 instead.
    virtual bool BindLoopback() { return false; }
    virtual void Called(EWsCall) {}

protected:
    ~CWsHooks() = default;
};

// Installs the hooks (nullptr: none); they must outlive every use of the layer.
void WsSetHooks(CWsHooks* pHooks);
// The installed hooks, or ones that change nothing.
CWsHooks& WsHooks();
