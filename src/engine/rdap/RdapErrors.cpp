// SPDX-License-Identifier: MIT
#include "rdap/RdapErrors.h"

#include "rdap/RdapRender.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <algorithm>

namespace {
// The lines made by both functions below pass through here, as they carry text from outside: the
// query, the server's name and parts of its answer.
QByteArray Line(const QString& strText) {
    return RdapDisplayText(strText);
}
} // namespace

// Takes both forms of the header, a number of seconds or an HTTP date, and gives -1 when the value
// is neither. The number is tried first: "120" gives 120 and "-5" gives -1.
qint64 RdapRetryAfterSeconds(const QByteArray& value, const QDateTime& now) {
    const QByteArray text = value.trimmed();
    bool bOk = false;
    const qlonglong nSeconds = text.toLongLong(&bOk);
    if (bOk)
        return nSeconds >= 0 ? nSeconds : -1;
    QByteArray date = text;
    if (date.endsWith(" GMT"))
        date.chop(4);
    QDateTime when = QDateTime::fromString(QString::fromLatin1(date),
                                           QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!when.isValid())
        return -1;
    // Keeps the clock digits and declares them UTC; the parse had taken them as local time.
    when.setTimeZone(QTimeZone::utc());
    // A date already past gives 0, since -1 means that no wait was named. At 12:00:00 a date of
    // 12:01:30 the same day gives 90.
    return std::max<qint64>(0, now.secsTo(when));
}

// 404 and 429 get one line each and their body is not looked at. Any other status gives its number
// and reason, then what the body's error object holds.
QList<QByteArray> RdapStatusLines(const CRdapHttpStatus& status, const QString& strQuery,
                                  const QString& strServer, const QDateTime& now) {
    QList<QByteArray> lines;
    if (status.nStatus == 404) {
        // Both texts go into a single arg() call, so a "%2" inside the query is not taken for a
        // place to fill.
        lines.append(Line(QStringLiteral("No RDAP record for %1 at %2").arg(strQuery, strServer)));
        return lines;
    }
    if (status.nStatus == 429) {
        const qint64 nWait = RdapRetryAfterSeconds(status.retryAfter, now);
        // A wait of 0 still counts as named; only -1, for a missing or unreadable header, picks
        // the second wording.
        lines.append(Line(nWait >= 0 ? QStringLiteral("Too many requests: %1 asks to wait %2 s; "
                                                      "not retried")
                                           .arg(strServer)
                                           .arg(nWait)
                                     : QStringLiteral("Too many requests: %1 refused the query; "
                                                      "not retried")
                                           .arg(strServer)));
        return lines;
    }
    QString strFirst = QStringLiteral("%1 answered HTTP %2").arg(strServer).arg(status.nStatus);
    const QString strReason = QString::fromUtf8(status.reason).trimmed();
    if (!strReason.isEmpty())
        strFirst += QStringLiteral(" (") + strReason + QLatin1Char(')');
    lines.append(Line(strFirst));
    // An error body is shown only when it is sound JSON of the RDAP error's shape.
    if (JsonNestingDepth(status.body) > RDAP_MAX_NESTING)
        return lines;
    // The nesting was checked before this parse. A body that is not JSON gives an empty object, so
    // the tests below find nothing and the status line stands alone.
    const QJsonObject error = QJsonDocument::fromJson(status.body).object();
    const QJsonValue code = error.value(QLatin1String("errorCode"));
    // Only a JSON number is taken; a code sent as a string is left out.
    if (code.isDouble())
        lines.append(Line(QStringLiteral("Error Code: ") + QString::number(code.toInteger())));
    const QString strTitle = error.value(QLatin1String("title")).toString();
    if (!strTitle.isEmpty())
        lines.append(Line(QStringLiteral("Title: ") + strTitle));
    // The description is expected as an array of strings. A plain string there gives no line, and
    // neither do items that are empty or not strings.
    for (const QJsonValue& item : error.value(QLatin1String("description")).toArray()) {
        if (!item.toString().isEmpty())
            lines.append(Line(QStringLiteral("Description: ") + item.toString()));
    }
    return lines;
}

// An empty list means that the body is an RDAP answer and there is nothing to explain. The other
// kinds give one line saying why the body is not shown.
QList<QByteArray> RdapBodyLines(ERdapBody eBody, const QString& strDetail,
                                const QString& strServer) {
    QString strText;
    switch (eBody) {
    case ERdapBody::Rdap:
        return {};
    case ERdapBody::NotJson:
        // strDetail is used only here, as the reason in brackets; the other kinds ignore it.
        strText = QStringLiteral("The answer from %1 is not JSON (%2); not shown")
                      .arg(strServer, strDetail);
        break;
    case ERdapBody::TooDeep:
        strText = QStringLiteral("The answer from %1 nests deeper than %2 levels; not shown")
                      .arg(strServer)
                      .arg(RDAP_MAX_NESTING);
        break;
    case ERdapBody::NotRdap:
        strText =
            QStringLiteral("The answer from %1 is not an RDAP response; not shown").arg(strServer);
        break;
    }
    return {Line(strText)};
}
