// SPDX-License-Identifier: MIT
// Which service the bootstrap files name for a query, and how long a fetched file is kept.

#include "rdap/RdapBootstrap.h"
#include "RdapFixtures.h"
#include "rdap/RdapBootstrapCache.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// The first service URL for the query, or "" when none; "!" when the text is refused.
QString ServiceOf(const char* pszQuery, ERdapTypeHint eHint = ERdapTypeHint::None) {
    // The registry, and with it the fixture file to parse, follows from the classified query, so
    // classification has to come first. A refused text gives "!", which cannot be taken for "no
    // service", the empty string.
    CRdapQuery query;
    if (ClassifyRdapQuery(pszQuery, eHint, &query) != ERdapRefusal::None)
        return "!";
    const ERdapRegistry eRegistry = RdapRegistryOf(query);
    CRdapBootstrap bootstrap(eRegistry);
    QString strError;
    // A parse failure hands back its message in place of a URL. A missing fixture reads as empty
    // data, which Parse refuses, so it shows up in the comparison even in rows that expect no
    // service.
    if (!bootstrap.Parse(RdapFixture(RdapRegistryFile(eRegistry)), &strError))
        return strError;
    // Only the first URL is compared, so the order in which FindService lists a service's URLs is
    // under test too.
    const QList<QUrl> urls = bootstrap.FindService(query);
    return urls.isEmpty() ? QString() : urls.first().toString();
}

TEST(RdapBootstrapTest, MostSpecificServiceWinsAndHttpsComesFirst) {
    const struct {
        const char* pszQuery;
        ERdapTypeHint eHint;
        const char* pszService;
    } CASES[] = {
        // Longest label suffix; https before the http URL listed first.
        {"example.net", ERdapTypeHint::None, "https://127.0.0.1/com/"},
        {"www.example.com", ERdapTypeHint::None, "https://127.0.0.1/example/"},
        {"example.com", ERdapTypeHint::None, "https://127.0.0.1/example/"},
        {"notexample.com", ERdapTypeHint::None, "https://127.0.0.1/com/"},
        {"\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80.\xd1\x80\xd1\x84", ERdapTypeHint::None,
         "https://127.0.0.1/rf/"},
        {"ns1.example.com", ERdapTypeHint::Nameserver, "https://127.0.0.1/example/"},
        // Only http offered: taken, as the only way there is.
        {"example.org", ERdapTypeHint::None, "http://127.0.0.1/org/"},
        {"example.zz", ERdapTypeHint::None, ""},
        // Longest prefix that holds the address or the whole prefix asked for.
        {"192.0.2.7", ERdapTypeHint::None, "https://127.0.0.1/rir-b/"},
        {"192.0.2.0/25", ERdapTypeHint::None, "https://127.0.0.1/rir-b/"},
        {"192.0.0.0/16", ERdapTypeHint::None, "https://127.0.0.1/rir-a/"},
        {"192.0.0.0/7", ERdapTypeHint::None, ""},
        {"203.0.113.1", ERdapTypeHint::None, ""},
        {"2001:db8:1234::1", ERdapTypeHint::None, "https://127.0.0.1/rir-b/"},
        {"2001:db8:2000::1", ERdapTypeHint::None, "https://127.0.0.1/rir-a/"},
        {"2001:db9::1", ERdapTypeHint::None, ""},
        // The narrowest range that holds the number.
        {"AS64500", ERdapTypeHint::None, "https://127.0.0.1/rir-b/"},
        {"AS64511", ERdapTypeHint::None, "https://127.0.0.1/rir-a/"},
        {"65536", ERdapTypeHint::None, "https://127.0.0.1/rir-a/"},
        {"AS4294967294", ERdapTypeHint::None, "https://127.0.0.1/rir-c/"},
        {"AS4294967295", ERdapTypeHint::None, ""},
        // An entity by the tag after its last '-'.
        {"PAT1-EXTEST", ERdapTypeHint::Entity, "https://127.0.0.1/rir-a/"},
        {"PAT1-OTHER", ERdapTypeHint::Entity, ""},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.pszQuery);
        EXPECT_EQ(ServiceOf(c.pszQuery, c.eHint), QString(c.pszService));
    }
}

TEST(RdapBootstrapTest, FileThatIsNoBootstrapIsRefused) {
    // The four texts fail in different ways: empty input, a top level that is no object,
    // "services" that is no array, and an object cut short. They share one message, whose file
    // name comes from the registry given to the constructor.
    for (const char* pszJson : {"", "[]", "{\"services\": 3}", "{\"version\": \"1.0\""}) {
        SCOPED_TRACE(pszJson);
        CRdapBootstrap bootstrap(ERdapRegistry::Asn);
        QString strError;
        EXPECT_FALSE(bootstrap.Parse(pszJson, &strError));
        EXPECT_EQ(strError, QString("asn.json is not an RDAP bootstrap file"));
    }
    // Entries of the wrong shape are passed over, the rest kept.
    CRdapBootstrap bootstrap(ERdapRegistry::Asn);
    QString strError;
    // Of the four entries, 3 is no array, [["1"]] has no list of URLs and ["2"] offers only ftp.
    // That leaves "5-9", hence a count of 1.
    ASSERT_TRUE(bootstrap.Parse(R"({"services": [3, [["1"]], [["2"], ["ftp://x/"]],
                                                 [["5-9"], ["https://rir.example/"]]]})",
                                &strError));
    EXPECT_EQ(bootstrap.ServiceCount(), 1);
}

TEST(RdapBootstrapTest, ExpiryFollowsTheHttpAnswer) {
    // The current time is an argument of RdapExpiryOf, so a fixed one gives the same seconds on
    // each run.
    const QDateTime now(QDate(2026, 12, 19), QTime(1, 0), QTimeZone::utc());
    // max-age wins over Expires: 60 s, not the 8 hours until 09:00. With a Date, 09:00 less 08:00
    // gives 3600 s; without one, 03:00 less the local 01:00 gives 7200 s. An Expires that is no
    // date, no-cache and a negative max-age make the file stale at once.
    const struct {
        const char* pszCacheControl;
        const char* pszExpires;
        const char* pszDate;
        qint64 nSeconds;
    } CASES[] = {
        {"", "", "", RDAP_BOOTSTRAP_DEFAULT_SECONDS},
        {"public, max-age=3600", "", "", 3600},
        {"max-age=\"60\"", "Sat, 19 Dec 2026 09:00:00 GMT", "", 60},
        // Expires counts from the server's own Date, whatever its clock says.
        {"", "Sat, 19 Dec 2026 09:00:00 GMT", "Sat, 19 Dec 2026 08:00:00 GMT", 3600},
        {"", "Sat, 19 Dec 2026 03:00:00 GMT", "", 7200},
        {"", "0", "", 0},
        {"no-cache", "", "", 0},
        {"max-age=-5", "", "", 0},
    };
    for (const auto& c : CASES) {
        // Both headers go into the trace because several rows share an empty Cache-Control.
        SCOPED_TRACE(c.pszCacheControl + std::string("|") + c.pszExpires);
        EXPECT_EQ(now.secsTo(RdapExpiryOf(c.pszCacheControl, c.pszExpires, c.pszDate, now)),
                  c.nSeconds);
    }
    // Whether a file may be stored at all is a separate question from its expiry, and no-store is
    // found among other directives.
    EXPECT_FALSE(RdapMayStore("private, no-store"));
    EXPECT_TRUE(RdapMayStore("max-age=10"));
}

TEST(RdapBootstrapTest, CacheKeepsFilesPerSourceAndKnowsWhenTheyAreStale) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither folder level exists yet under the temporary directory, so Store has to create them.
    const CRdapBootstrapCache cache(dir.path() + "/wendrel/rdap");
    const QUrl source("https://bootstrap.example/rdap/dns.json");
    const QDateTime fetched(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc());

    EXPECT_FALSE(cache.Load("dns.json", source).bFound);
    CRdapCachedFile file;
    file.data = RdapFixture("dns.json");
    file.fetched = fetched;
    // IsFresh is told the time, so nothing has to wait. Fresh after 60 s and stale after a day
    // both hold only while the default lies above 60 s and is no more than a day.
    file.expires = fetched.addSecs(RDAP_BOOTSTRAP_DEFAULT_SECONDS);
    QString strError;
    ASSERT_TRUE(cache.Store("dns.json", source, file, &strError)) << strError.toStdString();

    const CRdapCachedFile loaded = cache.Load("dns.json", source);
    ASSERT_TRUE(loaded.bFound);
    EXPECT_EQ(loaded.data, file.data);
    EXPECT_EQ(loaded.fetched, fetched);
    EXPECT_TRUE(loaded.IsFresh(fetched.addSecs(60)));
    EXPECT_FALSE(loaded.IsFresh(fetched.addDays(1)));
    // A copy fetched from another source is none of this source's.
    EXPECT_FALSE(cache.Load("dns.json", QUrl("https://other.example/dns.json")).bFound);
    // A torn note is no copy.
    QFile meta(cache.Folder() + "/dns.json.meta");
    // The note keeps the right URL but loses its fetch time, so the refusal cannot come from a
    // source mismatch. The data file stays as it was.
    ASSERT_TRUE(meta.open(QIODevice::WriteOnly | QIODevice::Truncate));
    meta.write("url=" + source.toEncoded() + "\nfetched=");
    meta.close();
    EXPECT_FALSE(cache.Load("dns.json", source).bFound);
}

TEST(RdapBootstrapTest, CacheFolderIsUnderXdgCacheHome) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The environment belongs to the whole process, so the old value is kept and put back for the
    // tests that follow.
    const QByteArray previous = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit());
    // This must stay an EXPECT: an ASSERT would return on failure and skip the restoring below.
    EXPECT_EQ(CRdapBootstrapCache::DefaultFolder(), dir.path() + "/wendrel/rdap");
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing. isEmpty would confuse the two.
    if (previous.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", previous);
}

} // namespace
