// SPDX-License-Identifier: MIT
#include "query/WhoisReferral.h"

#include "net/IdnName.h"
#include "net/WsAddress.h"
#include "query/StreamQuery.h"

#include <QList>
#include <algorithm>
#include <cstring>

namespace {

struct ReferralKey {
    const char* pszKey;
    // Whether the value must be a whois:// address (and may then name a port).
    bool bUrlOnly;
};

constexpr ReferralKey REFERRAL_KEYS[] = {
    {"refer:", false},
    {"whois:", false},
    {"registrar whois server:", false},
    {"referralserver:", true},
};

bool IsLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// A host name: labels of letters, digits and hyphens (none at either end of a label), and a last
// label that starts with a letter, as every top-level domain does. The resolver reads a name of
// numbers as an address in any of its old forms (2130706497, 0x7f000041, 127.000.000.064 for
// 127.0.0.52), so such a name never passes for one.
bool IsHostName(const QByteArray& host) {
    const QList<QByteArray> labels = host.split('.');
    for (const QByteArray& label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (const char ch : label) {
            if (!IsLetter(ch) && !IsDigit(ch) && ch != '-')
                return false;
        }
    }
    return IsLetter(labels.back().front());
}

// An IPv4 address in its plain form: four decimal numbers of 0 to 255, none with a leading zero.
bool IsPlainIpv4(const QByteArray& host) {
    const QList<QByteArray> parts = host.split('.');
    if (parts.size() != 4)
        return false;
    for (const QByteArray& part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith('0')) ||
            !std::all_of(part.cbegin(), part.cend(), IsDigit) || part.toInt() > 255)
            return false;
    }
    return true;
}

// A port: digits only (no sign, no blank), 1 to 65535.
bool ParsePort(const QByteArray& text, int* pnPort) {
    if (text.isEmpty() || text.size() > 5 || !std::all_of(text.cbegin(), text.cend(), IsDigit))
        return false;
    const int nPort = text.toInt();
    if (nPort < 1 || nPort > 65535)
        return false;
    *pnPort = nPort;
    return true;
}

// A host name, a plain IPv4 address or a bracketed IPv6 address, then an optional ":PORT".
bool ParseHostAndPort(QByteArray text, WhoisServer* pServer) {
    if (text.endsWith('/'))
        text.chop(1);
    QByteArray host;
    QByteArray port;
    bool bPort = false;
    if (text.startsWith('[')) {
        const qsizetype nClose = text.indexOf(']');
        if (nClose < 0)
            return false;
        host = text.mid(1, nClose - 1);
        WsAddress addr;
        if (!ParseAddressLiteral(host.constData(), &addr) || addr.nFamily != AF_INET6)
            return false;
        const QByteArray rest = text.mid(nClose + 1);
        if (!rest.isEmpty() && !rest.startsWith(':'))
            return false;
        bPort = !rest.isEmpty();
        port = rest.mid(1);
    } else {
        const qsizetype nColon = text.indexOf(':');
        host = nColon < 0 ? text : text.left(nColon);
        bPort = nColon >= 0;
        port = text.mid(nColon + 1);
        // An absolute name is the same server as the name without its final dot.
        if (host.endsWith('.'))
            host.chop(1);
        if (!IsPlainIpv4(host) && !IsHostName(host))
            return false;
    }
    if (host.isEmpty() || host.size() >= SERVER_TEXT_MAX)
        return false;
    int nPort = WHOIS_PORT;
    if (bPort && !ParsePort(port, &nPort))
        return false;
    pServer->host = host;
    pServer->nPort = nPort;
    return true;
}

} // namespace

bool MayNameWhoisServer(const char* pLine, qsizetype nLength) {
    qsizetype i = 0;
    // The blanks that trimmed() takes off.
    while (i < nLength && (pLine[i] == ' ' || (pLine[i] >= '\t' && pLine[i] <= '\r')))
        ++i;
    if (i == nLength)
        return false;
    const char ch = pLine[i];
    if (ch != 'r' && ch != 'R' && ch != 'w' && ch != 'W')
        return false;
    return std::memchr(pLine + i, ':', static_cast<std::size_t>(nLength - i)) != nullptr;
}

bool FindWhoisReferral(const QByteArray& line, WhoisServer* pServer) {
    const QByteArray text = line.trimmed();
    const QByteArray lower = text.toLower();
    for (const ReferralKey& key : REFERRAL_KEYS) {
        if (!lower.startsWith(key.pszKey))
            continue;
        QByteArray value = text.mid(static_cast<qsizetype>(qstrlen(key.pszKey))).trimmed();
        const bool bUrl = value.toLower().startsWith("whois://");
        if (bUrl)
            value = value.mid(8);
        else if (key.bUrlOnly || value.contains("://"))
            return false;
        // A value with more words is not a server name.
        if (value.contains(' ') || value.contains('\t'))
            return false;
        WhoisServer server;
        if (!ParseHostAndPort(value, &server))
            return false;
        // Only an address registry's URL may name another port: any other key's port is left
        // out, so a reply cannot send the query to some other service of a machine.
        if (!key.bUrlOnly)
            server.nPort = WHOIS_PORT;
        *pServer = server;
        return true;
    }
    return false;
}

QByteArray WhoisServerKey(const QByteArray& host, int nPort) {
    // An international name typed in a server box is the ASCII form a referral names.
    QByteArray ascii;
    const QByteArray& name = HostNameToAscii(host, &ascii) ? ascii : host;
    // "[::1]" in a server box is the "::1" of a referral.
    const QByteArray bare =
        name.startsWith('[') && name.endsWith(']') ? name.mid(1, name.size() - 2) : name;
    return bare.toLower() + ' ' + QByteArray::number(nPort);
}
