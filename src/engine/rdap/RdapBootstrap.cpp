// SPDX-License-Identifier: MIT
#include "rdap/RdapBootstrap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <limits>

namespace {

// A value that is no array gives an empty list, and items that are no strings are dropped. A
// malformed entry so ends up without keys or URLs, and Parse leaves it out.
QList<QString> StringsOf(const QJsonValue& value) {
    QList<QString> astr;
    for (const QJsonValue& item : value.toArray()) {
        if (item.isString())
            astr.append(item.toString());
    }
    return astr;
}

// Longer is better: the number of labels of the matching suffix.
int NameMatch(const QString& strKey, const QByteArray& name) {
    QString strSuffix = strKey.trimmed().toLower();
    if (strSuffix.endsWith(QLatin1Char('.')))
        strSuffix.chop(1);
    // An empty key, or one that was a lone ".", matches no name.
    if (strSuffix.isEmpty())
        return -1;
    const QString strName = QString::fromLatin1(name);
    // The dot put before the suffix keeps the match on a label border: "co.uk" matches "foo.co.uk"
    // but not "fooco.uk". The query's name is compared as it stands, so it has to come in lower
    // case and without a final dot.
    if (strName != strSuffix && !strName.endsWith(QLatin1Char('.') + strSuffix))
        return -1;
    // "uk" scores 1 and "co.uk" scores 2, so for "foo.co.uk" the service with the longer key wins.
    return static_cast<int>(strSuffix.count(QLatin1Char('.'))) + 1;
}

// The score is the key's prefix length, so a /16 beats a /8 that holds the same address. A key
// that does not parse (length -1) or is of the other IP version gives -1.
int PrefixMatch(const QString& strKey, const CRdapQuery& query) {
    const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(strKey.trimmed());
    if (subnet.second < 0 || subnet.first.protocol() != query.address.protocol())
        return -1;
    // A query without a prefix of its own counts as a single address: 32 bits for IPv4, 128 for
    // IPv6.
    const int nQueryPrefix = query.nPrefix >= 0 ? query.nPrefix
                             : query.address.protocol() == QAbstractSocket::IPv4Protocol ? 32
                                                                                         : 128;
    // The key must hold the whole queried block, not just its first address: for a /8 query a /16
    // key is refused since 16 > 8, while for a /16 query a /8 key around it scores 8.
    if (subnet.second > nQueryPrefix || !query.address.isInSubnet(subnet))
        return -1;
    return subnet.second;
}

// A narrower range is better: scored so that the smallest range scores highest.
int AsnMatch(const QString& strKey, quint32 nAsn) {
    const QStringList parts = strKey.trimmed().split(QLatin1Char('-'));
    if (parts.size() > 2)
        return -1;
    bool bFirst = false;
    // Starts as true because a key of one number has no second part to set it; such a key is a
    // range from the number to itself.
    bool bLast = true;
    const qulonglong nFirst = parts[0].toULongLong(&bFirst);
    const qulonglong nLast = parts.size() == 2 ? parts[1].toULongLong(&bLast) : nFirst;
    if (!bFirst || !bLast || nAsn < nFirst || nAsn > nLast)
        return -1;
    // The test above has shown nFirst <= nAsn <= nLast, so this unsigned subtraction cannot wrap.
    const qulonglong nWidth = nLast - nFirst;
    // A single number has width 0 and scores 2147483647; the range 100-199 has width 99 and scores
    // 2147483548. A width too large for an int scores 0, which still counts as a match because
    // only -1 means none.
    return nWidth >= static_cast<qulonglong>(std::numeric_limits<int>::max())
               ? 0
               : std::numeric_limits<int>::max() - static_cast<int>(nWidth);
}

// For the handle "AB-12-XYZ" the tag is "XYZ", compared without regard to case. Each match scores
// 1, so between two services with the same tag FindService keeps the one listed first.
int TagMatch(const QString& strKey, const QByteArray& handle) {
    const qsizetype nDash = handle.lastIndexOf('-');
    if (nDash < 0)
        return -1;
    return QString::fromUtf8(handle.mid(nDash + 1))
                       .compare(strKey.trimmed(), Qt::CaseInsensitive) == 0
               ? 1
               : -1;
}

} // namespace

const char* RdapRegistryFile(ERdapRegistry eRegistry) {
    switch (eRegistry) {
    case ERdapRegistry::Dns:
        return "dns.json";
    case ERdapRegistry::Ipv4:
        return "ipv4.json";
    case ERdapRegistry::Ipv6:
        return "ipv6.json";
    case ERdapRegistry::Asn:
        return "asn.json";
    case ERdapRegistry::ObjectTags:
        return "object-tags.json";
    }
    // Reached only with a value outside the enumeration; the switch has no default, so that a
    // compiler can warn when a new registry is not handled.
    return "dns.json";
}

ERdapRegistry RdapRegistryOf(const CRdapQuery& query) {
    switch (query.eObject) {
    case ERdapObject::Domain:
    case ERdapObject::Nameserver:
        return ERdapRegistry::Dns;
    case ERdapObject::Ip:
        return query.address.protocol() == QAbstractSocket::IPv4Protocol ? ERdapRegistry::Ipv4
                                                                         : ERdapRegistry::Ipv6;
    case ERdapObject::Autnum:
        return ERdapRegistry::Asn;
    case ERdapObject::Entity:
        return ERdapRegistry::ObjectTags;
    }
    return ERdapRegistry::Dns;
}

// The old services go first, so a failed parse leaves the object empty rather than with its former
// list. pstrError is written without a check on failure and left alone on success.
bool CRdapBootstrap::Parse(const QByteArray& json, QString* pstrError) {
    m_services.clear();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const QJsonValue services = document.object().value(QLatin1String("services"));
    // A document whose top is no object has no "services" either and is refused here. An empty
    // array is accepted and gives zero services.
    if (error.error != QJsonParseError::NoError || !services.isArray()) {
        *pstrError = QStringLiteral("%1 is not an RDAP bootstrap file")
                         .arg(QLatin1String(RdapRegistryFile(m_eRegistry)));
        return false;
    }
    // object-tags.json puts its maintainers' contacts first: [contacts, tags, URLs].
    const qsizetype nKeys = m_eRegistry == ERdapRegistry::ObjectTags ? 1 : 0;
    for (const QJsonValue& entry : services.toArray()) {
        const QJsonArray parts = entry.toArray();
        // Two parts are needed, or three for object tags, before the indexes below may be used. A
        // short entry is skipped without failing the file.
        if (parts.size() < nKeys + 2)
            continue;
        Service service;
        service.astrKeys = StringsOf(parts[nKeys]);
        // http URLs wait here until the entry is read, so that they follow the https ones whatever
        // order the file has; within each scheme the file's order stays. Other schemes are
        // dropped.
        QList<QUrl> insecure;
        for (const QString& strUrl : StringsOf(parts[nKeys + 1])) {
            QUrl url(strUrl, QUrl::StrictMode);
            const QString strScheme = url.scheme().toLower();
            if (!url.isValid() || url.host().isEmpty())
                continue;
            if (strScheme == QLatin1String("https"))
                service.urls.append(url);
            else if (strScheme == QLatin1String("http"))
                insecure.append(url);
        }
        service.urls.append(insecure);
        // With this test, each service that FindService picks has at least one URL, so an empty
        // result there means that no service matched.
        if (!service.astrKeys.isEmpty() && !service.urls.isEmpty())
            m_services.append(service);
    }
    return true;
}

// The registry given to the constructor picks the way of matching and which field of the query is
// read, so the query should be one for which RdapRegistryOf names that registry. Scores compare
// only within one registry.
int CRdapBootstrap::MatchLength(const Service& service, const CRdapQuery& query) const {
    int nBest = -1;
    for (const QString& strKey : service.astrKeys) {
        int nMatch = -1;
        switch (m_eRegistry) {
        case ERdapRegistry::Dns:
            nMatch = NameMatch(strKey, query.baText);
            break;
        case ERdapRegistry::Ipv4:
        case ERdapRegistry::Ipv6:
            nMatch = PrefixMatch(strKey, query);
            break;
        case ERdapRegistry::Asn:
            nMatch = AsnMatch(strKey, query.nAsn);
            break;
        case ERdapRegistry::ObjectTags:
            nMatch = TagMatch(strKey, query.baText);
            break;
        }
        nBest = std::max(nBest, nMatch);
    }
    return nBest;
}

QList<QUrl> CRdapBootstrap::FindService(const CRdapQuery& query) const {
    const Service* pBest = nullptr;
    int nBest = -1;
    for (const Service& service : m_services) {
        const int nMatch = MatchLength(service, query);
        // Starting at -1 keeps out services without a match, and the strict comparison leaves the
        // first of equal matches in place.
        if (nMatch > nBest) {
            nBest = nMatch;
            pBest = &service;
        }
    }
    return pBest != nullptr ? pBest->urls : QList<QUrl>();
}
