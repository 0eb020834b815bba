// SPDX-License-Identifier: MIT
#pragma once
// The renderer's state and its parts, shared by the files that render one kind of member each
// (RdapRender.cpp the object and its common members, RdapEntities.cpp the entities and their
// contact cards, RdapNetwork.cpp networks and AS numbers).

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CRdapRenderer {
public:
    explicit CRdapRenderer(const QJsonObject& object);
    QList<QByteArray> Render();

    // One "Key: value" line. An empty value is left out, unless the answer has the field
    // (bPresent) and lists redactions: then it was emptied for them and shows as REDACTED.
    void Add(const QString& strKey, const QString& strValue, bool bPresent = false);
    // A string member by that key, present or not.
    void AddMember(const QString& strKey, const QJsonObject& object, const char* pszMember);
    void AddNames(const QJsonObject& object);
    void AddStatus(const QJsonObject& object, const QString& strPrefix);
    void AddEvents(const QJsonObject& object, const QString& strPrefix);
    void AddNotes(const QJsonValue& notes, const QString& strKey);
    void AddNameServers(const QJsonObject& object);
    void AddDnssec(const QJsonObject& object);
    // The entities of an object by role; strPrefix leads the keys of nested ones.
    void AddEntities(const QJsonObject& object, const QString& strPrefix, int nLevel);
    void AddEntity(const QJsonObject& entity, const QString& strPrefix, int nLevel);
    void AddVCard(const QJsonValue& vcardArray, const QString& strPrefix);
    void AddRemovedFields(const QString& strRole);
    void AddNetwork(const QJsonObject& object);
    void AddAutnum(const QJsonObject& object);

    static QString RoleTitle(const QString& strRole);

private:
    void CollectRedactions();

    QJsonObject m_object;
    bool m_bRedactions = false;
    // The names of removed fields by the role their path names ("" for none).
    QMap<QString, QStringList> m_removed;
    QList<QByteArray> m_lines;
};

// The first string of a member, or of an array member.
QString StringOf(const QJsonValue& value);
// A JSON text joined: a string as it is, an array's strings with ", ".
QString JoinedText(const QJsonValue& value);
