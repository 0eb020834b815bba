// SPDX-License-Identifier: MIT
#pragma once
// The bootstrap files that say which RDAP service answers for what: dns.json (by the longest
// matching label suffix), ipv4.json and ipv6.json (by the longest prefix that holds the query),
// asn.json (by the range that holds the number) and, for entity handles, object-tags.json (by the
// handle's tag after its last '-'). A service lists its base URLs; https ones come first.

#include "rdap/RdapQuery.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

enum class ERdapRegistry { Dns, Ipv4, Ipv6, Asn, ObjectTags };

// The file name of a registry ("dns.json", ...).
const char* RdapRegistryFile(ERdapRegistry eRegistry);
// The registry that serves a query: names (domains and name servers) from dns.json, and so on.
ERdapRegistry RdapRegistryOf(const CRdapQuery& query);

class CRdapBootstrap {
public:
    explicit CRdapBootstrap(ERdapRegistry eRegistry) : m_eRegistry(eRegistry) {}

    // Takes a bootstrap file; false with the reason when it is not one.
    bool Parse(const QByteArray& json, QString* pstrError);
    // The base URLs of the query's service, https first, or none.
    QList<QUrl> FindService(const CRdapQuery& query) const;
    qsizetype ServiceCount() const { return m_services.size(); }

private:
    struct Service {
        QList<QString> astrKeys;
        QList<QUrl> urls;
    };
    // The service's match for the query: how specific it is (longer is better), -1 for none.
    int MatchLength(const Service& service, const CRdapQuery& query) const;

    ERdapRegistry m_eRegistry;
    QList<Service> m_services;
};
