// SPDX-License-Identifier: MIT
#include "query/WhoisReferral.h"

#include "net/IdnName.h"
#include "net/WsAddress.h"
#include "query/QueryEngine.h"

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

bool IsHostChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '.' || ch == '-' || ch == '_';
}

// A host name, a dotted address or a bracketed IPv6 address, then an optional ":PORT".
bool ParseHostAndPort(QByteArray text, bool bPortAllowed, WhoisServer* pServer) {
    if (text.endsWith('/'))
        text.chop(1);
    QByteArray host;
    QByteArray port;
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
        port = rest.mid(1);
        if (rest.startsWith(':') && port.isEmpty())
            return false;
    } else {
        const qsizetype nColon = text.indexOf(':');
        host = nColon < 0 ? text : text.left(nColon);
        if (nColon >= 0) {
            port = text.mid(nColon + 1);
            if (port.isEmpty())
                return false;
        }
        for (const char ch : host) {
            if (!IsHostChar(ch))
                return false;
        }
    }
    if (host.isEmpty() || host.size() >= SERVER_TEXT_MAX || host.startsWith('-'))
        return false;
    int nPort = WHOIS_PORT;
    if (!port.isEmpty()) {
        bool bOk = false;
        nPort = port.toInt(&bOk);
        if (!bPortAllowed || !bOk || nPort <= 0 || nPort > 65535)
            return false;
    }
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
        return ParseHostAndPort(value, bUrl, pServer);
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
