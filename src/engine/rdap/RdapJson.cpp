// SPDX-License-Identifier: MIT
#include "rdap/RdapJson.h"

#include <QJsonDocument>
#include <algorithm>

// Checks an answer body in stages: a scan of the raw bytes bounds the nesting, Qt parses the text,
// and the object must then hold an rdapConformance array or an objectClassName string. The scan
// follows quotes and escapes, so {"a":"[["} has depth 1, and it does not validate: a closing
// bracket too many leaves the depth at 0. The parsed object is handed out only when all stages
// pass.
int JsonNestingDepth(const QByteArray& json, int nLimit) {
    int nDepth = 0;
    int nDeepest = 0;
    bool bInString = false;
    bool bEscaped = false;
    for (const char ch : json) {
        if (bInString) {
            if (bEscaped)
                bEscaped = false;
            else if (ch == '\\')
                bEscaped = true;
            else if (ch == '"')
                bInString = false;
            continue;
        }
        if (ch == '"') {
            bInString = true;
        } else if (ch == '[' || ch == '{') {
            nDeepest = std::max(nDeepest, ++nDepth);
            if (nDeepest > nLimit)
                return nDeepest;
        } else if ((ch == ']' || ch == '}') && nDepth > 0) {
            --nDepth;
        }
    }
    return nDeepest;
}

ERdapBody ParseRdapBody(const QByteArray& body, QJsonObject* pObject, QString* pstrDetail) {
    // Qt's parser has a nesting limit of its own far above ours; checking first also keeps a
    // hostile body from making it recurse that deep.
    if (JsonNestingDepth(body) > RDAP_MAX_NESTING)
        return ERdapBody::TooDeep;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // The detail is written only for a parse error; the other outcomes leave the caller's string
    // as it was.
    if (error.error != QJsonParseError::NoError) {
        *pstrDetail = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
        return ERdapBody::NotJson;
    }
    if (!document.isObject())
        return ERdapBody::NotRdap;
    const QJsonObject object = document.object();
    if (!object.value(QLatin1String("rdapConformance")).isArray() &&
        !object.value(QLatin1String("objectClassName")).isString())
        return ERdapBody::NotRdap;
    *pObject = object;
    return ERdapBody::Rdap;
}

QByteArray RdapJsonLine(const QByteArray& body) {
    QByteArray line = body;
    // Works on a copy, and relies on the body having parsed, since valid JSON has line breaks
    // inside strings only as escapes.
    line.replace('\r', QByteArray()).replace('\n', QByteArray());
    return line;
}
