// SPDX-License-Identifier: MIT
#pragma once
// What an RDAP query asks for, worked out from the text typed: a domain name (international
// names in their ASCII form, as Whois sends them), an IPv4 or IPv6 address or prefix, an AS
// number ("AS64496" or "64496"), an entity handle (one word without a dot, or any text the user
// says is one), or a name server the user says is one.

#include <QByteArray>
#include <QHostAddress>
#include <QString>

enum class ERdapObject { Domain, Nameserver, Entity, Ip, Autnum };

// What the user said the text is; None lets the text tell.
enum class ERdapTypeHint { None, Entity, Nameserver };

enum class ERdapRefusal {
    None,
    Empty,
    LineBreak,     // CR, LF or NUL
    NotRecognised, // white space inside, and no type given
    BadName,       // a name the international-name rules reject
    BadPrefix,     // a prefix length out of range for its address
    BadNumber,     // an AS number beyond 32 bits
    BadHandle,     // a handle with white space, or "." / ".." (a path step)
};

struct CRdapQuery {
    ERdapObject eObject = ERdapObject::Domain;
    // The text the path carries: the ASCII form of a name in lower case, the address in its
    // usual form, the AS number's digits, the handle as typed.
    QByteArray baText;
    QHostAddress address;
    // The prefix length of an address query, -1 for a single address.
    int nPrefix = -1;
    quint32 nAsn = 0;
};

// ERdapRefusal::None with the query filled in, or why the text is refused.
ERdapRefusal ClassifyRdapQuery(const QByteArray& text, ERdapTypeHint eHint, CRdapQuery* pQuery);
// The message for a refusal.
QString RdapRefusalText(ERdapRefusal eRefusal);
// The path word of an object class: "domain", "nameserver", "entity", "ip", "autnum".
const char* RdapPathWord(ERdapObject eObject);
