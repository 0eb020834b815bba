// SPDX-License-Identifier: MIT
#pragma once
// The lines of the DNS Records command, worded as `host` words them, each with the record's
// TTL: "example.test mail is handled by 10 mx.example.test. (TTL 300)". The records of an
// answer are put in the order of its CNAME chain: each alias from the name asked, then the
// records of the type asked at the chain's end; records off the chain are left out.

#include "net/DnsMessage.h"

#include <QByteArray>
#include <QList>

// The records to show of an answer to (name, type), in the chain's order.
QList<DnsRecord> DnsChainRecords(const QByteArray& name, quint16 nType,
                                 const QList<DnsRecord>& records);
// The name the chain from this name ends at (the name itself without aliases).
QByteArray DnsChainEnd(const QByteArray& name, const QList<DnsRecord>& records);

QByteArray DnsRecordLine(const DnsRecord& record);
// "example.test has no MX record"
QByteArray DnsNoRecordLine(const QByteArray& name, quint16 nType);
// "Host nosuch.test not found: 3(NXDOMAIN)"
QByteArray DnsRcodeLine(const QByteArray& name, int nRcode);
// ";; communications error to 127.0.0.1#53: timed out" (or "connection refused").
QByteArray DnsServerErrorLine(const QByteArray& server, const char* pszCause);
QByteArray DnsNoServerLine();
// "DNSSEC: validated by the resolver" or "DNSSEC: not validated".
QByteArray DnsValidationLine(bool bValidated);
