// SPDX-License-Identifier: MIT
#pragma once
// International host names. A name with non-ASCII labels is asked of the resolver in its ASCII
// form (IDNA 2008 with the UTS #46 mapping, non-transitional, as libidn2 does it); a name that is
// ASCII already goes as typed, so whatever the resolver accepted before it still accepts.

#include <QByteArray>

// The form of a UTF-8 host name the resolver is asked; false when libidn2 rejects the name.
bool HostNameToAscii(const QByteArray& name, QByteArray* pAscii);
// The Unicode form of a name with ASCII-form labels ("xn--"), for showing beside it; empty when
// the name has none, or when any of them is not a valid label that converts back to itself or
// could pass for another name (see net/IdnDisplay.h): the ASCII form is then shown alone.
QByteArray HostNameToUnicode(const QByteArray& name);
// A Whois query that is one domain name with non-ASCII labels goes in its ASCII form; any other
// query (several words, no dot, a name libidn2 rejects) goes as typed.
QByteArray WhoisQueryToAscii(const QByteArray& query);
