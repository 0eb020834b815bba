// SPDX-License-Identifier: MIT
#include "cli/QueryRecord.h"

#include "cli/QueryConsole.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
// What the engine writes around a reply: the request header and Cancel Action's line.
const QRegularExpression& HeaderPattern() {
    // Built once and shared by later calls. Only the first alternative has a capture group, so a
    // cancel line matches with group 1 empty. The group is greedy and gives back just enough to
    // end before the last comma that a weekday and 20 more characters follow, so a comma inside
    // the query stays in the captured text.
    static const QRegularExpression pattern(
        QStringLiteral("\\r\\n\\r\\n<\\*>  Attempting ([^\\r\\n]*), [A-Z][a-z]{2} [^\\r\\n]{20}"
                       "\\r\\n\\r\\n|<\\*>  [^\\r\\n]* cancelled\\.\\r\\n\\r\\n"));
    return pattern;
}

// One invalid line is enough for false; an empty list counts as valid.
bool IsUtf8(const QList<QByteArray>& lines) {
    for (const QByteArray& line : lines) {
        if (!QByteArrayView(line).isValidUtf8())
            return false;
    }
    return true;
}

// The choice holds for the whole array, so a reader needs one flag and not one a line.
QJsonArray Strings(const QList<QByteArray>& lines, bool bBase64) {
    QJsonArray array;
    for (const QByteArray& line : lines)
        array.append(bBase64 ? QString::fromLatin1(line.toBase64()) : QString::fromUtf8(line));
    return array;
}

// The reply's lines, as received: the transcript without the headers, split at its line ends.
// Latin-1 is how the bytes are matched, one character a byte.
QList<QByteArray> ReplyLines(const QByteArray& transcript, QStringList* pastrHeaders) {
    const QString strText = QString::fromLatin1(transcript);
    QByteArray reply;
    qsizetype nPos = 0;
    // Positions in strText are also byte positions in transcript, which the mid calls below rely
    // on.
    auto it = HeaderPattern().globalMatch(strText);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Keeps the bytes between the previous match and this one; the matched text itself is
        // dropped from the reply.
        reply.append(transcript.mid(nPos, match.capturedStart() - nPos));
        if (match.capturedLength(1) > 0)
            pastrHeaders->append(match.captured(1));
        nPos = match.capturedEnd();
    }
    reply.append(transcript.mid(nPos));
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, and ends as "a" and "b". An empty
    // reply ends as an empty list.
    QList<QByteArray> lines = reply.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The line end of the last line starts no line of its own.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// DNS Records' lines, "OWNER PHRASE DATA (TTL N)" in the words of host, and its DNSSEC line.
void AddDnsRecordFields(const QList<QByteArray>& lines, QJsonObject* pRecord) {
    // Group 3 is filled only by the "has TYPE record" wording. In "example.com mail is handled by
    // 10 mx.example.com. (TTL 300)" group 2 is the phrase, group 4 is "10 mx.example.com." and
    // group 5 is 300.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\S+) (has address|has IPv6 address|is an alias for|mail is handled by|name server|"
        "domain name pointer|descriptive text|has (\\S+) record) (.*) \\(TTL (\\d+)\\)$"));
    static const struct {
        const char* pszPhrase;
        const char* pszType;
    } PHRASES[] = {{"has address", "A"},         {"has IPv6 address", "AAAA"},
                   {"is an alias for", "CNAME"}, {"mail is handled by", "MX"},
                   {"name server", "NS"},        {"domain name pointer", "PTR"},
                   {"descriptive text", "TXT"}};
    QJsonArray records;
    // Stays JSON null unless one of the two DNSSEC lines is seen; if several are, the last one
    // counts.
    QJsonValue dnssec;
    for (const QByteArray& line : lines) {
        if (line == "DNSSEC: validated by the resolver")
            dnssec = QStringLiteral("validated");
        else if (line == "DNSSEC: not validated")
            dnssec = QStringLiteral("not-validated");
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        // Empty for the fixed phrases, which the table then turns into a type. "has SRV record"
        // equals no phrase in the table, so SRV is kept.
        QString strType = match.captured(3);
        for (const auto& phrase : PHRASES) {
            if (match.captured(2) == QLatin1String(phrase.pszPhrase))
                strType = QLatin1String(phrase.pszType);
        }
        records.append(QJsonObject{
            {QStringLiteral("name"), match.captured(1)},
            {QStringLiteral("type"), strType},
            {QStringLiteral("ttl"), match.captured(5).toLongLong()},
            {QStringLiteral("data"), match.captured(4)},
        });
    }
    // A reply with neither kind of line gets no such keys at all, rather than empty ones.
    if (!records.isEmpty() || !dnssec.isNull()) {
        pRecord->insert(QStringLiteral("records"), records);
        pRecord->insert(QStringLiteral("dnssec"), dnssec);
    }
}

// "Host NAME has IP address A" and "... has IPv6 address A", a line each.
void AddDnsFields(const QList<QByteArray>& lines, QJsonObject* pRecord) {
    // The bracketed part after the name is optional and is not put in the record. "Host a (b) has
    // IPv6 address ::1" gives name a, family ipv6 and address ::1.
    static const QRegularExpression pattern(
        QStringLiteral("^Host (\\S+)(?: \\((.*)\\))? has (IP|IPv6) address (\\S+)$"));
    QJsonArray addresses;
    QString strName;
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        strName = match.captured(1);
        addresses.append(QJsonObject{
            {QStringLiteral("family"), match.captured(3) == QLatin1String("IP")
                                           ? QStringLiteral("ipv4")
                                           : QStringLiteral("ipv6")},
            {QStringLiteral("address"), match.captured(4)},
        });
    }
    // Without a matching line the name is null, while addresses is still there as an empty array.
    pRecord->insert(QStringLiteral("name"), strName.isEmpty() ? QJsonValue() : strName);
    pRecord->insert(QStringLiteral("addresses"), addresses);
    // Both kinds of lookup come under the service "dns", so the same lines are tried against both
    // sets of patterns.
    AddDnsRecordFields(lines, pRecord);
}

// "HOST is ALIVE.", the echo lines "Reply from ADDR: time=T ms TTL=N" and the summary.
void AddPingFields(const QList<QByteArray>& lines, QJsonObject* pRecord) {
    static const QRegularExpression echo(
        QStringLiteral("^Reply from (\\S+): time=([0-9.]+) ms(?: TTL=(\\d+))?$"));
    // "4 packets transmitted, 3 received, 25% packet loss, time 3004ms" gives 4, 3, 25 and 3004. A
    // count of errors is accepted but not recorded.
    static const QRegularExpression counts(
        QStringLiteral("^(\\d+) packets transmitted, (\\d+) received(?:, \\+\\d+ errors)?, "
                       "([0-9.]+)% packet loss, "
                       "time (\\d+) ?ms$"));
    static const QRegularExpression rtt(
        QStringLiteral("^rtt min/avg/max/mdev = ([0-9.]+)/([0-9.]+)/([0-9.]+)/([0-9.]+) ms$"));
    bool bAlive = false;
    QJsonArray echoes;
    QJsonValue summary;
    for (const QByteArray& line : lines) {
        const QString strLine = QString::fromUtf8(line);
        // Once true it stays true for the remaining lines.
        bAlive = bAlive || strLine.endsWith(QLatin1String(" is ALIVE."));
        QRegularExpressionMatch match = echo.match(strLine);
        if (match.hasMatch()) {
            echoes.append(QJsonObject{
                {QStringLiteral("address"), match.captured(1)},
                {QStringLiteral("time_ms"), match.captured(2).toDouble()},
                // The library could not always tell the TTL.
                {QStringLiteral("ttl"),
                 match.hasCaptured(3) ? QJsonValue(match.captured(3).toInt()) : QJsonValue()},
            });
            continue;
        }
        match = counts.match(strLine);
        if (match.hasMatch()) {
            // The summary is gathered from two lines. toObject gives an empty object while summary
            // is null and otherwise what the other line put there, so neither order loses fields.
            QJsonObject object = summary.toObject();
            object.insert(QStringLiteral("transmitted"), match.captured(1).toInt());
            object.insert(QStringLiteral("received"), match.captured(2).toInt());
            object.insert(QStringLiteral("loss_percent"), match.captured(3).toDouble());
            object.insert(QStringLiteral("time_ms"), match.captured(4).toDouble());
            summary = object;
            continue;
        }
        match = rtt.match(strLine);
        if (match.hasMatch()) {
            QJsonObject object = summary.toObject();
            object.insert(QStringLiteral("rtt_ms"),
                          QJsonObject{
                              {QStringLiteral("min"), match.captured(1).toDouble()},
                              {QStringLiteral("avg"), match.captured(2).toDouble()},
                              {QStringLiteral("max"), match.captured(3).toDouble()},
                              {QStringLiteral("mdev"), match.captured(4).toDouble()},
                          });
            summary = object;
        }
    }
    // An echo reply proves the host alive even without the "is ALIVE." line.
    pRecord->insert(QStringLiteral("alive"), bAlive || !echoes.isEmpty());
    pRecord->insert(QStringLiteral("echoes"), echoes);
    // Null when neither the counts nor the rtt line was found.
    pRecord->insert(QStringLiteral("summary"), summary);
}

// Each server of the referral chain, from its request header "WHOIS (Query=Q) on server S".
void AddWhoisFields(const QStringList& astrHeaders, QJsonObject* pRecord) {
    // The header text was captured without its date, so the server name is the last thing in it
    // and the pattern can be tied to the end.
    static const QRegularExpression pattern(QStringLiteral(" on server (\\S+)$"));
    QJsonArray servers;
    // Servers keep the order of the requests, and one asked twice is listed twice. A header that
    // names no server is passed over.
    for (const QString& strHeader : astrHeaders) {
        const QRegularExpressionMatch match = pattern.match(strHeader);
        if (match.hasMatch())
            servers.append(match.captured(1));
    }
    pRecord->insert(QStringLiteral("servers"), servers);
}

// RDAP's answers, each a JSON document on a line of its own.
void AddRdapFields(QList<QByteArray>* pLines, QJsonObject* pRecord) {
    QJsonArray answers;
    QList<QByteArray> rest;
    for (const QByteArray& line : *pLines) {
        // Text that does not parse gives a null document, so it goes to rest, as does a JSON
        // array.
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            answers.append(document.object());
        else
            rest.append(line);
    }
    // The caller's list is cut down to the lines that were not answers. What is worked out from it
    // afterwards, the reply and the error text included, no longer sees the answers.
    pRecord->insert(QStringLiteral("answers"), answers);
    *pLines = rest;
}

// A query that ended with its answer that nothing was found, as against one that failed.
bool SaysNotFound(const QString& strService, const QList<QByteArray>& lines,
                  const std::vector<QByteArray>& notes) {
    // Decided by the lines alone for DNS; the notes are not looked at.
    if (strService == QLatin1String("dns")) {
        // DNS Records words a name that is not there as host does.
        for (const QByteArray& line : lines) {
            if (line.startsWith("Host ") && line.endsWith(" not found: 3(NXDOMAIN)"))
                return true;
        }
        // This wording has to be a whole line, unlike the one above, which is matched by its start
        // and end.
        return lines.contains("DNS lookup failure.");
    }
    // Only the last line counts, and an empty reply is no proof that the name was not found.
    if (strService == QLatin1String("ping"))
        return !lines.isEmpty() && lines.back().endsWith(" - Unable to resolve host.");
    // Every service but dns and ping gets here and is judged by its notes.
    for (const QByteArray& note : notes) {
        if (note.startsWith("No RDAP record"))
            return true;
    }
    return false;
}

// The order of the tests matters, as refusal and time-out win over what the reply says. Not-found
// is only considered for exit code 1, so a query that ended with 0 is "ok" whatever its lines
// hold.
QString Status(const QueryRecordInput& input, const QList<QByteArray>& lines) {
    if (input.nExitCode == CLI_REFUSED)
        return QStringLiteral("refused");
    if (input.nExitCode == CLI_TIMED_OUT)
        return QStringLiteral("timed-out");
    // A connection that timed out can leave exit code 1, as OnQueryError sets 3 only for
    // TimeLimit. The status then says "timed-out" although the exit code says failed.
    for (const QueryError& error : input.errors) {
        if (error.eKind == EQueryError::TimedOut)
            return QStringLiteral("timed-out");
    }
    if (input.nExitCode != CLI_FAILED)
        return QStringLiteral("ok");
    return SaysNotFound(input.strService, lines, input.notes) ? QStringLiteral("not-found")
                                                              : QStringLiteral("failed");
}

// What the user was told: the first error with a text, else the last note, else the result
// line that says what went wrong.
QJsonValue ErrorText(const QueryRecordInput& input, const QList<QByteArray>& lines,
                     const QString& strStatus) {
    // A successful query has a null error even if notes were told on the way.
    if (strStatus == QLatin1String("ok"))
        return QJsonValue();
    // Errors whose text is blank are passed over, so one of them does not hide a later error or a
    // note.
    for (const QueryError& error : input.errors) {
        if (!error.strText.trimmed().isEmpty())
            return error.strText.trimmed();
    }
    if (!input.notes.empty())
        return QString::fromUtf8(input.notes.back());
    // The result line; DNS Records' DNSSEC line comes after it.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!lines[i].startsWith("DNSSEC: "))
            return QString::fromUtf8(lines[i]);
    }
    return QJsonValue();
}
} // namespace

// Splits the transcript into reply lines and request headers, adds the fields of the service, and
// then judges the status from what is left. The service step has to come before the status, error
// and reply, because for RDAP it takes lines out of the list.
QJsonObject QueryRecord(const QueryRecordInput& input) {
    QStringList astrHeaders;
    QList<QByteArray> lines = ReplyLines(input.baTranscript, &astrHeaders);
    // JSON strings cannot carry arbitrary bytes. A query of the single byte 0xFF is stored as
    // "/w==" with query_base64 true, and a valid one as plain text with false.
    const bool bQueryUtf8 = QByteArrayView(input.baQuery).isValidUtf8();
    QJsonObject record{
        {QStringLiteral("service"), input.strService},
        {QStringLiteral("query"), bQueryUtf8 ? QString::fromUtf8(input.baQuery)
                                             : QString::fromLatin1(input.baQuery.toBase64())},
        {QStringLiteral("query_base64"), !bQueryUtf8},
        {QStringLiteral("server"),
         input.baServer.isEmpty() ? QJsonValue() : QJsonValue(QString::fromUtf8(input.baServer))},
        {QStringLiteral("start"), input.started.toUTC().toString(Qt::ISODateWithMs)},
    };
    // Any other service gets the common fields only.
    if (input.strService == QLatin1String("dns"))
        AddDnsFields(lines, &record);
    else if (input.strService == QLatin1String("ping"))
        AddPingFields(lines, &record);
    else if (input.strService == QLatin1String("whois"))
        AddWhoisFields(astrHeaders, &record);
    else if (input.strService == QLatin1String("rdap"))
        AddRdapFields(&lines, &record);
    const QString strStatus = Status(input, lines);
    record.insert(QStringLiteral("status"), strStatus);
    record.insert(QStringLiteral("error"), ErrorText(input, lines, strStatus));
    // Tested after the service step, so it speaks only of the lines that reply will hold.
    const bool bBase64 = !IsUtf8(lines);
    record.insert(QStringLiteral("reply"), Strings(lines, bBase64));
    record.insert(QStringLiteral("reply_base64"), bBase64);
    return record;
}

// Compact form puts no line breaks between items, and those inside strings are escaped, so the one
// added here is the only one and a batch gives one object a line.
QByteArray QueryRecordLine(const QueryRecordInput& input) {
    return QJsonDocument(QueryRecord(input)).toJson(QJsonDocument::Compact) + '\n';
}
