// SPDX-License-Identifier: MIT
#include "rdap/RdapRender.h"

#include "net/IdnName.h"
#include "rdap/RdapRenderer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// The event actions in the order a Whois user reads them, with their keys; others follow in
// the answer's order.
struct EventKey {
    // Written in lower case, because AddEvents lowers the answer's action before it compares the
    // two.
    const char* pszAction;
    const char* pszKey;
};
const EventKey EVENT_KEYS[] = {
    {"registration", "Registration"},
    {"expiration", "Expiration"},
    {"last changed", "Last Changed"},
    {"last update of rdap database", "Last Update of RDAP Database"},
};

// Only raises letters and never lowers them, so capitals inside a word stay: "last RDAP change"
// becomes "Last RDAP Change". A space is the only thing that starts a word, so "re-registration"
// becomes "Re-registration".
QString TitleCase(const QString& strText) {
    QString strTitle = strText;
    bool bStart = true;
    for (QChar& ch : strTitle) {
        if (bStart)
            ch = ch.toUpper();
        bStart = ch == QLatin1Char(' ');
    }
    return strTitle;
}

} // namespace

// Walks UTF-16 units, which is enough because every character handled here is a single unit;
// surrogate pairs pass through untouched. Each break character gives its own space, so "a\r\nb"
// ends up with two spaces between the letters.
QByteArray RdapDisplayText(const QString& strText) {
    QString strLine;
    strLine.reserve(strText.size());
    for (const QChar ch : strText) {
        switch (ch.unicode()) {
        // A NUL is dropped without a space, so the text on both sides of it joins up.
        case 0x0000:
            break;
        case '\r':
        case '\n':
        case '\v':
        case '\f':
        case 0x0085:
        case 0x2028:
        case 0x2029:
            strLine.append(QLatin1Char(' '));
            break;
        default:
            strLine.append(ch);
        }
    }
    return strLine.toUtf8();
}

// An offset is converted and fractions of a second are dropped: "2024-05-01T14:00:00.5+02:00"
// gives "2024-05-01T12:00:00Z". Text that does not parse comes back untrimmed, so an empty date
// stays empty and Add leaves its line out.
QString RdapDateText(const QString& strText) {
    QDateTime when = QDateTime::fromString(strText.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        return strText;
    // A time without an offset is taken as UTC, as RDAP servers mean it, not as local time.
    if (when.timeSpec() == Qt::LocalTime)
        when = QDateTime(when.date(), when.time(), QTimeZone::utc());
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

QString StringOf(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    // JSON has one number type, held here as a double. Seventeen significant digits print whole
    // numbers such as 4294967295 in full, where the default of six would give an exponent.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Recurses, so a first item that is itself an array yields its own first item.
    if (value.isArray() && !value.toArray().isEmpty())
        return StringOf(value.toArray().first());
    // Null, a missing member, an object and an empty array all end here; Add then writes no line
    // for them unless told that the field is present.
    return QString();
}

// Recurses into nested arrays and skips empty items, so ["a", ["b", "c"], ""] gives "a, b, c"
// without a stray separator.
QString JoinedText(const QJsonValue& value) {
    if (!value.isArray())
        return StringOf(value);
    QStringList astr;
    for (const QJsonValue& item : value.toArray()) {
        const QString strItem = JoinedText(item);
        if (!strItem.isEmpty())
            astr.append(strItem);
    }
    return astr.join(QStringLiteral(", "));
}

CRdapRenderer::CRdapRenderer(const QJsonObject& object) : m_object(object) {
    // Done before any rendering, because Add reads m_bRedactions to choose between dropping an
    // empty value and showing it as redacted.
    CollectRedactions();
}

void CRdapRenderer::CollectRedactions() {
    const QJsonValue redacted = m_object.value(QLatin1String("redacted"));
    // Set by any non-empty list, whatever methods its items name, since the methods that leave an
    // empty value behind are the ones Add has to show.
    m_bRedactions = redacted.isArray() && !redacted.toArray().isEmpty();
    // Takes the first quoted word after "roles" in a JSONPath: from
    // "$.entities[?(@.roles[0]=='registrant')]" it captures "registrant".
    static const QRegularExpression ROLE(QStringLiteral("roles[^']*'([A-Za-z ]+)'"));
    for (const QJsonValue& item : redacted.toArray()) {
        const QJsonObject redaction = item.toObject();
        const QString strMethod = redaction.value(QLatin1String("method")).toString();
        // Only a removed field is missing from the answer; the other methods leave a value
        // (empty, partial or replaced) in its place.
        if (!strMethod.isEmpty() && strMethod != QLatin1String("removal"))
            continue;
        // The label falls back step by step: the name's type, its description, the path of the
        // removed field, and at last a fixed word, so a removal is never listed without a label.
        const QJsonObject name = redaction.value(QLatin1String("name")).toObject();
        QString strName = name.value(QLatin1String("type")).toString();
        if (strName.isEmpty())
            strName = name.value(QLatin1String("description")).toString();
        const QString strPath = redaction.value(QLatin1String("prePath")).toString();
        if (strName.isEmpty())
            strName = strPath.isEmpty() ? QStringLiteral("Redacted") : strPath;
        const QRegularExpressionMatch match = ROLE.match(strPath);
        // Roles are filed in lower case, so a lookup has to use lower case too. A path without a
        // role goes under the empty key.
        m_removed[match.hasMatch() ? match.captured(1).toLower() : QString()].append(strName);
    }
}

void CRdapRenderer::Add(const QString& strKey, const QString& strValue, bool bPresent) {
    // The key is cleaned as well as the value, because AddEvents builds keys from action names
    // that come from the answer.
    QByteArray line = RdapDisplayText(strKey);
    // A value of white space alone counts as empty.
    if (strValue.trimmed().isEmpty()) {
        if (!bPresent || !m_bRedactions)
            return;
        line.append(": ").append(RDAP_REDACTED);
    } else {
        line.append(": ").append(RdapDisplayText(strValue));
    }
    m_lines.append(line);
}

void CRdapRenderer::AddMember(const QString& strKey, const QJsonObject& object,
                              const char* pszMember) {
    const QJsonValue value = object.value(QLatin1String(pszMember));
    // Only a JSON string counts as present. A member that is null or missing gives no line even
    // when the answer lists redactions, while "" then shows as redacted.
    Add(strKey, StringOf(value), value.isString());
}

void CRdapRenderer::AddNames(const QJsonObject& object) {
    const QString strLdh = object.value(QLatin1String("ldhName")).toString();
    QByteArray ascii = strLdh.toUtf8();
    if (strLdh.isEmpty()) {
        // Only the Unicode form given: shown after the same round trip as a typed name.
        const QByteArray unicode = object.value(QLatin1String("unicodeName")).toString().toUtf8();
        // A Unicode name that cannot be converted gives no name lines at all, rather than being
        // shown unchecked.
        if (unicode.isEmpty() || !HostNameToAscii(unicode, &ascii))
            return;
    }
    Add(QStringLiteral("LDH Name"), QString::fromUtf8(ascii));
    // The Unicode form is worked out from the ASCII form under the display rules of names,
    // never taken from the answer, which could show one name and mean another.
    const QByteArray unicode = HostNameToUnicode(ascii);
    if (!unicode.isEmpty())
        Add(QStringLiteral("Unicode Name"), QString::fromUtf8(unicode));
}

// One line for each status value, all under the same key, in the answer's order.
void CRdapRenderer::AddStatus(const QJsonObject& object, const QString& strPrefix) {
    for (const QJsonValue& status : object.value(QLatin1String("status")).toArray())
        Add(strPrefix + QStringLiteral("Status"), StringOf(status));
}

// Runs in two passes: first the actions in EVENT_KEYS, then the rest. An event without a date
// gives no line in either pass.
void CRdapRenderer::AddEvents(const QJsonObject& object, const QString& strPrefix) {
    const QJsonArray events = object.value(QLatin1String("events")).toArray();
    auto dateOf = [](const QJsonObject& event) {
        return RdapDateText(event.value(QLatin1String("eventDate")).toString());
    };
    // The table is the outer loop, so its order wins over the answer's: an expiration listed
    // before a registration is still printed after it. An action that occurs twice gives two
    // lines.
    for (const EventKey& key : EVENT_KEYS) {
        for (const QJsonValue& item : events) {
            const QJsonObject event = item.toObject();
            if (event.value(QLatin1String("eventAction")).toString().toLower() ==
                QLatin1String(key.pszAction))
                Add(strPrefix + QLatin1String(key.pszKey), dateOf(event));
        }
    }
    // The same comparison as in the first pass, negated, so no event is printed by both. Both must
    // change together.
    for (const QJsonValue& item : events) {
        const QJsonObject event = item.toObject();
        const QString strAction = event.value(QLatin1String("eventAction")).toString();
        bool bKnown = false;
        for (const EventKey& key : EVENT_KEYS)
            bKnown = bKnown || strAction.toLower() == QLatin1String(key.pszAction);
        if (!bKnown && !strAction.isEmpty())
            Add(strPrefix + TitleCase(strAction), dateOf(event));
    }
}

// Title, description lines and links become separate lines that repeat the key, so a notice of two
// description lines with a title gives three "Notice" lines. Links get a key of their own, such as
// "Notice Link".
void CRdapRenderer::AddNotes(const QJsonValue& notes, const QString& strKey) {
    for (const QJsonValue& item : notes.toArray()) {
        const QJsonObject note = item.toObject();
        const QString strTitle = note.value(QLatin1String("title")).toString();
        if (!strTitle.isEmpty())
            Add(strKey, strTitle);
        for (const QJsonValue& line : note.value(QLatin1String("description")).toArray())
            Add(strKey, StringOf(line));
        for (const QJsonValue& link : note.value(QLatin1String("links")).toArray()) {
            const QString strHref = link.toObject().value(QLatin1String("href")).toString();
            if (!strHref.isEmpty())
                Add(strKey + QStringLiteral(" Link"), strHref);
        }
    }
}

void CRdapRenderer::AddNameServers(const QJsonObject& object) {
    for (const QJsonValue& item : object.value(QLatin1String("nameservers")).toArray()) {
        const QJsonObject server = item.toObject();
        QString strName = server.value(QLatin1String("ldhName")).toString();
        // The ASCII name is preferred; a server with neither form leaves an empty value, which Add
        // drops.
        if (strName.isEmpty())
            strName = server.value(QLatin1String("unicodeName")).toString();
        Add(QStringLiteral("Name Server"), strName);
    }
}

void CRdapRenderer::AddDnssec(const QJsonObject& object) {
    const QJsonValue secure = object.value(QLatin1String("secureDNS"));
    if (!secure.isObject())
        return;
    const QJsonObject dns = secure.toObject();
    const QJsonValue signed_ = dns.value(QLatin1String("delegationSigned"));
    // A missing flag gives no line, so "unsigned" is printed only when the answer says so.
    if (signed_.isBool())
        Add(QStringLiteral("DNSSEC"),
            signed_.toBool() ? QStringLiteral("signed") : QStringLiteral("unsigned"));
    for (const QJsonValue& item : dns.value(QLatin1String("dsData")).toArray()) {
        const QJsonObject ds = item.toObject();
        QStringList astr;
        // The order of a DS record's data in a zone file. StringOf is needed because the first
        // three are normally JSON numbers.
        for (const char* pszField : {"keyTag", "algorithm", "digestType", "digest"})
            astr.append(StringOf(ds.value(QLatin1String(pszField))));
        // An item with none of the fields joins to bare spaces; trimmed, it is empty and gives no
        // line.
        Add(QStringLiteral("DS Record"), astr.join(QLatin1Char(' ')).trimmed());
    }
    for (const QJsonValue& item : dns.value(QLatin1String("keyData")).toArray()) {
        const QJsonObject key = item.toObject();
        QStringList astr;
        for (const char* pszField : {"flags", "protocol", "algorithm", "publicKey"})
            astr.append(StringOf(key.value(QLatin1String(pszField))));
        Add(QStringLiteral("DNSKEY Record"), astr.join(QLatin1Char(' ')).trimmed());
    }
}

QList<QByteArray> CRdapRenderer::Render() {
    // Starts afresh, so a second call does not append to the lines of the first.
    m_lines.clear();
    const QString strClass = m_object.value(QLatin1String("objectClassName")).toString();
    Add(QStringLiteral("Object Class"), strClass);
    AddMember(QStringLiteral("Handle"), m_object, "handle");
    if (strClass == QLatin1String("entity")) {
        // A contact on its own: its card at the top, without a role before the keys.
        AddEntity(m_object, QString(), 0);
    } else {
        // Domains, name servers and objects of an unknown or missing class all fall through to
        // AddNames, which writes nothing when there is no name.
        if (strClass == QLatin1String("ip network"))
            AddNetwork(m_object);
        else if (strClass == QLatin1String("autnum"))
            AddAutnum(m_object);
        else
            AddNames(m_object);
        AddStatus(m_object, QString());
        AddEvents(m_object, QString());
        if (strClass == QLatin1String("nameserver")) {
            const QJsonObject addresses = m_object.value(QLatin1String("ipAddresses")).toObject();
            // The order is fixed here, IPv4 before IPv6, since the members of a JSON object have
            // no order to rely on.
            for (const char* pszFamily : {"v4", "v6"}) {
                for (const QJsonValue& address :
                     addresses.value(QLatin1String(pszFamily)).toArray())
                    Add(QStringLiteral("IP Address"), StringOf(address));
            }
        }
        AddNameServers(m_object);
        AddDnssec(m_object);
        AddEntities(m_object, QString(), 1);
        AddNotes(m_object.value(QLatin1String("remarks")), QStringLiteral("Remark"));
    }
    // Outside the branches, because notices belong to the response as a whole and may come with
    // any class of object.
    AddNotes(m_object.value(QLatin1String("notices")), QStringLiteral("Notice"));
    return m_lines;
}

QList<QByteArray> RenderRdapObject(const QJsonObject& object) {
    return CRdapRenderer(object).Render();
}
