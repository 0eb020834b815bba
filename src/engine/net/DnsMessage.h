// SPDX-License-Identifier: MIT
#pragma once
// DNS messages on the wire: the question this program asks and the records of an answer, read
// into their type, TTL and data. The data is in the presentation form of a zone file (names
// with their final dot, text quoted, bytes that could break a line escaped as \DDD), so no
// answer can put a line end or a control character into the transcript.

#include <QByteArray>
#include <QList>

enum EDnsType : quint16 {
    DNS_TYPE_A = 1,
    DNS_TYPE_NS = 2,
    DNS_TYPE_CNAME = 5,
    DNS_TYPE_SOA = 6,
    DNS_TYPE_PTR = 12,
    DNS_TYPE_MX = 15,
    DNS_TYPE_TXT = 16,
    DNS_TYPE_AAAA = 28,
    DNS_TYPE_SRV = 33,
    DNS_TYPE_CAA = 257,
};

// The response codes this program names.
constexpr int DNS_RCODE_NOERROR = 0;
constexpr int DNS_RCODE_SERVFAIL = 2;
constexpr int DNS_RCODE_NXDOMAIN = 3;
constexpr int DNS_RCODE_REFUSED = 5;

struct DnsRecord {
    // The owner's name without its final dot ("example.test"), the root as ".".
    QByteArray owner;
    quint16 nType = 0;
    quint32 nTtl = 0;
    // "10 mx.example.test.", "\"v=spf1 -all\"", "192.0.2.1"; a type this program does not know
    // as "\# LENGTH HEX" (RFC 3597).
    QByteArray data;
};

struct DnsAnswer {
    int nRcode = 0;
    // AD: the resolver says it validated the answer with DNSSEC.
    bool bAuthenticated = false;
    bool bTruncated = false;
    // The answer section, class IN only, in the order of the message.
    QList<DnsRecord> records;
};

// A query for the name (ASCII, labels separated by dots, a final dot allowed) with recursion
// desired, AD set so that a validating resolver says whether it validated, and an EDNS record
// offering 1232-byte UDP answers. Empty when the name cannot be asked (an empty or over-long
// label, a name over 253 characters).
QByteArray BuildDnsQuery(const QByteArray& name, quint16 nType, quint16 nId);

// False when the message is not a well-formed answer.
bool ParseDnsAnswer(const QByteArray& message, DnsAnswer* pAnswer);

// "MX"; nullptr for a type without a name here.
const char* DnsTypeName(quint16 nType);
// The type of a name such as "mx" or "MX"; 0 when it is none of this program's.
quint16 DnsTypeOf(const QByteArray& name);
// "NXDOMAIN"; empty for a code without a name.
QByteArray DnsRcodeName(int nRcode);

// The name asked for an address's PTR records ("1.2.0.192.in-addr.arpa", the nibbles of
// ip6.arpa); false when the text is no IPv4 or IPv6 address.
bool DnsReverseName(const QByteArray& address, QByteArray* pName);
