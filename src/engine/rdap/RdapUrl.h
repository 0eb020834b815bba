// SPDX-License-Identifier: MIT
#pragma once
// The URL of an RDAP query: the service's base URL and the query's path. The query text goes
// into its path segment percent-encoded, so no text can reach the host, another path segment,
// the query string or the fragment.

#include "rdap/RdapQuery.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// Percent-encodes everything but the unreserved characters (and ':', which a segment may hold
// and an IPv6 address has).
QByteArray PercentEncodePathSegment(const QByteArray& text);
// Checks a base URL (http or https, a host, no user, query or fragment) and gives it with a
// final '/'; false with the reason when it is not one.
bool ParseRdapBaseUrl(const QString& strText, QUrl* pBase, QString* pstrError);
// The query's URL under a base that ParseRdapBaseUrl accepted; invalid when the query holds a
// line break or NUL.
QUrl BuildRdapUrl(const QUrl& base, const CRdapQuery& query);
// How messages name a server: its host, and the port when it is not the scheme's own.
QString RdapServerName(const QUrl& url);
