#pragma once
// Test hooks of the socket layer. Tests point the services and destination ports the program
// dials at servers of their own on 127.0.0.1, and make start-up answer as another
// implementation would. The program itself never calls these.

#include "platform/Msg.h"

#include <cstdint>

namespace wstest {

// getservbyname(name, any protocol) answers nPort; connections to that port go to 127.0.0.1.
void MapService(const char* pszService, int nPort);
// A connection to nDestPort on any address goes to 127.0.0.1:nPort instead.
void MapPort(int nDestPort, int nPort);
// gethostbyname(pszHost) answers the dotted address pszAddress without asking the resolver;
// a null address makes the name unknown (WSAHOST_NOT_FOUND).
void MapHost(const char* pszHost, const char* pszAddress);
// WSAStartup succeeds and counts, but reports wVersion as this word.
void SetStartupVersion(WORD wVersion);
// WSAStartup fails with this code (0 = no failure).
void SetStartupError(int nError);
// bind() of INADDR_ANY binds 127.0.0.1, so listening tests open nothing beyond this machine.
void SetBindLoopback(bool bLoopback);

// Calls since the last Reset, counting failed ones too.
int StartupCalls();
int CleanupCalls();
// gethostbyname calls since the last Reset (mapped or not).
int HostLookups();
// Start-ups not yet matched by a clean-up; Reset leaves this alone.
int StartupDepth();

// Forgets every mapping and answer and zeroes the call counters.
void Reset();

// Used by the layer itself.
namespace hooks {
bool ServicePort(const char* pszService, int* pnPort);
bool RedirectPort(int nDestPort, int* pnPort);
bool HostAddress(const char* pszHost, std::uint32_t* pnAddrNet);
bool StartupVersion(WORD* pwVersion);
int StartupError();
bool BindLoopback();
void CountStartup();
void CountCleanup();
void CountHostLookup();
} // namespace hooks

} // namespace wstest
