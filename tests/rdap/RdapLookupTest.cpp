// SPDX-License-Identifier: MIT
// Whole RDAP lookups against the loopback HTTPS server: bootstrap, cache, the registry's answer
// and the registrar's, and how each way of failing ends.

#include "rdap/RdapLookup.h"
#include "RdapFixtures.h"
#include "support/HttpsServer.h"
#include "support/WaitFor.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Takes whole lookups from the query's text to their outcome, with one loopback server standing
// for the bootstrap source, the registries and the registrar. Run classifies the text, starts a
// CRdapLookup with m_options and gathers its signals into one list of prefixed strings, so tests
// can check order as well as wording. SetUp lays out the routes and options of a lookup that
// succeeds; each test then changes some and runs again. Runs within one test share the cache
// folder, so a later one can meet files kept by an earlier one.
struct LookupRun {
    // "H url", "A text", "N line" in the order they came.
    QStringList astrEvents;
    // Empty until Finished comes, and an empty optional equals no outcome, so a lookup that never
    // ends fails the comparison too.
    std::optional<ERdapOutcome> eOutcome;
};

class RdapLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_cacheDir.isValid());
        ASSERT_NE(m_server.Port(), 0);
        // Has to be set before the first Serve, which writes this host and port into the fixtures;
        // their links then lead back to this server.
        m_host = "127.0.0.1:" + QByteArray::number(m_server.Port());
        for (const char* pszFile :
             {"dns.json", "ipv4.json", "ipv6.json", "asn.json", "object-tags.json"})
            Serve(QByteArray("/bootstrap/") + pszFile, pszFile);
        Serve("/example/domain/example.com", "domain-registry.json");
        // The path is in capitals because the link in the registry's answer is written that way.
        Serve("/registrar/domain/EXAMPLE.COM", "domain-registrar.json");
        m_options.bootstrapBase = m_server.Url("/bootstrap/");
        // A folder inside the temporary directory keeps the lookups away from the user's real
        // cache.
        m_options.strCacheFolder = m_cacheDir.path() + "/wendrel/rdap";
    }

    // Serving a path again replaces its answer, which is how tests change a server's behaviour
    // between runs.
    void Serve(const QByteArray& path, const char* pszFixture, int nStatus = 200) {
        HttpRoute route;
        route.nStatus = nStatus;
        route.body = RdapFixture(pszFixture, m_host);
        m_server.SetRoute(path, route);
    }

    LookupRun Run(const char* pszQuery, ERdapTypeHint eHint = ERdapTypeHint::None) {
        LookupRun run;
        CRdapQuery query;
        EXPECT_EQ(ClassifyRdapQuery(pszQuery, eHint, &query), ERdapRefusal::None);
        // Each run gets a new lookup, so only the cache folder, m_options and the server carry
        // over from one to the next.
        CRdapLookup lookup;
        QObject::connect(&lookup, &CRdapLookup::Header, [&run](const QUrl& url) {
            run.astrEvents.append("H " + url.toString(QUrl::FullyEncoded));
        });
        QObject::connect(&lookup, &CRdapLookup::Answer, [&run](const QByteArray& text) {
            run.astrEvents.append("A " + QString::fromUtf8(text));
        });
        QObject::connect(&lookup, &CRdapLookup::Note, [&run](const QByteArray& line) {
            run.astrEvents.append("N " + QString::fromUtf8(line));
        });
        QObject::connect(&lookup, &CRdapLookup::Finished,
                         [&run](ERdapOutcome eOutcome) { run.eOutcome = eOutcome; });
        lookup.Start(query, QString::fromUtf8(pszQuery), m_options);
        EXPECT_TRUE(WaitFor([&run] { return run.eOutcome.has_value(); }, 10000));
        return run;
    }

    QString Url(const char* pszPath) const { return m_server.Url(pszPath).toString(); }
    // Counts over the whole test so far, not just the last run.
    int Requested(const QByteArray& path) const { return m_server.RequestPaths().count(path); }

    CTrustTestCa m_trust;
    QTemporaryDir m_cacheDir;
    CHttpsTestServer m_server;
    QByteArray m_host;
    CRdapLookupOptions m_options;
};

TEST_F(RdapLookupTest, DomainFromTheBootstrapThenTheRegistrarItLinksTo) {
    const LookupRun run = Run("example.com");
    ASSERT_EQ(run.eOutcome, ERdapOutcome::Found) << run.astrEvents.join('\n').toStdString();
    // Header and answer from the registry, then header and answer from the registrar. The size is
    // asserted because the lines below index into the list.
    ASSERT_EQ(run.astrEvents.size(), 4) << run.astrEvents.join('\n').toStdString();
    EXPECT_EQ(run.astrEvents[0], "H " + Url("/example/domain/example.com"));
    EXPECT_TRUE(run.astrEvents[1].startsWith("A Object Class: domain\r\nHandle: 2336799"));
    EXPECT_TRUE(run.astrEvents[1].contains("\r\nRegistrar IANA ID: 376\r\n"));
    EXPECT_EQ(run.astrEvents[2], "H " + Url("/registrar/domain/EXAMPLE.COM"));
    EXPECT_TRUE(run.astrEvents[3].contains("\r\nRegistrant Name: REDACTED\r\n"));
    // One request each for the bootstrap file, the registry and the registrar.
    ASSERT_EQ(m_server.Requests().size(), 3);
    EXPECT_TRUE(m_server.Requests()[0].startsWith("GET /bootstrap/dns.json "));

    // The bootstrap file is now cached; and the registrar is not asked when told not to.
    m_options.bFollowRelated = false;
    // This name goes to the same service as example.com but has no route there, so the registry
    // itself reports no record. The bootstrap count staying at 1 shows that the cached file was
    // used.
    const LookupRun registryOnly = Run("www.example.com");
    EXPECT_EQ(Requested("/bootstrap/dns.json"), 1);
    EXPECT_EQ(registryOnly.eOutcome, ERdapOutcome::NotFound);
    EXPECT_EQ(registryOnly.astrEvents.last(),
              "N No RDAP record for www.example.com at " + QString::fromLatin1(m_host));

    // --json: each answer's JSON on a line of its own.
    m_options.bFollowRelated = true;
    m_options.bJson = true;
    const LookupRun json = Run("example.com");
    ASSERT_EQ(json.astrEvents.size(), 4);
    // The answers stand at 1 and 3, after their headers at 0 and 2. A single newline in each means
    // the JSON has none inside.
    for (int i : {1, 3}) {
        EXPECT_TRUE(json.astrEvents[i].startsWith("A {"));
        EXPECT_TRUE(json.astrEvents[i].endsWith("}\r\n"));
        EXPECT_EQ(json.astrEvents[i].count('\n'), 1);
    }
}

TEST_F(RdapLookupTest, EachKindOfQueryGoesToItsServiceAndPath) {
    // In the entity row '/' has to become %2F and '?' %3F; left as they are, one would split the
    // path and the other begin a query string.
    const struct {
        const char* pszQuery;
        ERdapTypeHint eHint;
        const char* pszPath;
    } CASES[] = {
        {"192.0.2.0/24", ERdapTypeHint::None, "/rir-b/ip/192.0.2.0/24"},
        {"2001:db8::1", ERdapTypeHint::None, "/rir-a/ip/2001:db8::1"},
        {"AS64500", ERdapTypeHint::None, "/rir-b/autnum/64500"},
        {"ns1.example.com", ERdapTypeHint::Nameserver, "/example/nameserver/ns1.example.com"},
        {"A/B?C-EXTEST", ERdapTypeHint::Entity, "/rir-a/entity/A%2FB%3FC-EXTEST"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.pszQuery);
        // One fixture serves for all rows: the test is about where the request goes, and the
        // answer need not match the kind of object asked for.
        Serve(c.pszPath, "autnum.json");
        const LookupRun run = Run(c.pszQuery, c.eHint);
        EXPECT_EQ(run.eOutcome, ERdapOutcome::Found) << run.astrEvents.join('\n').toStdString();
        // The bootstrap request, where one is needed, comes first, so the last path is the one
        // built from the query.
        EXPECT_EQ(m_server.RequestPaths().last(), QByteArray(c.pszPath));
    }
    // A server given skips the bootstrap.
    m_options.server = m_server.Url("/direct/");
    Serve("/direct/domain/example.zz", "domain-registry.json");
    // Marks where the next run's requests begin. The bootstrap file names no service for
    // example.zz, so Found can only come from the server given.
    const qsizetype nBefore = m_server.RequestPaths().size();
    EXPECT_EQ(Run("example.zz").eOutcome, ERdapOutcome::Found);
    EXPECT_EQ(m_server.RequestPaths().mid(nBefore).first(),
              QByteArray("/direct/domain/example.zz"));
}

TEST_F(RdapLookupTest, StaleBootstrapIsUsedWhenTheFetchFailsAndSaysSo) {
    const QUrl source = m_server.Url("/bootstrap/dns.json");
    // Uses the lookup's own folder and source URL, because a copy stored under another source
    // would not be found.
    const CRdapBootstrapCache cache(m_options.strCacheFolder);
    CRdapCachedFile stale;
    stale.data = RdapFixture("dns.json", m_host);
    stale.fetched = QDateTime(QDate(2026, 1, 2), QTime(3, 4), QTimeZone::utc());
    // The copy ran out on 2026-01-03 at 03:04 UTC, so the lookup has to try a fetch before falling
    // back on it.
    stale.expires = stale.fetched.addDays(1);
    QString strError;
    ASSERT_TRUE(cache.Store("dns.json", source, stale, &strError));

    Serve("/bootstrap/dns.json", "error-500.json", 500);
    // Without the registrar, the events are the registry's alone.
    m_options.bFollowRelated = false;
    const LookupRun run = Run("example.com");
    EXPECT_EQ(run.eOutcome, ERdapOutcome::Found);
    // Guards the indexing below. The note about the old copy stands after the header, not before
    // it.
    ASSERT_GE(run.astrEvents.size(), 2);
    EXPECT_EQ(run.astrEvents[0], "H " + Url("/example/domain/example.com"));
    EXPECT_EQ(run.astrEvents[1],
              "N The RDAP bootstrap file dns.json could not be fetched (" +
                  QString::fromLatin1(m_host) +
                  " answered HTTP 500); using the copy of 2026-01-02 03:04 UTC, which is out of "
                  "date");

    // Served again: fetched anew, kept with the expiry its answer gives.
    HttpRoute fresh;
    fresh.body = RdapFixture("dns.json", m_host);
    fresh.AddHeader("Cache-Control", "max-age=7200");
    m_server.SetRoute("/bootstrap/dns.json", fresh);
    EXPECT_EQ(Run("example.com").eOutcome, ERdapOutcome::Found);
    const CRdapCachedFile kept = cache.Load("dns.json", source);
    // With max-age=7200 the copy must be fresh 7000 s from now and stale 7300 s from now. The
    // first check leaves 200 s for the time that has passed since the fetch.
    EXPECT_TRUE(kept.IsFresh(QDateTime::currentDateTimeUtc().addSecs(7000)));
    EXPECT_FALSE(kept.IsFresh(QDateTime::currentDateTimeUtc().addSecs(7300)));
    // The failed fetch and the good one; reading the cache directly asks nothing of the server.
    EXPECT_EQ(Requested("/bootstrap/dns.json"), 2);

    // No copy at all and no file: the lookup fails at the bootstrap, which the header names.
    Serve("/bootstrap/asn.json", "malformed.json");
    const LookupRun none = Run("AS64496");
    EXPECT_EQ(none.eOutcome, ERdapOutcome::Failed);
    // Comparing the whole list also shows that no registry was contacted and no answer given.
    EXPECT_EQ(none.astrEvents,
              QStringList({"H " + Url("/bootstrap/asn.json"),
                           "N The RDAP bootstrap file asn.json could not be fetched: asn.json is "
                           "not an RDAP bootstrap file"}));
}

TEST_F(RdapLookupTest, NoServiceErrorsAndBadAnswersEndTheLookupWithALine) {
    const LookupRun none = Run("example.zz");
    EXPECT_EQ(none.eOutcome, ERdapOutcome::NoService);
    // With no registry to name, the header gives the bootstrap file that was searched.
    EXPECT_EQ(none.astrEvents, QStringList({"H " + Url("/bootstrap/dns.json"),
                                            "N No RDAP service for example.zz in dns.json"}));

    // From here on a server is given, so the runs below do not depend on the bootstrap.
    m_options.server = m_server.Url("/s/");
    // The first and third rows send the same body. With 500 its words are shown, down to the last
    // description; with 404 the line about the missing record is the last, so the body adds
    // nothing after it.
    const struct {
        const char* pszFixture;
        int nStatus;
        ERdapOutcome eOutcome;
        const char* pszLastLine;
    } CASES[] = {
        {"error-500.json", 500, ERdapOutcome::Failed, "N Description: Try again later."},
        {"malformed.json", 200, ERdapOutcome::Failed, "; not shown"},
        {"error-500.json", 404, ERdapOutcome::NotFound, "N No RDAP record for example.com at "},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.pszFixture);
        Serve("/s/domain/example.com", c.pszFixture, c.nStatus);
        const LookupRun run = Run("example.com");
        EXPECT_EQ(run.eOutcome, c.eOutcome);
        EXPECT_TRUE(run.astrEvents.last().contains(c.pszLastLine))
            << run.astrEvents.last().toStdString();
        // A body that is refused must never come out as an answer, whatever notes explain it.
        for (const QString& strEvent : run.astrEvents)
            EXPECT_FALSE(strEvent.startsWith("A ")) << strEvent.toStdString();
    }
    HttpRoute deep;
    // The brackets are balanced, so this is valid JSON and depth is the only ground for refusal:
    // 70 arrays inside the object pass the limit of 64.
    deep.body =
        R"({"objectClassName": "domain", "x": )" + QByteArray(70, '[') + QByteArray(70, ']') + "}";
    m_server.SetRoute("/s/domain/example.com", deep);
    EXPECT_TRUE(Run("example.com").astrEvents.last().contains("nests deeper than 64 levels"));

    HttpRoute silent;
    silent.bNeverAnswer = true;
    m_server.SetRoute("/s/domain/example.com", silent);
    // Far below the 10 s that Run waits, so the lookup's own limit ends the exchange.
    m_options.nTotalMs = 400;
    EXPECT_EQ(Run("example.com").eOutcome, ERdapOutcome::TimedOut);
}

TEST_F(RdapLookupTest, RegistrarLinkIsFollowedOnceAndNeverDownToHttp) {
    // A real server listens at the http address, so a request sent there by mistake would be
    // recorded.
    CHttpsTestServer plain(CHttpsTestServer::Plain);
    QByteArray registry = RdapFixture("domain-registry.json", m_host);
    // Only the scheme and port of the registrar link change; the rest of the registry's answer
    // stays valid, so the outcome is still Found.
    registry.replace("https://" + m_host + "/registrar/",
                     "http://127.0.0.1:" + QByteArray::number(plain.Port()) + "/registrar/");
    HttpRoute route;
    route.body = registry;
    m_server.SetRoute("/example/domain/example.com", route);
    const LookupRun run = Run("example.com");
    EXPECT_EQ(run.eOutcome, ERdapOutcome::Found);
    EXPECT_TRUE(run.astrEvents.last().startsWith("N The registrar's RDAP link is not https; not "
                                                 "followed: http://127.0.0.1:"));
    EXPECT_TRUE(plain.RequestPaths().isEmpty());

    // A registrar that links on to another is not followed again.
    Serve("/example/domain/example.com", "domain-registry.json");
    HttpRoute onward;
    // The registrar answers with a registry's body whose link leads to /third/. That link is https
    // on the same server, so nothing but the limit of one step keeps it from being followed.
    onward.body = RdapFixture("domain-registry.json", m_host).replace("/registrar/", "/third/");
    m_server.SetRoute("/registrar/domain/EXAMPLE.COM", onward);
    const LookupRun twice = Run("example.com");
    EXPECT_EQ(twice.eOutcome, ERdapOutcome::Found);
    // Two headers and two answers, with no note about the link left alone.
    EXPECT_EQ(twice.astrEvents.size(), 4);
    EXPECT_EQ(Requested("/third/domain/EXAMPLE.COM"), 0);

    // The registrar's failure does not undo the registry's answer.
    Serve("/registrar/domain/EXAMPLE.COM", "error-500.json", 503);
    const LookupRun failed = Run("example.com");
    EXPECT_EQ(failed.eOutcome, ERdapOutcome::Found);
    // The registrar's error is still reported, after the registry's answer.
    EXPECT_EQ(failed.astrEvents.last(), "N Description: Try again later.");
}

} // namespace
