// SPDX-License-Identifier: MIT
// DNS Records against real name servers on loopback: dnsmasq with local records and an
// authoritative zone, a server that sets AD or answers SERVFAIL, and one that never answers.
// The handler runs in a test context, so the transcript holds its lines alone.

#include "net/DnsResolver.h"
#include "support/DnsTestServer.h"
#include "support/QStringPrinter.h"
#include "support/TestContext.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

class DnsRecordsTest : public ::testing::Test {
protected:
    void TearDown() override { CDnsResolver::SetTimeoutForTests(2000, 2); }

    // Runs one query to its end and returns its lines.
    QByteArray Run(const QByteArray& host, const QByteArray& type, const QString& strServer,
                   bool bTcp = false) {
        const QueryType& row = QueryTypeOf(EQueryKind::DnsRecords);
        m_pHandler = row.pfnNewHandler(m_context, row);
        QueryRequest request;
        request.baServer = host;
        request.dns.baRecordType = type;
        request.dns.strServer = strServer;
        request.dns.bTcp = bTcp;
        m_context.m_transcript.clear();
        m_pHandler->Start(request);
        EXPECT_TRUE(WaitFor([&] { return !m_context.IsBusy(row); }, 15000));
        return m_context.m_transcript;
    }

    CTestContext m_context;
    std::unique_ptr<CQueryHandler> m_pHandler;
};

TEST_F(DnsRecordsTest, EachTypeInTheWordsOfHostWithItsTtl) {
    CDnsmasqServer server;
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    struct Case {
        const char* pszHost;
        const char* pszType;
        const char* pszLines;
    };
    const Case cases[] = {
        {"example.test", "A", "example.test has address 192.0.2.10 (TTL 300)"},
        {"example.test", "aaaa", "example.test has IPv6 address 2001:db8::10 (TTL 300)"},
        {"example.test", "MX", "example.test mail is handled by 10 mx.example.test. (TTL 300)"},
        {"example.test", "TXT",
         "example.test descriptive text \"v=spf1 -all\" \"second\" (TTL 300)"},
        {"example.test", "CAA", "example.test has CAA record 0 issue \"ca\" (TTL 300)"},
        {"_sip._tcp.example.test", "SRV",
         "_sip._tcp.example.test has SRV record 10 60 5060 sip.example.test. (TTL 300)"},
        {"zone.test", "SOA",
         "zone.test has SOA record ns1.zone.test. hostmaster.zone.test. 2026121901 1200 180 "
         "1209600 600 (TTL 600)"},
        {"zone.test", "NS", "zone.test name server ns1.zone.test. (TTL 600)"},
        {"www.example.test", "CNAME",
         "www.example.test is an alias for web.example.test. (TTL 300)"},
        // The chain step by step, then the records at its end.
        {"www.example.test", "MX",
         "www.example.test is an alias for web.example.test. (TTL 300)\r\n"
         "web.example.test is an alias for example.test. (TTL 300)\r\n"
         "example.test mail is handled by 10 mx.example.test. (TTL 300)"},
        {"mx.example.test", "TXT", "mx.example.test has no TXT record"},
        {"www.example.test", "SRV",
         "www.example.test is an alias for web.example.test. (TTL 300)\r\n"
         "web.example.test is an alias for example.test. (TTL 300)\r\n"
         "example.test has no SRV record"},
    };
    for (const Case& c : cases) {
        const QByteArray lines = Run(c.pszHost, c.pszType, server.Address());
        EXPECT_EQ(lines, QByteArray(c.pszLines) + "\r\nDNSSEC: not validated")
            << c.pszHost << " " << c.pszType;
    }
}

TEST_F(DnsRecordsTest, AnAddressGivesAllItsNames) {
    CDnsmasqServer server;
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    for (const char* pszType : {"", "PTR"}) {
        const QList<QByteArray> lines = Run("192.0.2.10", pszType, server.Address()).split('\n');
        ASSERT_EQ(lines.size(), 3) << pszType;
        QList<QByteArray> names = {lines[0].trimmed(), lines[1].trimmed()};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names[0],
                  "10.2.0.192.in-addr.arpa domain name pointer alias.example.test. (TTL 300)");
        EXPECT_EQ(names[1],
                  "10.2.0.192.in-addr.arpa domain name pointer other.example.test. (TTL 300)");
    }
}

TEST_F(DnsRecordsTest, TheReportHasEveryTypeOnceAndTheChainOnce) {
    CDnsmasqServer server;
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    for (bool bTcp : {false, true}) {
        EXPECT_EQ(Run("www.example.test", "", server.Address(), bTcp),
                  "www.example.test is an alias for web.example.test. (TTL 300)\r\n"
                  "web.example.test is an alias for example.test. (TTL 300)\r\n"
                  "example.test has address 192.0.2.10 (TTL 300)\r\n"
                  "example.test has IPv6 address 2001:db8::10 (TTL 300)\r\n"
                  "example.test mail is handled by 10 mx.example.test. (TTL 300)\r\n"
                  "example.test descriptive text \"v=spf1 -all\" \"second\" (TTL 300)\r\n"
                  "example.test has CAA record 0 issue \"ca\" (TTL 300)\r\n"
                  "DNSSEC: not validated")
            << (bTcp ? "TCP" : "UDP");
    }
    EXPECT_EQ(Run("zone.test", "", server.Address()),
              "zone.test has address 192.0.2.53 (TTL 600)\r\n"
              "zone.test name server ns1.zone.test. (TTL 600)\r\n"
              "zone.test has SOA record ns1.zone.test. hostmaster.zone.test. 2026121901 1200 180 "
              "1209600 600 (TTL 600)\r\n"
              "DNSSEC: not validated");
}

TEST_F(DnsRecordsTest, ErrorsAreNamedAsHostNamesThem) {
    CDnsmasqServer server;
    if (!server.IsReady())
        GTEST_SKIP() << server.Reason().toStdString();
    EXPECT_EQ(Run("nosuch.example.test", "MX", server.Address()),
              "Host nosuch.example.test not found: 3(NXDOMAIN)\r\nDNSSEC: not validated");
    // The report stops at the first answer that says the name is not there.
    EXPECT_EQ(Run("nosuch.example.test", "", server.Address()),
              "Host nosuch.example.test not found: 3(NXDOMAIN)\r\nDNSSEC: not validated");
    EXPECT_EQ(Run("elsewhere.invalid", "A", server.Address()),
              "Host elsewhere.invalid not found: 5(REFUSED)");
    CDnsReplyServer failing(false, 2);
    EXPECT_EQ(Run("example.test", "A", failing.Address()),
              "Host example.test not found: 2(SERVFAIL)");
}

TEST_F(DnsRecordsTest, TheAdBitSaysWhetherTheResolverValidated) {
    for (bool bAuthenticated : {true, false}) {
        CDnsReplyServer server(bAuthenticated, 0);
        EXPECT_EQ(Run("signed.test", "A", server.Address()),
                  QByteArray("signed.test has address 192.0.2.1 (TTL 60)\r\nDNSSEC: ") +
                      (bAuthenticated ? "validated by the resolver" : "not validated"));
    }
}

TEST_F(DnsRecordsTest, ASilentServerTimesOutWithItsAddress) {
    CDnsResolver::SetTimeoutForTests(300, 1);
    CDnsSilentServer server;
    EXPECT_EQ(Run("example.test", "", server.Address()),
              ";; communications error to " + server.Shown() +
                  ": timed out\r\n;; no servers could be reached");
}

TEST_F(DnsRecordsTest, CancelStopsTheQuestionAndSaysSo) {
    CDnsSilentServer server;
    const QueryType& row = QueryTypeOf(EQueryKind::DnsRecords);
    m_pHandler = row.pfnNewHandler(m_context, row);
    QueryRequest request;
    request.baServer = "example.test";
    request.dns.strServer = server.Address();
    m_pHandler->Start(request);
    ASSERT_TRUE(m_context.IsBusy(row));
    EXPECT_TRUE(m_pHandler->HoldsOpenRequest());
    m_pHandler->Cancel();
    EXPECT_FALSE(m_context.IsBusy(row));
    EXPECT_FALSE(m_pHandler->HoldsOpenRequest());
    EXPECT_EQ(m_context.m_transcript, "<*>  DNS Records request cancelled.\r\n\r\n");
    // Nothing more arrives for the cancelled question.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(m_context.m_transcript, "<*>  DNS Records request cancelled.\r\n\r\n");
}

TEST_F(DnsRecordsTest, InputThatCannotBeAskedIsRefusedOrNamed) {
    struct Case {
        const char* pszHost;
        const char* pszType;
        const char* pszServer;
        const char* pszMessage;
        const char* pszLine;
    };
    const Case cases[] = {
        {"", "", "", "You must first select a host name or IP address", ""},
        {"example.test", "ANY", "", "The DNS record type is none of", ""},
        {"example.test", "A", "ns.example.test", "The DNS server is not an IPv4 or IPv6 address",
         ""},
        {"example.test", "A", "127.0.0.1:99999", "The DNS server is not an IPv4 or IPv6 address",
         ""},
        {"a..b.test", "A", "127.0.0.1", nullptr, "a..b.test is not a legal name"},
    };
    for (const Case& c : cases) {
        m_context.m_astrMessages.clear();
        const QByteArray lines = Run(c.pszHost, c.pszType, QString::fromLatin1(c.pszServer));
        if (c.pszMessage != nullptr) {
            ASSERT_EQ(m_context.m_astrMessages.size(), 1u) << c.pszHost;
            EXPECT_TRUE(m_context.m_astrMessages[0].startsWith(QLatin1String(c.pszMessage)))
                << m_context.m_astrMessages[0].toStdString();
        }
        EXPECT_EQ(lines, c.pszLine) << c.pszHost;
    }
}

TEST(DnsServerTest, AddressesWithAndWithoutPorts) {
    struct Case {
        const char* pszText;
        const char* pszCsv; // nullptr: refused
        const char* pszShown;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1:53", "127.0.0.1#53"},
        {"127.0.0.1:5353", "127.0.0.1:5353", "127.0.0.1#5353"},
        {"::1", "[::1]:53", "::1#53"},
        {"[::1]", "[::1]:53", "::1#53"},
        {"[::1]:5353", "[::1]:5353", "::1#5353"},
        {"ns.example.test", nullptr, nullptr},
        {"127.0.0.1:0", nullptr, nullptr},
        {"127.0.0.1:+53", nullptr, nullptr},
        {"[::1]5353", nullptr, nullptr},
        {"::1:5353x", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        QByteArray csv, shown;
        const bool bOk = ParseDnsServer(QString::fromLatin1(c.pszText), &csv, &shown);
        EXPECT_EQ(bOk, c.pszCsv != nullptr) << c.pszText;
        if (bOk && c.pszCsv != nullptr) {
            EXPECT_EQ(csv, c.pszCsv);
            EXPECT_EQ(shown, c.pszShown);
        }
    }
}

} // namespace
