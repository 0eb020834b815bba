// SPDX-License-Identifier: MIT
#include "rdap/RdapBootstrapCache.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>

namespace {

// The value of a Cache-Control directive ("max-age=3600"), or empty; bPresent says whether the
// directive is there at all.
QByteArray Directive(const QByteArray& cacheControl, const QByteArray& name, bool* pbPresent) {
    *pbPresent = false;
    for (const QByteArray& part : cacheControl.split(',')) {
        const QByteArray item = part.trimmed();
        const qsizetype nEquals = item.indexOf('=');
        const QByteArray key = (nEquals < 0 ? item : item.left(nEquals)).trimmed().toLower();
        // Only the header's side was put in lower case, so callers must pass the name in lower
        // case. The first directive of that name decides.
        if (key != name)
            continue;
        *pbPresent = true;
        // A directive without "=" is present with an empty value. RdapExpiryOf needs that
        // difference: a bare "max-age" makes the answer stale at once, while a missing one lets
        // Expires decide.
        QByteArray value = nEquals < 0 ? QByteArray() : item.mid(nEquals + 1).trimmed();
        // The size test is for a lone quote, which both starts and ends the value; it is left as
        // it is.
        if (value.startsWith('"') && value.endsWith('"') && value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QByteArray();
}

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"); invalid when it is none.
QDateTime HttpDate(const QByteArray& text) {
    QByteArray value = text.trimmed();
    // The zone is cut off because the format below has no place for it.
    if (value.endsWith(" GMT") || value.endsWith(" UTC"))
        value.chop(4);
    QDateTime when = QDateTime::fromString(QString::fromLatin1(value),
                                           QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!when.isValid())
        return when;
    // The text was read as local time. This keeps the clock digits and declares them to be UTC,
    // where a conversion would shift them by the local offset.
    when.setTimeZone(QTimeZone::utc());
    return when;
}

QString MetaPath(const QString& strFolder, const QString& strFile) {
    return strFolder + QLatin1Char('/') + strFile + QLatin1String(".meta");
}

} // namespace

// The first rule that applies decides, and a result equal to now means stale at once, since
// IsFresh asks for now < expires.
QDateTime RdapExpiryOf(const QByteArray& cacheControl, const QByteArray& expires,
                       const QByteArray& date, const QDateTime& now) {
    bool bPresent = false;
    Directive(cacheControl, "no-store", &bPresent);
    bool bNoCache = false;
    Directive(cacheControl, "no-cache", &bNoCache);
    if (bPresent || bNoCache)
        return now;
    const QByteArray maxAge = Directive(cacheControl, "max-age", &bPresent);
    if (bPresent) {
        bool bOk = false;
        const qlonglong nSeconds = maxAge.toLongLong(&bOk);
        // A max-age that is zero, negative or unreadable ends the matter too; Expires is not asked
        // as a second choice.
        return bOk && nSeconds > 0 ? now.addSecs(nSeconds) : now;
    }
    if (!expires.trimmed().isEmpty()) {
        const QDateTime expiresAt = HttpDate(expires);
        if (!expiresAt.isValid())
            return now;
        const QDateTime dateAt = HttpDate(date);
        // With Date 10:00, Expires 12:00 and a local clock at 10:07, the copy lasts two hours,
        // until 12:07. Without a readable Date the local time stands in for it. An Expires before
        // Date gives a moment already past.
        return now.addSecs((dateAt.isValid() ? dateAt : now).secsTo(expiresAt));
    }
    return now.addSecs(RDAP_BOOTSTRAP_DEFAULT_SECONDS);
}

// no-cache does not forbid storing: RdapExpiryOf makes such an answer stale at once, but the copy
// can still serve when a later fetch fails.
bool RdapMayStore(const QByteArray& cacheControl) {
    bool bPresent = false;
    Directive(cacheControl, "no-store", &bPresent);
    return !bPresent;
}

QString CRdapBootstrapCache::DefaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QLatin1String("/wendrel/rdap");
}

// Callers must look at bFound first: when the note names another source, the times may already be
// filled in while data is empty.
CRdapCachedFile CRdapBootstrapCache::Load(const QString& strFile, const QUrl& source) const {
    CRdapCachedFile file;
    QFile meta(MetaPath(m_strFolder, strFile));
    QFile data(m_strFolder + QLatin1Char('/') + strFile);
    if (!meta.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadOnly))
        return file;
    QByteArray url;
    for (const QByteArray& line : meta.readAll().split('\n')) {
        // Only the first "=" divides the line, so a URL with "=" in its query part is read back
        // whole.
        const qsizetype nEquals = line.indexOf('=');
        if (nEquals < 0)
            continue;
        const QByteArray key = line.left(nEquals);
        const QString strValue = QString::fromUtf8(line.mid(nEquals + 1));
        if (key == "url")
            url = line.mid(nEquals + 1);
        else if (key == "fetched")
            file.fetched = QDateTime::fromString(strValue, Qt::ISODate);
        else if (key == "expires")
            file.expires = QDateTime::fromString(strValue, Qt::ISODate);
    }
    // The URL must equal the source byte for byte in the encoded form that Store writes. A note
    // that lacks its URL or either time counts as no copy.
    if (url != source.toEncoded() || !file.fetched.isValid() || !file.expires.isValid())
        return file;
    file.data = data.readAll();
    file.bFound = true;
    return file;
}

bool CRdapBootstrapCache::Store(const QString& strFile, const QUrl& source,
                                const CRdapCachedFile& file, QString* pstrError) const {
    if (!QDir().mkpath(m_strFolder)) {
        *pstrError = QStringLiteral("cannot make the folder ") + m_strFolder;
        return false;
    }
    // The data first: a note that names data not yet written would hand out a torn file.
    QSaveFile data(m_strFolder + QLatin1Char('/') + strFile);
    QSaveFile meta(MetaPath(m_strFolder, strFile));
    QByteArray note = "url=" + source.toEncoded() + '\n';
    // Times are written in UTC with a final "Z", so they read back as the same moment after a
    // change of the local time zone. Fractions of a second are dropped.
    note += "fetched=" + file.fetched.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    note += "expires=" + file.expires.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
    // QSaveFile writes to a temporary file and puts it in place on commit, so a reader finds the
    // old or the new content, not half of one. When the data fails, the loop returns before the
    // note is touched.
    for (QSaveFile* pFile : {&data, &meta}) {
        const QByteArray& bytes = pFile == &data ? file.data : note;
        // The order matters: commit is reached only after a full write, so a short write leaves
        // the file on disk as it was.
        if (!pFile->open(QIODevice::WriteOnly) || pFile->write(bytes) != bytes.size() ||
            !pFile->commit()) {
            *pstrError = pFile->fileName() + QStringLiteral(": ") + pFile->errorString();
            return false;
        }
    }
    return true;
}
