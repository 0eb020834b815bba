// SPDX-License-Identifier: MIT
#pragma once
// The bootstrap files as last fetched, kept in $XDG_CACHE_HOME/wendrel/rdap/ until the time
// their HTTP answer allowed (a day when it said nothing). Each file has a note beside it
// (NAME.meta) with the URL it came from, when it was fetched and when it goes stale; a copy from
// another source is not used. A stale copy is still there for when a new fetch fails.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

// How long a bootstrap file is kept when its answer gives no expiry.
constexpr qint64 RDAP_BOOTSTRAP_DEFAULT_SECONDS = 24 * 60 * 60;

// When an answer with these headers goes stale: Cache-Control max-age, else Expires (taken
// relative to Date, so a skewed server clock does not matter), else a day. no-cache, no-store
// and an Expires that is no date make it stale at once.
QDateTime RdapExpiryOf(const QByteArray& cacheControl, const QByteArray& expires,
                       const QByteArray& date, const QDateTime& now);
// Whether the answer may be written to disk at all (no "no-store").
bool RdapMayStore(const QByteArray& cacheControl);

struct CRdapCachedFile {
    bool bFound = false;
    QByteArray data;
    QDateTime fetched;
    QDateTime expires;
    bool IsFresh(const QDateTime& now) const { return bFound && now < expires; }
};

class CRdapBootstrapCache {
public:
    // The folder in use: $XDG_CACHE_HOME/wendrel/rdap (~/.cache when the variable is unset).
    static QString DefaultFolder();

    explicit CRdapBootstrapCache(const QString& strFolder = DefaultFolder())
        : m_strFolder(strFolder) {}

    const QString& Folder() const { return m_strFolder; }
    // The copy of the file fetched from source, fresh or stale; bFound false when none.
    CRdapCachedFile Load(const QString& strFile, const QUrl& source) const;
    // Keeps a fetched file; false with the reason when it cannot be written.
    bool Store(const QString& strFile, const QUrl& source, const CRdapCachedFile& file,
               QString* pstrError) const;

private:
    QString m_strFolder;
};
