// SPDX-License-Identifier: MIT
#pragma once
// What a failed RDAP exchange says, as lines for the transcript: a status other than success
// (404 as no record, 429 with the wait the server asks for, which is never retried, any other
// with the error the body gives: errorCode, title, description), and a body that is not JSON,
// nests too deep or is not RDAP.

#include "rdap/RdapJson.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct CRdapHttpStatus {
    int nStatus = 0;
    QByteArray reason;     // the status line's words, as the server sent them
    QByteArray retryAfter; // the Retry-After header
    QByteArray body;
};

// The seconds a Retry-After value asks for (a number, or an HTTP date counted from now); -1
// when it is neither.
qint64 RdapRetryAfterSeconds(const QByteArray& value, const QDateTime& now);
QList<QByteArray> RdapStatusLines(const CRdapHttpStatus& status, const QString& strQuery,
                                  const QString& strServer, const QDateTime& now);
QList<QByteArray> RdapBodyLines(ERdapBody eBody, const QString& strDetail,
                                const QString& strServer);
