// SPDX-License-Identifier: MIT
#pragma once
// An RDAP object as text a Whois user reads: one "Key: value" line each, in a fixed order (the
// object's class and handle, its names, status, events, name servers, DNSSEC, the entities by
// role with their contact cards, what was redacted, remarks and notices). Every string from the
// answer goes through RdapDisplayText, so no value can start a line of its own; what is left
// (terminal escapes, bidirectional controls) meets the same filters as any reply text.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The value shown for a field the answer redacted (an empty value where it lists redactions,
// or one it says it removed).
inline constexpr const char RDAP_REDACTED[] = "REDACTED";

// A string from the answer as a line may hold it: line breaks of any kind become spaces, NULs
// go; in UTF-8.
QByteArray RdapDisplayText(const QString& strText);
// An RDAP date and time as an ISO date in UTC ("2024-05-01T12:00:00Z"), or the text as it is
// when it is no date.
QString RdapDateText(const QString& strText);
// The lines of the object, without line ends.
QList<QByteArray> RenderRdapObject(const QJsonObject& object);
