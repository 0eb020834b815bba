// SPDX-License-Identifier: MIT
// The query engine through a front end of its own: requests handed over as values, the busy
// state by row, errors as kinds, Cancel Action; against servers on loopback.

#include "query/WhoisReferral.h"
#include "support/LoopbackServer.h"
#include "support/TestHost.h"
#include "support/WaitFor.h"
#include "support/WsTestSeam.h"

#include <gtest/gtest.h>

namespace {

QueryRequest Request(const QByteArray& query, const QByteArray& server) {
    QueryRequest request;
    request.baQuery = query;
    request.baServer = server;
    return request;
}

class QueryEngineTest : public ::testing::Test {
protected:
    void SetUp() override { wstest::Reset(); }
    void TearDown() override { wstest::Reset(); }

    bool WaitIdle() {
        return WaitFor([this] { return !m_host.m_engine.IsAnyQueryBusy(); });
    }

    CTestHost m_host;
};

TEST_F(QueryEngineTest, ARequestRunsToItsEndAndSaysSo) {
    CLoopbackServer server({"Login: alice\r\n"});
    wstest::MapService("finger", server.Port());
    const QueryType& finger = QueryTypeOf(EQueryKind::Finger);
    m_host.m_engine.Start(finger, Request("alice", "127.0.0.1"));
    EXPECT_TRUE(m_host.m_engine.IsBusy(finger));
    EXPECT_FALSE(m_host.m_engine.CanStart(QueryTypeOf(EQueryKind::Whois)));
    EXPECT_TRUE(m_host.m_engine.CanStart(QueryTypeOf(EQueryKind::DnsLookup)));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(server.Received(), QByteArray("alice\r\n"));
    EXPECT_TRUE(
        m_host.m_baTranscript.startsWith("\r\n\r\n<*>  Attempting FINGER to alice@127.0.0.1, "));
    EXPECT_TRUE(m_host.m_baTranscript.endsWith("\r\n\r\nLogin: alice\r\n"));
    EXPECT_TRUE(m_host.m_errors.empty());
    EXPECT_FALSE(m_host.m_engine.HoldsOpenRequest(finger));
    // Begun and ended.
    EXPECT_EQ(m_host.m_nStateChanges, 2);
    EXPECT_EQ(m_host.m_engine.LastRequest(finger).baServer, QByteArray("127.0.0.1"));
}

TEST_F(QueryEngineTest, RefusedInputComesBackAsItsKindAndNothingRuns) {
    const struct {
        EQueryKind eKind;
        QueryRequest request;
        const char* pszText;
    } cases[] = {
        {EQueryKind::Finger, Request("alice", ""), "You must enter a host name or IP address"},
        {EQueryKind::Whois, Request("", "127.0.0.1"), "You must provide text for the Whois query"},
        {EQueryKind::Ph, Request("smith", "127.0.0.1\n"),
         "Server address contains a line break or NUL character"},
        {EQueryKind::DnsLookup, Request("", ""), "You must first select a host name or IP address"},
        {EQueryKind::Ping, Request("", QByteArray(120, 'h')),
         "Host name or IP address is too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QueryTypeOf(c.eKind).pszCliName);
        m_host.m_errors.clear();
        m_host.m_engine.Start(QueryTypeOf(c.eKind), c.request);
        ASSERT_EQ(m_host.m_errors.size(), 1u);
        EXPECT_EQ(m_host.m_errors[0].eKind, EQueryError::Refused);
        EXPECT_EQ(m_host.m_errors[0].strText, QString::fromLatin1(c.pszText));
        EXPECT_FALSE(m_host.m_engine.IsAnyQueryBusy());
    }
    EXPECT_TRUE(m_host.m_baTranscript.isEmpty());
    EXPECT_EQ(m_host.m_nStateChanges, 0);
}

TEST_F(QueryEngineTest, FailuresAreKindsAndCancelStopsTheSocketQueryFirst) {
    // A server name that does not resolve fails the connection.
    wstest::MapHost("nowhere.test", nullptr);
    m_host.m_engine.Start(QueryTypeOf(EQueryKind::Ph), Request("smith", "nowhere.test"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(m_host.m_errors.size(), 1u);
    EXPECT_EQ(m_host.m_errors[0].eKind, EQueryError::ConnectFailed);
    EXPECT_EQ(m_host.m_errors[0].strText,
              QStringLiteral("Stream connect attempt failed - Check Server Address"));

    // A lookup without an answer is told by the transcript alone.
    m_host.m_errors.clear();
    m_host.m_engine.Start(QueryTypeOf(EQueryKind::DnsLookup), Request("", "nowhere.test"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(m_host.m_errors.size(), 1u);
    EXPECT_EQ(m_host.m_errors[0].eKind, EQueryError::NoAnswer);
    EXPECT_TRUE(m_host.m_baTranscript.endsWith("DNS lookup failure."));

    // A Whois that gets no answer runs beside a held lookup; Cancel Action stops the Whois
    // first, then the lookup.
    CLoopbackServer silent({"", true, 0, false, true});
    wstest::MapPort(WHOIS_PORT, silent.Port());
    wstest::MapHost("held.test", "10.0.0.5");
    wstest::HoldLookups(true);
    const QueryType& whois = QueryTypeOf(EQueryKind::Whois);
    const QueryType& dns = QueryTypeOf(EQueryKind::DnsLookup);
    m_host.m_engine.Start(whois, Request("example.com", "127.0.0.1"));
    m_host.m_engine.Start(dns, Request("", "held.test"));
    ASSERT_TRUE(m_host.m_engine.IsBusy(whois) && m_host.m_engine.IsBusy(dns));
    m_host.m_engine.Cancel();
    EXPECT_FALSE(m_host.m_engine.IsBusy(whois));
    EXPECT_FALSE(m_host.m_engine.HoldsOpenRequest(whois));
    EXPECT_TRUE(m_host.m_engine.IsBusy(dns));
    EXPECT_TRUE(m_host.m_baTranscript.endsWith(whois.pszCancelLine));
    m_host.m_engine.Cancel();
    EXPECT_FALSE(m_host.m_engine.IsAnyQueryBusy());
    EXPECT_TRUE(m_host.m_baTranscript.endsWith(dns.pszCancelLine));
    wstest::HoldLookups(false);
}

} // namespace
