// SPDX-License-Identifier: MIT
#pragma once
// The Whois server a reply line refers the query to: "refer:" and "whois:" (IANA), "Registrar
// WHOIS Server:" (thin registries), "ReferralServer: whois://HOST[:PORT]" (address registries;
// other schemes such as rwhois:// are not followed). The server named is outside input, so only
// a plain host name or address with a port in range is taken.

#include <QByteArray>

constexpr int WHOIS_MAX_HOPS = 4;

struct WhoisServer {
    QByteArray host;
    int nPort = 43;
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
