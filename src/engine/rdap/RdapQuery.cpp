// SPDX-License-Identifier: MIT
#include "rdap/RdapQuery.h"

#include "net/IdnName.h"

namespace {

// Decides what a query text asks for and fills in a CRdapQuery, or gives the reason for refusing
// it. ClassifyRdapQuery tries the narrow forms first: address or prefix, then AS number, then
// handle or domain name; the order matters because the later forms would take texts meant for the
// earlier ones. An entity or nameserver hint skips this guessing. The parsers write their output
// only once the text has passed their checks. Addresses, numbers and names are stored in
// normalised form, handles as typed.
bool IsDigits(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return true;
}

// Line breaks need no test here, since ClassifyRdapQuery refuses them before anything else.
bool HasSpace(const QByteArray& text) {
    for (const char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f')
            return true;
    }
    return false;
}

// A dotted quad in its plain form only: four decimal parts 0-255 without leading zeros. The
// looser forms inet_aton takes (one number, "127.1", octal "0177") name other hosts than they
// seem to.
bool ParseDottedQuad(const QByteArray& text, QHostAddress* pAddress) {
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return false;
    quint32 nValue = 0;
    for (const QByteArray& part : parts) {
        // IsDigits also refuses an empty part, as in "1..2.3", and the length limit keeps toInt
        // far from overflow.
        if (!IsDigits(part) || part.size() > 3 || (part.size() > 1 && part[0] == '0'))
            return false;
        const int nPart = part.toInt();
        if (nPart > 255)
            return false;
        nValue = (nValue << 8) | static_cast<quint32>(nPart);
    }
    pAddress->setAddress(nValue);
    return true;
}

bool ParseIpv6(const QByteArray& text, QHostAddress* pAddress) {
    // A zone ("%eth0") means nothing to a registry.
    if (!text.contains(':') || text.contains('%'))
        return false;
    for (const char ch : text) {
        const bool bHex =
            (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        if (!bHex && ch != ':' && ch != '.')
            return false;
    }
    QHostAddress address;
    if (!address.setAddress(QString::fromLatin1(text)) ||
        address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    *pAddress = address;
    return true;
}

// An address or prefix: 1 when taken, 0 when the text is no address, -1 when it is one with a
// bad prefix length.
int ParseAddressQuery(const QByteArray& text, CRdapQuery* pQuery) {
    const qsizetype nSlash = text.indexOf('/');
    const QByteArray addressText = nSlash < 0 ? text : text.left(nSlash);
    QHostAddress address;
    int nMaxPrefix = 0;
    if (ParseDottedQuad(addressText, &address))
        nMaxPrefix = 32;
    else if (ParseIpv6(addressText, &address))
        nMaxPrefix = 128;
    else
        return 0;
    // -1 stands for a query without a slash, which keeps it apart from an explicit "/0".
    int nPrefix = -1;
    if (nSlash >= 0) {
        const QByteArray prefixText = text.mid(nSlash + 1);
        if (!IsDigits(prefixText) || prefixText.size() > 3)
            return -1;
        nPrefix = prefixText.toInt();
        if (nPrefix > nMaxPrefix)
            return -1;
    }
    pQuery->eObject = ERdapObject::Ip;
    pQuery->address = address;
    pQuery->nPrefix = nPrefix;
    pQuery->baText = address.toString().toLatin1();
    return 1;
}

ERdapRefusal ParseAsn(const QByteArray& digits, CRdapQuery* pQuery) {
    // The largest AS number, 4294967295, has 10 digits, so longer text is refused before
    // conversion. Leading zeros within that length are accepted and dropped: "0064496" is stored
    // as "64496".
    if (digits.size() > 10)
        return ERdapRefusal::BadNumber;
    bool bOk = false;
    const qulonglong nValue = digits.toULongLong(&bOk);
    if (!bOk || nValue > 0xFFFFFFFFull)
        return ERdapRefusal::BadNumber;
    pQuery->eObject = ERdapObject::Autnum;
    pQuery->nAsn = static_cast<quint32>(nValue);
    pQuery->baText = QByteArray::number(nValue);
    return ERdapRefusal::None;
}

// A host name in its ASCII form, lower case, without a final dot.
ERdapRefusal ParseName(const QByteArray& text, ERdapObject eObject, CRdapQuery* pQuery) {
    // One final dot is removed, so "example.com." and "example.com" give the same query, and a
    // lone "." becomes empty and is refused.
    QByteArray name = text;
    if (name.endsWith('.'))
        name.chop(1);
    QByteArray ascii;
    if (name.isEmpty() || name.startsWith('.') || name.contains("..") || HasSpace(name) ||
        !HostNameToAscii(name, &ascii))
        return ERdapRefusal::BadName;
    // The ASCII form is all a URL path may carry unescaped and all a registry matches on.
    for (const char ch : ascii) {
        // The underscore is no host name character but occurs in DNS names such as
        // "_dmarc.example.com".
        const bool bLdh = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                          (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_';
        if (!bLdh)
            return ERdapRefusal::BadName;
    }
    pQuery->eObject = eObject;
    pQuery->baText = ascii.toLower();
    return ERdapRefusal::None;
}

} // namespace

ERdapRefusal ClassifyRdapQuery(const QByteArray& text, ERdapTypeHint eHint, CRdapQuery* pQuery) {
    // Tested before trimming, which would strip a line break at either end and so hide it. This
    // refusal and the one for an empty query leave pQuery untouched, so callers should read it
    // only after None.
    if (text.contains('\r') || text.contains('\n') || text.contains('\0'))
        return ERdapRefusal::LineBreak;
    const QByteArray query = text.trimmed();
    if (query.isEmpty())
        return ERdapRefusal::Empty;
    *pQuery = CRdapQuery();

    if (eHint == ERdapTypeHint::Entity) {
        if (HasSpace(query) || query == "." || query == "..")
            return ERdapRefusal::BadHandle;
        pQuery->eObject = ERdapObject::Entity;
        pQuery->baText = query;
        return ERdapRefusal::None;
    }
    if (eHint == ERdapTypeHint::Nameserver)
        return ParseName(query, ERdapObject::Nameserver, pQuery);

    const int nAddress = ParseAddressQuery(query, pQuery);
    if (nAddress != 0)
        return nAddress > 0 ? ERdapRefusal::None : ERdapRefusal::BadPrefix;
    if (IsDigits(query))
        return ParseAsn(query, pQuery);
    // The prefix counts in either case, and only with nothing but digits after it: "as64496" is a
    // number, while "ASIA" goes on to become a handle.
    if (query.size() > 2 && query.left(2).toUpper() == "AS" && IsDigits(query.mid(2)))
        return ParseAsn(query.mid(2), pQuery);
    if (HasSpace(query))
        return ERdapRefusal::NotRecognised;
    // A name has a dot; a word without one is more likely a handle than a top-level domain.
    if (!query.contains('.')) {
        if (query == "." || query == "..")
            return ERdapRefusal::BadHandle;
        // This holds for "com" as well, which is asked for as an entity. The case of a handle is
        // kept, unlike that of a name.
        pQuery->eObject = ERdapObject::Entity;
        pQuery->baText = query;
        return ERdapRefusal::None;
    }
    return ParseName(query, ERdapObject::Domain, pQuery);
}

// The switch has no default, so compilers can warn when a new reason lacks its text. None gives an
// empty string, as does a value outside the enum.
QString RdapRefusalText(ERdapRefusal eRefusal) {
    switch (eRefusal) {
    case ERdapRefusal::None:
        return QString();
    case ERdapRefusal::Empty:
        return QStringLiteral("The RDAP query is empty");
    case ERdapRefusal::LineBreak:
        return QStringLiteral("Query contains a line break or NUL character");
    case ERdapRefusal::NotRecognised:
        return QStringLiteral("The RDAP query is no domain name, IP address, network, AS number "
                              "or handle");
    case ERdapRefusal::BadName:
        return QStringLiteral("The RDAP query is not a valid domain name");
    case ERdapRefusal::BadPrefix:
        return QStringLiteral("The RDAP query has a prefix length out of range for its address");
    case ERdapRefusal::BadNumber:
        return QStringLiteral("The RDAP query's AS number is out of range (0 to 4294967295)");
    case ERdapRefusal::BadHandle:
        return QStringLiteral("The RDAP query is not a valid handle");
    }
    return QString();
}

// Gives the path segment that RDAP URLs use for each kind of object; a value outside the enum
// falls back to "domain".
const char* RdapPathWord(ERdapObject eObject) {
    switch (eObject) {
    case ERdapObject::Domain:
        return "domain";
    case ERdapObject::Nameserver:
        return "nameserver";
    case ERdapObject::Entity:
        return "entity";
    case ERdapObject::Ip:
        return "ip";
    case ERdapObject::Autnum:
        return "autnum";
    }
    return "domain";
}
