// SPDX-License-Identifier: MIT
// The entities of an RDAP object, by role, with their contact cards (jCard: a vCard in JSON,
// each property [name, parameters, type, value...]).

#include "rdap/RdapRender.h"
#include "rdap/RdapRenderer.h"

namespace {

// The roles in the order a Whois user reads them; others follow in the answer's order.
const char* const ROLE_ORDER[] = {"registrar", "registrant", "administrative", "technical",
                                  "abuse"};

// An empty prefix gives the bare key, "Name"; with the prefix "Registrar" it becomes "Registrar
// Name".
QString Prefixed(const QString& strPrefix, const char* pszKey) {
    return strPrefix.isEmpty() ? QLatin1String(pszKey)
                               : strPrefix + QLatin1Char(' ') + QLatin1String(pszKey);
}

// Lower case lets the roles be compared with ROLE_ORDER and with the keys of m_removed. An entity
// without a "roles" array gives an empty list, which AddEntities treats as a group of its own.
QStringList RolesOf(const QJsonObject& entity) {
    QStringList astr;
    for (const QJsonValue& role : entity.value(QLatin1String("roles")).toArray())
        astr.append(role.toString().toLower());
    return astr;
}

// An address from its parts (post office box, extended, street, locality, region, postal code,
// country), or from its label when the parts are empty.
QString AddressText(const QJsonArray& property) {
    const QJsonArray parts = property.size() > 3 ? property[3].toArray() : QJsonArray();
    QStringList astr;
    for (const QJsonValue& part : parts) {
        const QString strPart = JoinedText(part).trimmed();
        // Empty parts are skipped so that the joined line has no doubled commas.
        if (!strPart.isEmpty())
            astr.append(strPart);
    }
    const QJsonObject params = property.size() > 1 ? property[1].toObject() : QJsonObject();
    // The label is text of several lines, so its line breaks become commas: "1 Main St\nTown"
    // gives "1 Main St, Town". The country code is not added on this path.
    if (astr.isEmpty()) {
        QString strLabel = StringOf(params.value(QLatin1String("label")));
        return strLabel.replace(QLatin1Char('\n'), QStringLiteral(", ")).trimmed();
    }
    const QString strCountryCode = StringOf(params.value(QLatin1String("cc")));
    // The code is added only when the seventh part, the country's name, is missing or empty, so
    // the country is not given twice. The parts "1 Main St" and "Town" with the code "CA" give "1
    // Main St, Town, CA".
    if (!strCountryCode.isEmpty() && (parts.size() < 7 || JoinedText(parts[6]).isEmpty()))
        astr.append(strCountryCode);
    return astr.join(QStringLiteral(", "));
}

QString PhoneText(const QJsonArray& property) {
    QString strNumber = property.size() > 3 ? StringOf(property[3]) : QString();
    // The number may come as a tel: URI; its four leading characters are cut, in either case.
    if (strNumber.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        strNumber = strNumber.mid(4);
    const QJsonObject params = property.size() > 1 ? property[1].toObject() : QJsonObject();
    const QString strType = JoinedText(params.value(QLatin1String("type")));
    // A blank number is returned without its type, or a line holding nothing but "(voice)" would
    // come out.
    if (strNumber.trimmed().isEmpty() || strType.isEmpty())
        return strNumber;
    return strNumber + QStringLiteral(" (") + strType + QLatin1Char(')');
}

} // namespace

// Expects the role in lower case, as RolesOf gives it. Roles outside the table get a capital first
// letter: "registrar" becomes "Registrar".
QString CRdapRenderer::RoleTitle(const QString& strRole) {
    static const struct {
        const char* pszRole;
        const char* pszTitle;
    } TITLES[] = {{"administrative", "Admin"}, {"technical", "Tech"}, {"noc", "NOC"}};
    for (const auto& title : TITLES) {
        if (strRole == QLatin1String(title.pszRole))
            return QLatin1String(title.pszTitle);
    }
    // Has to come before strTitle[0] below, which needs at least one character. The empty role is
    // the one AddEntities uses for entities without roles.
    if (strRole.isEmpty())
        return QStringLiteral("Entity");
    QString strTitle = strRole;
    strTitle[0] = strTitle[0].toUpper();
    return strTitle;
}

void CRdapRenderer::AddVCard(const QJsonValue& vcardArray, const QString& strPrefix) {
    const QJsonArray card = vcardArray.toArray();
    // The card's first element is its type name and the second the list of properties; anything of
    // another shape adds no lines.
    if (card.size() < 2 || !card[1].isArray())
        return;
    for (const QJsonValue& item : card[1].toArray()) {
        const QJsonArray property = item.toArray();
        const QString strName = StringOf(property.isEmpty() ? QJsonValue() : property[0]).toLower();
        // A property's value is its fourth element; further values after it are not read.
        // Properties with names not tested below are left out, and the lines follow the card's own
        // order.
        const QJsonValue value = property.size() > 3 ? property[3] : QJsonValue();
        if (strName == QLatin1String("fn"))
            Add(Prefixed(strPrefix, "Name"), JoinedText(value), true);
        else if (strName == QLatin1String("org"))
            Add(Prefixed(strPrefix, "Organization"), JoinedText(value), true);
        else if (strName == QLatin1String("adr"))
            Add(Prefixed(strPrefix, "Address"), AddressText(property), true);
        else if (strName == QLatin1String("tel"))
            Add(Prefixed(strPrefix, "Phone"), PhoneText(property), true);
        else if (strName == QLatin1String("email"))
            Add(Prefixed(strPrefix, "Email"), JoinedText(value), true);
        else if (strName == QLatin1String("contact-uri"))
            Add(Prefixed(strPrefix, "Contact"), JoinedText(value), true);
    }
}

// Level 0 is an entity that is itself the answer; from level 1 on it belongs to another object and
// its prefix carries the role, such as "Registrar".
void CRdapRenderer::AddEntity(const QJsonObject& entity, const QString& strPrefix, int nLevel) {
    if (nLevel > 0)
        AddMember(Prefixed(strPrefix, "Handle"), entity, "handle");
    AddVCard(entity.value(QLatin1String("vcardArray")), strPrefix);
    for (const QJsonValue& item : entity.value(QLatin1String("publicIds")).toArray()) {
        const QJsonObject id = item.toObject();
        const QString strType = id.value(QLatin1String("type")).toString();
        const QString strId = StringOf(id.value(QLatin1String("identifier")));
        if (strType.compare(QLatin1String("IANA Registrar ID"), Qt::CaseInsensitive) == 0)
            Add(Prefixed(strPrefix, "IANA ID"), strId);
        else
            Add(Prefixed(strPrefix, "ID") + QStringLiteral(" (") + strType + QLatin1Char(')'),
                strId);
    }
    // Roles, status and events are listed only for an entity that was asked for itself. For a
    // nested one the role already stands in the prefix.
    if (nLevel == 0) {
        const QStringList astrRoles = RolesOf(entity);
        if (!astrRoles.isEmpty())
            Add(QStringLiteral("Roles"), astrRoles.join(QStringLiteral(", ")));
        AddStatus(entity, QString());
        AddEvents(entity, QString());
    }
    // AddEntities calls back here for each nested entity, so the prefix grows with the depth: an
    // abuse contact inside a registrar gives "Registrar Abuse Email". The recursion ends where an
    // entity has no entities of its own.
    AddEntities(entity, strPrefix, nLevel + 1);
    AddNotes(entity.value(QLatin1String("remarks")), Prefixed(strPrefix, "Remark"));
}

void CRdapRenderer::AddRemovedFields(const QString& strRole) {
    const auto it = m_removed.find(strRole);
    if (it == m_removed.end())
        return;
    for (const QString& strName : *it)
        Add(strName, QLatin1String(RDAP_REDACTED));
    // Taking the role out keeps its fields from being listed a second time. It has to follow the
    // loop, which still reads the list through this iterator.
    m_removed.erase(it);
}

// First collects the roles in the order to show, then goes through all entities once per role. An
// entity with two roles therefore appears twice, once under each title.
void CRdapRenderer::AddEntities(const QJsonObject& object, const QString& strPrefix, int nLevel) {
    const QJsonArray entities = object.value(QLatin1String("entities")).toArray();
    QStringList astrOrder;
    for (const char* pszRole : ROLE_ORDER)
        astrOrder.append(QLatin1String(pszRole));
    for (const QJsonValue& item : entities) {
        const QStringList astrRoles = RolesOf(item.toObject());
        for (const QString& strRole : astrRoles) {
            if (!astrOrder.contains(strRole))
                astrOrder.append(strRole);
        }
        // The empty string stands for entities without a role; they are shown under the title
        // "Entity".
        if (astrRoles.isEmpty() && !astrOrder.contains(QString()))
            astrOrder.append(QString());
    }
    // The fields removed from the top object's entities go with their role, even when the
    // whole entity was removed.
    const bool bTop = nLevel == 1;
    if (bTop) {
        // A role known only from m_removed needs a place in the order, or the loop below would not
        // reach its fields. The map is only read here; AddRemovedFields erases from it later, once
        // this iteration is over.
        for (auto it = m_removed.cbegin(); it != m_removed.cend(); ++it) {
            if (!it.key().isEmpty() && !astrOrder.contains(it.key()))
                astrOrder.append(it.key());
        }
    }
    for (const QString& strRole : astrOrder) {
        const QString strTitle = RoleTitle(strRole);
        const QString strRolePrefix =
            strPrefix.isEmpty() ? strTitle : strPrefix + QLatin1Char(' ') + strTitle;
        for (const QJsonValue& item : entities) {
            const QJsonObject entity = item.toObject();
            const QStringList astrRoles = RolesOf(entity);
            if (astrRoles.contains(strRole) || (strRole.isEmpty() && astrRoles.isEmpty()))
                AddEntity(entity, strRolePrefix, nLevel);
        }
        // Done even when no entity had this role, so the title's place then shows just the removed
        // fields.
        if (bTop && !strRole.isEmpty())
            AddRemovedFields(strRole);
    }
    // Fields removed without a known role come last, after each named role has had its own.
    if (bTop)
        AddRemovedFields(QString());
}
