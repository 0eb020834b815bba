// SPDX-License-Identifier: MIT
#pragma once
// The Whois server a reply line refers the query to: "refer:" and "whois:" (IANA), "Registrar
// WHOIS Server:" (thin registries), "ReferralServer: whois://HOST[:PORT]" (address registries;
// other schemes such as rwhois:// are not followed). The server named is outside input, so only
// a host name (its last label starting with a letter), an IPv4 address in its plain dotted form
// or a bracketed IPv6 address is taken, and a port of digits only, 1 to 65535. Only
// ReferralServer's port is used: a port after any other key is left out and port 43 asked.

#include <QByteArray>

constexpr int WHOIS_PORT = 43;
constexpr int WHOIS_MAX_HOPS = 4;

struct WhoisServer {
    QByteArray host;
    int nPort = WHOIS_PORT;
};

// True with the server when the line names one.
bool FindWhoisReferral(const QByteArray& line, WhoisServer* pServer);
// A quick look that lets most lines of a long reply pass without FindWhoisReferral: false
// when the line cannot name a server (its first non-blank character starts no key, or it
// holds no colon).
bool MayNameWhoisServer(const char* pLine, qsizetype nLength);
// How a server is told apart within one chain: its name in ASCII form (or its address, without
// brackets) in lower case and its port.
QByteArray WhoisServerKey(const QByteArray& host, int nPort);
