// SPDX-License-Identifier: MIT
// Whois referrals: which reply lines name a server and which do not, and the chain of requests
// they start (servers on several loopback addresses, one port): the usual header for each hop,
// at most four servers, never one twice, the preference, Cancel Action, a failed hop, a reply
// that names this machine's other services.

#include "query/WhoisReferral.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"
#include "support/WaitFor.h"

#include <memory>

namespace {

TEST(WhoisReferralLineTest, LinesThatNameAServerAndLinesThatDoNot) {
    struct Case {
        const char* pszLine;
        const char* pszHost; // nullptr: no referral
        int nPort;
    };
    const Case cases[] = {
        {"refer:        whois.verisign-grs.com", "whois.verisign-grs.com", 43},
        {"whois:        whois.nic.example", "whois.nic.example", 43},
        {"   Registrar WHOIS Server: whois.markmonitor.com", "whois.markmonitor.com", 43},
        {"REGISTRAR WHOIS SERVER: Whois.Example.Net", "Whois.Example.Net", 43},
        {"ReferralServer:  whois://whois.ripe.net", "whois.ripe.net", 43},
        {"ReferralServer: whois://whois.apnic.net:4343/", "whois.apnic.net", 4343},
        {"ReferralServer: whois://[2001:db8::43]:4343", "2001:db8::43", 4343},
        {"refer: 192.0.2.43", "192.0.2.43", 43},
        {"refer: [2001:db8::43]", "2001:db8::43", 43},
        {"whois: whois.nic.example.", "whois.nic.example", 43},
        {"refer: 1e100.example", "1e100.example", 43},
        // Only ReferralServer names a port; any other key's port is left out and 43 asked.
        {"refer: whois.example.net:4343", "whois.example.net", 43},
        {"whois: whois://127.0.0.1:22", "127.0.0.1", 43},
        {"Registrar WHOIS Server: whois://[::1]:25/", "::1", 43},
        // Not followed: numbers the resolver would read as an address, in any old form.
        {"refer: 2130706497", nullptr, 0},
        {"refer: 0x7f000041", nullptr, 0},
        {"whois: 127.000.000.064", nullptr, 0},
        {"whois: 0177.0.0.1", nullptr, 0},
        {"refer: 127.1", nullptr, 0},
        {"refer: 0x7f.0.0.1", nullptr, 0},
        {"ReferralServer: whois://2130706497:4343", nullptr, 0},
        {"refer: 127.0.0.256", nullptr, 0},
        {"refer: 2001:db8::43", nullptr, 0}, // IPv6 only in brackets
        // Ports of anything but digits.
        {"ReferralServer: whois://whois.example.net:+4343", nullptr, 0},
        {"ReferralServer: whois://whois.example.net:-1", nullptr, 0},
        {"ReferralServer: whois://whois.example.net:0x2b", nullptr, 0},
        {"ReferralServer: whois://whois.example.net:", nullptr, 0},
        {"refer: whois.example.net:+22", nullptr, 0},
        // Not followed: other schemes, text that is not a host, empty values, ports out of
        // range, and lines that only look alike.
        {"ReferralServer:  rwhois://rwhois.example.net:4321", nullptr, 0},
        {"ReferralServer:  whois.example.net", nullptr, 0},
        {"refer: under_score.example", nullptr, 0},
        {"refer: whois..example.net", nullptr, 0},
        {"refer: whois-.example.net", nullptr, 0},
        {"ReferralServer: whois://user@whois.example.net", nullptr, 0},
        {"refer: http://whois.example.net", nullptr, 0},
        {"Registrar WHOIS Server:", nullptr, 0},
        {"refer: two words", nullptr, 0},
        {"refer: host;rm -rf", nullptr, 0},
        {"refer: -option", nullptr, 0},
        {"ReferralServer: whois://whois.example.net:0", nullptr, 0},
        {"ReferralServer: whois://whois.example.net:65536", nullptr, 0},
        {"ReferralServer: whois://[not-an-address]:43", nullptr, 0},
        {"% refer: whois.example.net", nullptr, 0},
        {"referral: whois.example.net", nullptr, 0},
        {"Registrar URL: http://www.example.com", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszLine);
        WhoisServer server;
        const bool bFound = FindWhoisReferral(c.pszLine, &server);
        EXPECT_EQ(bFound, c.pszHost != nullptr);
        // The quick look never passes over a line that names a server.
        if (bFound) {
            EXPECT_TRUE(MayNameWhoisServer(c.pszLine, qstrlen(c.pszLine)));
        }
        if (bFound && c.pszHost != nullptr) {
            EXPECT_EQ(server.host, QByteArray(c.pszHost));
            EXPECT_EQ(server.nPort, c.nPort);
        }
    }
    // A server is the same whatever its case, and an IPv6 address with or without brackets.
    EXPECT_EQ(WhoisServerKey("WHOIS.Example.NET", 43), WhoisServerKey("whois.example.net", 43));
    EXPECT_EQ(WhoisServerKey("[2001:DB8::43]", 43), WhoisServerKey("2001:db8::43", 43));
    EXPECT_NE(WhoisServerKey("whois.example.net", 43), WhoisServerKey("whois.example.net", 4343));
}

// Servers on 127.0.0.N, all on the port of the first; the Whois port goes there.
class WhoisChainTest : public FrameTest {
protected:
    CLoopbackServer& Server(int n, const QByteArray& reply, bool bAcceptOnly = false) {
        CLoopbackServer::Script script;
        script.reply = reply;
        script.acceptOnly = bAcceptOnly;
        m_astrAddresses.push_back("127.0.0." + std::to_string(n));
        script.address = m_astrAddresses.back().c_str();
        script.fixedPort = m_nPort;
        m_servers.push_back(std::make_unique<CLoopbackServer>(script));
        if (m_nPort == 0) {
            m_nPort = m_servers.back()->Port();
            wstest::MapPort(WHOIS_PORT, m_nPort);
        }
        EXPECT_NE(m_servers.back()->Port(), 0);
        return *m_servers.back();
    }
    void Ask(const char* pszServer) {
        m_pFrame->OnClearWindow();
        m_recorder.m_boxes.clear();
        Type(IDC_QUERY, QStringLiteral("example"));
        Type(IDC_WHOIS_SERVER, QString::fromLatin1(pszServer));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Whois));
    }
    bool WaitIdle() {
        return WaitFor([this] { return !m_pFrame->Engine().IsSocketBusy(); });
    }
    QList<QByteArray> Headers() const {
        QList<QByteArray> headers;
        for (const QByteArray& line : Output().split('\n')) {
            if (line.startsWith("<*>  Attempting "))
                headers.append(line.mid(16, line.indexOf(", ") - 16));
        }
        return headers;
    }

    int m_nPort = 0;
    std::list<std::string> m_astrAddresses;
    std::vector<std::unique_ptr<CLoopbackServer>> m_servers;
};

QByteArray Hdr(const char* pszServer) {
    return QByteArray("WHOIS (Query=example) on server ") + pszServer;
}

TEST_F(WhoisChainTest, EachReferralIsAskedInTurnUpToFourServers) {
    CLoopbackServer& a = Server(2, "domain: EXAMPLE\r\nrefer: 127.0.0.3\r\n");
    CLoopbackServer& b = Server(3, "   Registrar WHOIS Server: 127.0.0.4\r\n");
    CLoopbackServer& c =
        Server(4, "ReferralServer: whois://127.0.0.5:" + QByteArray::number(m_nPort) + "\r\n");
    CLoopbackServer& d = Server(5, "whois: 127.0.0.6\r\nlast line without end");
    CLoopbackServer& e = Server(6, "the fifth is never asked\r\n");
    Ask("127.0.0.2");
    ASSERT_TRUE(WaitIdle());
    const QByteArray port = QByteArray::number(m_nPort);
    EXPECT_EQ(Headers(), (QList<QByteArray>{Hdr("127.0.0.2"), Hdr("127.0.0.3"), Hdr("127.0.0.4"),
                                            Hdr("127.0.0.5:" + port)}))
        << Output().toStdString();
    for (CLoopbackServer* pServer : {&a, &b, &c, &d}) {
        EXPECT_TRUE(WaitFor([&] { return pServer->ClientClosed(); }));
        EXPECT_EQ(pServer->Received(), QByteArray("example\r\n"));
    }
    EXPECT_EQ(e.Connections(), 0);
    // Each reply follows its own header; the unfinished last line is kept.
    EXPECT_TRUE(Output().contains("\r\n\r\ndomain: EXAMPLE\r\nrefer: 127.0.0.3\r\n\r\n\r\n<*>  "));
    EXPECT_TRUE(Output().endsWith("\r\n\r\nwhois: 127.0.0.6\r\nlast line without end\r\n"));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    EXPECT_TRUE(Enabled(ID_WHOIS));
}

TEST_F(WhoisChainTest, AServerIsNeverAskedTwiceAndThePreferenceTurnsItOff) {
    CLoopbackServer& a = Server(2, "refer: 127.0.0.3\r\n");
    CLoopbackServer& b = Server(3, "refer: 127.0.0.2\r\n");
    Ask("127.0.0.2");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Headers(), (QList<QByteArray>{Hdr("127.0.0.2"), Hdr("127.0.0.3")}));
    EXPECT_EQ(a.Connections(), 1);
    EXPECT_EQ(b.Connections(), 1);

    m_pFrame->m_bFollowWhoisReferrals = FALSE;
    Ask("127.0.0.2");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Headers(), (QList<QByteArray>{Hdr("127.0.0.2")}));
    EXPECT_EQ(b.Connections(), 1);

    m_pFrame->m_bFollowWhoisReferrals = TRUE;
    Server(4, "ReferralServer: rwhois://127.0.0.3:4321\r\n");
    Ask("127.0.0.4");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Headers(), (QList<QByteArray>{Hdr("127.0.0.4")}));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

// A hostile reply names the user's own machine in forms the resolver reads as 127.0.0.3, or the
// port of another service there: no hidden address is asked, and a named server is asked on the
// Whois port only, its header naming it as it is connected.
TEST_F(WhoisChainTest, AReplyCannotSendTheQueryToAHiddenAddressOrAnotherService) {
    CLoopbackServer::Script probeScript;
    probeScript.reply = "SSH-2.0-probe\r\n";
    probeScript.address = "127.0.0.4";
    CLoopbackServer probe(probeScript); // some other service, on a port of its own
    ASSERT_NE(probe.Port(), 0);
    const QByteArray otherPort = QByteArray::number(probe.Port());
    Server(2, "refer: 2130706435\r\n"
              "whois: 0x7f000003\r\n"
              "refer: 127.000.000.003\r\n"
              "ReferralServer: whois://0177.0.0.3:" +
                  otherPort + "\r\n");
    CLoopbackServer& hidden = Server(3, "never\r\n");
    CLoopbackServer& named = Server(4, "the Whois server of 127.0.0.4\r\n");
    Server(5, "Registrar WHOIS Server: whois://127.0.0.4:" + otherPort + "\r\n");
    Ask("127.0.0.2");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Headers(), (QList<QByteArray>{Hdr("127.0.0.2")})) << Output().toStdString();
    EXPECT_EQ(hidden.Connections(), 0);

    Ask("127.0.0.5");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Headers(), (QList<QByteArray>{Hdr("127.0.0.5"), Hdr("127.0.0.4")}))
        << Output().toStdString();
    EXPECT_EQ(probe.Connections(), 0);
    EXPECT_TRUE(WaitFor([&] { return named.ClientClosed(); }));
    EXPECT_EQ(named.Received(), QByteArray("example\r\n"));
    EXPECT_TRUE(Output().endsWith("\r\n\r\nthe Whois server of 127.0.0.4\r\n"));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(WhoisChainTest, CancelStopsTheChainAndAFailedHopEndsIt) {
    Server(2, "refer: 127.0.0.3\r\n");
    CLoopbackServer& silent = Server(3, "", true);
    CLoopbackServer& after = Server(4, "never\r\n");
    Ask("127.0.0.2");
    ASSERT_TRUE(WaitFor([&] { return silent.Connections() == 1; }));
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_FALSE(m_pFrame->Engine().IsSocketBusy());
    EXPECT_TRUE(Output().endsWith("\r\n\r\n<*>  Whois query cancelled.\r\n\r\n"));
    EXPECT_EQ(Headers().size(), 2);
    EXPECT_EQ(after.Connections(), 0);

    // Nothing listens on 127.0.0.9: the hop fails as any Whois request does.
    Server(5, "refer: 127.0.0.9\r\n");
    Ask("127.0.0.5");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Headers(), (QList<QByteArray>{Hdr("127.0.0.5"), Hdr("127.0.0.9")}));
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_recorder.m_boxes[0].strText,
              QStringLiteral("WinSock error 10061: Connection refused\n"));
    EXPECT_TRUE(Enabled(ID_WHOIS));
}

} // namespace
