// SPDX-License-Identifier: MIT
// One RDAP exchange over HTTPS against the loopback test server: what it asks, the certificates
// it takes and refuses, redirects, time limits and the size cap.

#include "rdap/RdapFetcher.h"
#include "RdapFixtures.h"
#include "rdap/RdapTrust.h"
#include "support/HttpsServer.h"
#include "support/LoopbackServer.h"
#include "support/SilentListener.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs single exchanges of CRdapFetcher against servers on the loopback address and checks the
// result that comes with Finished. Fetch starts an exchange, waits for that signal and returns the
// result as a value, so a test reads as a row of plain calls. Routes set on a server decide what
// it answers, and its recorded requests show what was really asked, or that nothing was. Tests
// that need their own limits pass in a fetcher, which is then used for several exchanges in turn.
class RdapFetcherTest : public ::testing::Test {
protected:
    // Runs one exchange to its end (or 10 s).
    CRdapFetchResult Fetch(const QUrl& url, CRdapFetcher* pFetcher = nullptr) {
        CRdapFetcher own;
        CRdapFetcher* pUsed = pFetcher != nullptr ? pFetcher : &own;
        // An optional tells "nothing yet" from a result that happens to hold default values.
        std::optional<CRdapFetchResult> result;
        QObject::connect(pUsed, &CRdapFetcher::Finished,
                         [&result](const CRdapFetchResult& r) { result = r; });
        // Start comes after the connection is made, so a result that arrives early is not missed.
        pUsed->Start(url, "application/rdap+json");
        EXPECT_TRUE(WaitFor([&result] { return result.has_value(); }, 10000));
        // The lambda refers to the local result, and a fetcher passed in outlives this call, so
        // the link must be cut. This drops every connection to the fetcher's signals, so a test
        // has to make its own after its last Fetch.
        pUsed->disconnect();
        // After a wait that ran out, the EXPECT above has already failed the test; a default
        // result lets it go on without an exception.
        return result.value_or(CRdapFetchResult());
    }

    static HttpRoute Redirect(const QUrl& to, int nStatus = 302) {
        HttpRoute route;
        route.nStatus = nStatus;
        route.reason = "Found";
        route.AddHeader("Location", to.toEncoded());
        return route;
    }

    // Present before each test body runs. The RdapTrustTest at the end does without it, and there
    // the same server is refused at first.
    CTrustTestCa m_trust;
};

TEST_F(RdapFetcherTest, AsksForRdapAndTakesTheAnswer) {
    CHttpsTestServer server;
    ASSERT_NE(server.Port(), 0);
    HttpRoute route;
    route.body = RdapFixture("autnum.json");
    route.AddHeader("Cache-Control", "max-age=60");
    server.SetRoute("/autnum/64496", route);

    const CRdapFetchResult result = Fetch(server.Url("/autnum/64496"));
    // The checks below would say little about a failed exchange, so the test stops here and prints
    // the reason.
    ASSERT_EQ(result.eOutcome, CRdapFetchResult::Answered) << result.strError.toStdString();
    EXPECT_EQ(result.nStatus, 200);
    EXPECT_EQ(result.body, route.body);
    EXPECT_EQ(result.cacheControl, QByteArray("max-age=60"));
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(server.Requests()[0].startsWith("GET /autnum/64496 HTTP/1.1\r\n"));
    // Header names have no case (Qt 6.8 sends them in lower case).
    EXPECT_TRUE(server.Requests()[0].toLower().contains("\r\naccept: application/rdap+json"));

    // Any status is an answer; what it means is for the caller.
    HttpRoute busy;
    busy.nStatus = 429;
    busy.reason = "Too Many Requests";
    busy.AddHeader("Retry-After", "30");
    server.SetRoute("/busy", busy);
    const CRdapFetchResult refused = Fetch(server.Url("/busy"));
    EXPECT_EQ(refused.eOutcome, CRdapFetchResult::Answered);
    EXPECT_EQ(refused.nStatus, 429);
    EXPECT_EQ(refused.retryAfter, QByteArray("30"));
}

TEST_F(RdapFetcherTest, CertificateNotTrustedOrForAnotherNameIsAnErrorNamingHostAndReason) {
    const struct {
        const char* pszCert;
        const char* pszReason;
    } CASES[] = {
        {"untrusted", "self-signed"},
        {"other-name", "host name did not match"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.pszCert);
        CHttpsTestServer server(CHttpsTestServer::Tls, c.pszCert);
        // The path has a route, so had the certificate been accepted, the fetch would have been
        // answered.
        server.SetRoute("/domain/example.com", HttpRoute());
        const CRdapFetchResult result = Fetch(server.Url("/domain/example.com"));
        EXPECT_EQ(result.eOutcome, CRdapFetchResult::Failed);
        const std::string strError = result.strError.toStdString();
        EXPECT_NE(strError.find("The certificate of 127.0.0.1:" + std::to_string(server.Port()) +
                                " is refused"),
                  std::string::npos)
            << strError;
        // The reason is looked for as a part of the message and in either case, so its exact
        // sentence is not pinned.
        EXPECT_NE(result.strError.indexOf(c.pszReason, 0, Qt::CaseInsensitive), -1) << strError;
        // The exchange must break off before the request is sent, so the server never learns what
        // was asked.
        EXPECT_TRUE(server.RequestPaths().isEmpty());
    }
}

TEST_F(RdapFetcherTest, RedirectsAreFollowedUpToFiveAndNeverToHttp) {
    CHttpsTestServer server;
    CHttpsTestServer plain(CHttpsTestServer::Plain);
    HttpRoute answer;
    answer.body = RdapFixture("ip-network.json");
    server.SetRoute("/end", answer);
    // A chain of five, relative and absolute, with each redirect status.
    const int STATUSES[] = {301, 302, 303, 307, 308};
    // The chain runs /r0 to /r1 by 301, /r1 to /r2 by 302, /r2 to /r3 by 303, /r3 to /r4 by 307
    // and /r4 to /end by 308. The last target is relative and has to be resolved against the URL
    // that sent it.
    for (int i = 0; i < 5; ++i) {
        const QUrl to = i == 4 ? QUrl("/end") : server.Url(QString("/r%1").arg(i + 1));
        server.SetRoute(QByteArray("/r") + QByteArray::number(i), Redirect(to, STATUSES[i]));
    }
    const CRdapFetchResult five = Fetch(server.Url("/r0"));
    ASSERT_EQ(five.eOutcome, CRdapFetchResult::Answered) << five.strError.toStdString();
    EXPECT_EQ(five.body, answer.body);
    // The result carries the URL that answered, not the one first asked.
    EXPECT_EQ(five.url, server.Url("/end"));

    // One more is too many.
    server.SetRoute("/r-1", Redirect(server.Url("/r0")));
    const CRdapFetchResult six = Fetch(server.Url("/r-1"));
    EXPECT_EQ(six.eOutcome, CRdapFetchResult::Failed);
    EXPECT_TRUE(six.strError.contains("redirected more than 5 times"))
        << six.strError.toStdString();
    // The one request for /end is from the first run. From /r-1 the fifth redirect leads to /r4,
    // and the sixth, to /end, is not followed.
    EXPECT_EQ(server.RequestPaths().count("/end"), 1);

    // From https to http: refused, and the http server never asked.
    plain.SetRoute("/end", answer);
    server.SetRoute("/down", Redirect(plain.Url("/end")));
    const CRdapFetchResult down = Fetch(server.Url("/down"));
    EXPECT_EQ(down.eOutcome, CRdapFetchResult::Failed);
    EXPECT_TRUE(down.strError.contains("redirected from https to http"))
        << down.strError.toStdString();
    EXPECT_TRUE(plain.RequestPaths().isEmpty());
    // From http up to https is fine.
    plain.SetRoute("/up", Redirect(server.Url("/end")));
    EXPECT_EQ(Fetch(plain.Url("/up")).body, answer.body);
    // Nor to another scheme.
    server.SetRoute("/file", Redirect(QUrl("file:///etc/passwd")));
    EXPECT_EQ(Fetch(server.Url("/file")).eOutcome, CRdapFetchResult::Failed);
}

TEST_F(RdapFetcherTest, SlowServerIsWaitedForAndSilentOnesTimeOut) {
    CHttpsTestServer server;
    HttpRoute slow;
    slow.body = RdapFixture("domain-registry.json");
    // The answer takes 200 ms and then the pauses between four pieces, about half a second in all
    // and well within the 3000 ms set below.
    slow.nDelayMs = 200;
    slow.nPieces = 4;
    slow.nPieceDelayMs = 100;
    server.SetRoute("/slow", slow);
    HttpRoute silent;
    silent.bNeverAnswer = true;
    server.SetRoute("/silent", silent);

    CRdapFetcher fetcher;
    // The first number limits connecting, the second the whole exchange.
    fetcher.SetTimeLimits(2000, 3000);
    const CRdapFetchResult taken = Fetch(server.Url("/slow"), &fetcher);
    ASSERT_EQ(taken.eOutcome, CRdapFetchResult::Answered) << taken.strError.toStdString();
    EXPECT_EQ(taken.body, slow.body);

    // Connected, asked, never answered: the whole exchange's limit.
    fetcher.SetTimeLimits(2000, 600);
    const CRdapFetchResult unanswered = Fetch(server.Url("/silent"), &fetcher);
    EXPECT_EQ(unanswered.eOutcome, CRdapFetchResult::TimedOut);
    // The opening words tell which of the two limits ran out; compare "Connecting to" further
    // down.
    EXPECT_TRUE(unanswered.strError.startsWith("No whole answer from 127.0.0.1:"))
        << unanswered.strError.toStdString();
    // Too slow for the whole limit, though it keeps sending.
    slow.nPieceDelayMs = 400;
    server.SetRoute("/slow", slow);
    EXPECT_EQ(Fetch(server.Url("/slow"), &fetcher).eOutcome, CRdapFetchResult::TimedOut);

    // A connection never taken up: the limit to connect.
    CSilentListener listener("127.0.0.1");
    ASSERT_NE(listener.Port(), 0);
    // The connect limit is now far below the whole one, so a timeout has to come from connecting.
    fetcher.SetTimeLimits(300, 5000);
    const CRdapFetchResult unconnected = Fetch(
        QUrl(QString("https://127.0.0.1:%1/domain/x.example").arg(listener.Port())), &fetcher);
    EXPECT_EQ(unconnected.eOutcome, CRdapFetchResult::TimedOut);
    EXPECT_TRUE(unconnected.strError.startsWith("Connecting to 127.0.0.1:"))
        << unconnected.strError.toStdString();
}

TEST_F(RdapFetcherTest, AnswerOverTheCapIsRefusedAndCancelEndsQuietly) {
    CHttpsTestServer server;
    HttpRoute big;
    // Three times the cap set below, so the fetcher has to give up on the body.
    big.body = QByteArray(300000, ' ');
    server.SetRoute("/big", big);
    CRdapFetcher fetcher;
    fetcher.SetMaxBytes(100000);
    const CRdapFetchResult result = Fetch(server.Url("/big"), &fetcher);
    EXPECT_EQ(result.eOutcome, CRdapFetchResult::Failed);
    EXPECT_TRUE(result.strError.contains("is larger than 100000 bytes"))
        << result.strError.toStdString();

    HttpRoute silent;
    silent.bNeverAnswer = true;
    server.SetRoute("/silent", silent);
    bool bFinished = false;
    // Connected only now, because Fetch drops all connections when it ends.
    QObject::connect(&fetcher, &CRdapFetcher::Finished, [&bFinished] { bFinished = true; });
    fetcher.Start(server.Url("/silent"), "application/rdap+json");
    // Waiting until the server has the request makes sure that Cancel meets an exchange under way,
    // not one still to connect.
    ASSERT_TRUE(WaitFor([&server] { return server.RequestPaths().contains("/silent"); }));
    fetcher.Cancel();
    EXPECT_FALSE(fetcher.IsRunning());
    // The condition never holds, so this waits out its 100 ms and gives a late Finished the chance
    // to arrive.
    WaitFor([] { return false; }, 100);
    EXPECT_FALSE(bFinished);

    // A refused connection names the host.
    const CRdapFetchResult closed =
        Fetch(QUrl(QString("https://127.0.0.1:%1/x").arg(ClosedLoopbackPort())));
    // A refused connection is a failure at once, not a timeout.
    EXPECT_EQ(closed.eOutcome, CRdapFetchResult::Failed);
    EXPECT_TRUE(closed.strError.startsWith("Cannot reach 127.0.0.1:"))
        << closed.strError.toStdString();
}

TEST(RdapTrustTest, PrivateCaFromAFileIsTrustedBesideTheSystems) {
    CHttpsTestServer server;
    server.SetRoute("/autnum/64496", HttpRoute());
    // Makes a new fetcher for each call, so the fetches before and after the CA is added share
    // nothing but the process's TLS settings. The connection ends with the fetcher, so none has to
    // be cut.
    auto fetch = [&server] {
        CRdapFetcher fetcher;
        std::optional<CRdapFetchResult> result;
        QObject::connect(&fetcher, &CRdapFetcher::Finished,
                         [&result](const CRdapFetchResult& r) { result = r; });
        fetcher.Start(server.Url("/autnum/64496"), "application/rdap+json");
        EXPECT_TRUE(WaitFor([&result] { return result.has_value(); }, 10000));
        return result.value_or(CRdapFetchResult());
    };
    // Without this first refusal, the success further down would not show that the added CA made
    // the difference.
    EXPECT_EQ(fetch().eOutcome, CRdapFetchResult::Failed);

    QString strError;
    // The key file can be read but holds no certificate; the missing file below is refused as
    // well.
    EXPECT_FALSE(TrustCertificatesFrom(TestCertFolder() + "/server.key", &strError));
    EXPECT_TRUE(strError.endsWith("server.key: no PEM certificate")) << strError.toStdString();
    EXPECT_FALSE(TrustCertificatesFrom(TestCertFolder() + "/none.pem", &strError));
    const int nSystem = static_cast<int>(QSslConfiguration::systemCaCertificates().size());
    ASSERT_TRUE(TrustCertificatesFrom(TestCertFolder() + "/test-ca.pem", &strError));
    EXPECT_EQ(fetch().eOutcome, CRdapFetchResult::Answered);
    // Exactly one more than the system's own: the CA is added and replaces none, and the two
    // refused files left nothing behind. The count also needs any trust set by earlier tests to be
    // undone.
    EXPECT_EQ(QSslConfiguration::defaultConfiguration().caCertificates().size(), nSystem + 1);
}

} // namespace
