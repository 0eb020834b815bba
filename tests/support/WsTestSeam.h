// SPDX-License-Identifier: MIT
#pragma once
// The tests' hooks of the socket layer. Tests point the services and destination ports the
// program dials at servers of their own on 127.0.0.1, and make start-up answer as another
// implementation would. The first call installs them; the programs have none.

#include "platform/Msg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wstest {

// getservbyname(name, any protocol) answers nPort; connections to that port go to 127.0.0.1.
void MapService(const char* pszService, int nPort);
// A connection to nDestPort goes to port nPort instead: on the loopback address it was meant
// for, and on 127.0.0.1 (or ::1) when it was meant for any other address.
void MapPort(int nDestPort, int nPort);
// Lookups of pszHost answer the dotted address pszAddress without asking the resolver; a null
// address makes the name unknown (WSAHOST_NOT_FOUND).
void MapHost(const char* pszHost, const char* pszAddress);
// Lookups of pszHost answer these IPv4 and IPv6 addresses, in this order (gethostbyname only the
// IPv4 ones); none makes the name unknown.
void MapHostAddresses(const char* pszHost, const std::vector<std::string>& astrAddresses);
// A reverse lookup of the asynchronous resolver for the IPv4 or IPv6 address pszAddress answers
// pszHost without asking the resolver; a null host makes the address unknown
// (WSAHOST_NOT_FOUND).
void MapAddress(const char* pszAddress, const char* pszHost);
// A stream connection attempt to one address gives up after nAttemptMs, the whole connection
// after nTotalMs (0 leaves the program's own time-out).
void SetConnectTimeouts(int nAttemptMs, int nTotalMs);
// While held, the asynchronous resolver's lookups wait before they look anything up; releasing
// (or Reset) lets them go on.
void HoldLookups(bool bHold);
// Asynchronous lookups whose worker has finished since the last Reset, answered or not.
int LookupsFinished();
// Blocks the calling thread, without running its events, until that many lookups have
// finished or the time is up; true when they have.
bool WaitForLookupsFinished(int nCount, int nTimeoutMs);
// WSAStartup succeeds and counts, but reports wVersion as this word.
void SetStartupVersion(WORD wVersion);
// WSAStartup fails with this code (0 = no failure).
void SetStartupError(int nError);
// bind() of INADDR_ANY binds 127.0.0.1, so listening tests open nothing beyond this machine.
void SetBindLoopback(bool bLoopback);

// While on, a name or address that is not mapped is looked up only when /etc/hosts holds it (or
// it is an address literal); any other is unknown, so no test ever asks a name server. Reset
// leaves this alone: the tests' main turns it on for the whole run.
void SetHostsFileOnly(bool bOn);

// Calls since the last Reset, counting failed ones too.
int StartupCalls();
int CleanupCalls();
// gethostbyname calls since the last Reset (mapped or not).
int HostLookups();
// Start-ups not yet matched by a clean-up; Reset leaves this alone.
int StartupDepth();

// Forgets every mapping and answer and zeroes the call counters.
void Reset();

} // namespace wstest
