// SPDX-License-Identifier: MIT
#include "query/DnsRecordLines.h"

namespace {

// A chain longer than this is a loop or an abuse; resolvers stop well before it.
constexpr int MAX_CHAIN = 16;

// Names compare without regard to ASCII case or a final dot.
QByteArray NameKey(QByteArray name) {
    // The size test keeps the root name "." whole; "Example.TEST." becomes "example.test".
    if (name.size() > 1 && name.endsWith('.'))
        name.chop(1);
    return name.toLower();
}

// The record that makes this name an alias, or nullptr.
const DnsRecord* AliasOf(const QByteArray& key, const QList<DnsRecord>& records) {
    // The key must already be in NameKey form; of several aliases for one owner the first in the
    // answer wins.
    for (const DnsRecord& record : records) {
        if (record.nType == DNS_TYPE_CNAME && NameKey(record.owner) == key)
            return &record;
    }
    return nullptr;
}

QByteArray Phrase(quint16 nType) {
    switch (nType) {
    case DNS_TYPE_A:
        return " has address ";
    case DNS_TYPE_AAAA:
        return " has IPv6 address ";
    case DNS_TYPE_CNAME:
        return " is an alias for ";
    case DNS_TYPE_MX:
        return " mail is handled by ";
    case DNS_TYPE_NS:
        return " name server ";
    case DNS_TYPE_PTR:
        return " domain name pointer ";
    case DNS_TYPE_TXT:
        return " descriptive text ";
    default: {
        const char* pszName = DnsTypeName(nType);
        // A type without a name shows its number: 999 would read " has TYPE999 record ".
        return QByteArray(" has ") +
               (pszName != nullptr ? QByteArray(pszName) : "TYPE" + QByteArray::number(nType)) +
               " record ";
    }
    }
}

} // namespace

QList<DnsRecord> DnsChainRecords(const QByteArray& name, quint16 nType,
                                 const QList<DnsRecord>& records) {
    QList<DnsRecord> shown;
    QByteArray key = NameKey(name);
    // For CNAME the alias itself is the answer, so the key stays at the name asked and the loop
    // below finds it.
    if (nType != DNS_TYPE_CNAME) {
        // The bound ends a loop: a to b to a adds 16 alias records and stops.
        for (int i = 0; i < MAX_CHAIN; ++i) {
            const DnsRecord* pAlias = AliasOf(key, records);
            if (pAlias == nullptr)
                break;
            shown.append(*pAlias);
            key = NameKey(pAlias->data);
        }
    }
    for (const DnsRecord& record : records) {
        if (record.nType == nType && NameKey(record.owner) == key)
            shown.append(record);
    }
    return shown;
}

// Takes the same walk as DnsChainRecords but keeps the spelling of the names, since the result is
// shown; only the comparison uses NameKey. Without an alias the name comes back unchanged, final
// dot included.
QByteArray DnsChainEnd(const QByteArray& name, const QList<DnsRecord>& records) {
    QByteArray end = name;
    for (int i = 0; i < MAX_CHAIN; ++i) {
        const DnsRecord* pAlias = AliasOf(NameKey(end), records);
        if (pAlias == nullptr)
            break;
        end = pAlias->data;
        if (end.size() > 1 && end.endsWith('.'))
            end.chop(1);
    }
    return end;
}

QByteArray DnsRecordLine(const DnsRecord& record) {
    return record.owner + Phrase(record.nType) + record.data + " (TTL " +
           QByteArray::number(record.nTtl) + ')';
}

QByteArray DnsNoRecordLine(const QByteArray& name, quint16 nType) {
    const char* pszName = DnsTypeName(nType);
    // A type without a name gives "has no such record".
    return name + " has no " + (pszName != nullptr ? pszName : "such") + " record";
}

QByteArray DnsRcodeLine(const QByteArray& name, int nRcode) {
    QByteArray line = "Host " + name + " not found: " + QByteArray::number(nRcode);
    const QByteArray rcodeName = DnsRcodeName(nRcode);
    // A code without a name stands as the bare number, with no empty brackets after it.
    if (!rcodeName.isEmpty())
        line += '(' + rcodeName + ')';
    return line;
}

QByteArray DnsServerErrorLine(const QByteArray& server, const char* pszCause) {
    return ";; communications error to " + server + ": " + pszCause;
}

QByteArray DnsNoServerLine() {
    return ";; no servers could be reached";
}

QByteArray DnsValidationLine(bool bValidated) {
    return bValidated ? "DNSSEC: validated by the resolver" : "DNSSEC: not validated";
}
