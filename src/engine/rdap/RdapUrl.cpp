// SPDX-License-Identifier: MIT
#include "rdap/RdapUrl.h"

namespace {
bool IsUnreserved(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '-' || ch == '.' || ch == '_' || ch == '~';
}
} // namespace

// Works byte by byte on the UTF-8 text, so a two-byte character becomes two escapes. '%' is
// encoded too, so the input must not be encoded already: "%2F" would become "%252F".
QByteArray PercentEncodePathSegment(const QByteArray& text) {
    static const char HEX[] = "0123456789ABCDEF";
    QByteArray encoded;
    encoded.reserve(text.size());
    for (const char ch : text) {
        if (IsUnreserved(ch) || ch == ':') {
            encoded.append(ch);
        } else {
            // Where char is signed, a byte from 0x80 up would be negative and index outside HEX.
            // As unsigned, 0xC3 picks HEX[12] and HEX[3], giving "%C3".
            const auto by = static_cast<unsigned char>(ch);
            encoded.append('%').append(HEX[by >> 4]).append(HEX[by & 0x0F]);
        }
    }
    return encoded;
}

bool ParseRdapBaseUrl(const QString& strText, QUrl* pBase, QString* pstrError) {
    const QString strTrimmed = strText.trimmed();
    QUrl url(strTrimmed, QUrl::StrictMode);
    const QString strScheme = url.scheme().toLower();
    if (!url.isValid() ||
        (strScheme != QLatin1String("https") && strScheme != QLatin1String("http")) ||
        url.host().isEmpty()) {
        *pstrError = QStringLiteral("Not an http or https URL: ") + strTrimmed;
        return false;
    }
    // BuildRdapUrl appends the path to the text of the base, so after a '?' or '#' it would no
    // longer be part of the path.
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        *pstrError =
            QStringLiteral("An RDAP server URL has no user name, query or fragment: ") + strTrimmed;
        return false;
    }
    // Read and set back in encoded form, so escapes in the path keep their meaning.
    QString strPath = url.path(QUrl::FullyEncoded);
    if (!strPath.endsWith(QLatin1Char('/')))
        strPath.append(QLatin1Char('/'));
    url.setPath(strPath, QUrl::StrictMode);
    *pBase = url;
    return true;
}

QUrl BuildRdapUrl(const QUrl& base, const CRdapQuery& query) {
    if (query.baText.contains('\r') || query.baText.contains('\n') || query.baText.contains('\0'))
        return QUrl();
    QByteArray path(RdapPathWord(query.eObject));
    path.append('/').append(PercentEncodePathSegment(query.baText));
    if (query.eObject == ERdapObject::Ip && query.nPrefix >= 0)
        path.append('/').append(QByteArray::number(query.nPrefix));
    QByteArray encoded = base.toEncoded(QUrl::FullyEncoded);
    if (!encoded.endsWith('/'))
        encoded.append('/');
    return QUrl::fromEncoded(encoded + path, QUrl::StrictMode);
}

QString RdapServerName(const QUrl& url) {
    QString strName = url.host(QUrl::FullyEncoded);
    // A colon in the host means an IPv6 address, which QUrl gives without brackets; they keep it
    // apart from the port, as in "[2001:db8::1]:8443".
    if (strName.contains(QLatin1Char(':')))
        strName = QLatin1Char('[') + strName + QLatin1Char(']');
    const int nDefault = url.scheme().toLower() == QLatin1String("http") ? 80 : 443;
    // port() is -1 when the URL names none.
    if (url.port() >= 0 && url.port() != nDefault)
        strName += QLatin1Char(':') + QString::number(url.port());
    return strName;
}
