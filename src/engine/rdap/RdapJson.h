// SPDX-License-Identifier: MIT
#pragma once
// An answer body checked before anything of it is shown: JSON, no deeper than
// RDAP_MAX_NESTING levels of arrays and objects, and an RDAP object (it states its RDAP
// conformance or its object class). A body that fails is reported whole, never shown in part.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

constexpr int RDAP_MAX_NESTING = 64;

enum class ERdapBody { Rdap, NotJson, TooDeep, NotRdap };

// The deepest nesting of arrays and objects in a JSON text, counted up to nLimit + 1 (the scan
// stops there). Strings are skipped, so brackets inside them do not count.
int JsonNestingDepth(const QByteArray& json, int nLimit = RDAP_MAX_NESTING);
// Checks a body and gives its object; pstrDetail says what is wrong with a JSON text that does
// not parse.
ERdapBody ParseRdapBody(const QByteArray& body, QJsonObject* pObject, QString* pstrDetail);
// The body on one line, for --json: a JSON text holds line breaks only between its tokens, so
// taking them out leaves the same document.
QByteArray RdapJsonLine(const QByteArray& body);
