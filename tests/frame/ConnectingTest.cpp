// SPDX-License-Identifier: MIT
// Finger, Whois and Ph connect without holding up the window: IPv6 servers, a resolver that
// answers late (the window keeps running and Cancel Action stops the request), a server that
// never answers (Cancel Action, and the time-out through the WinSock error report).

#include "query/WhoisReferral.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"
#include "support/SilentListener.h"
#include "support/WaitFor.h"

#include <QTimer>

namespace {

// Runs socket queries against servers on this machine and checks that the window stays usable
// while a connection is being made. The tests map names, services and ports to a loopback or
// silent server before they start a query, since the query uses these when it connects. They then
// let the event loop run until the engine's socket is free and compare the transcript, the
// recorded message boxes and what the server received.
class ConnectingTest : public FrameTest {
protected:
    // Runs the event loop until no socket query is left. False means that the wait ran out, so
    // callers assert on it before reading results.
    bool WaitIdle() {
        return WaitFor([this] { return !m_pFrame->Engine().IsSocketBusy(); });
    }
};

TEST_F(ConnectingTest, FingerReachesAnIpv6ServerByLiteralAndByName) {
    std::string strReason;
    // Skips, not fails, on a machine without an IPv6 loopback address.
    if (!HasIpv6Loopback(&strReason))
        GTEST_SKIP() << strReason;
    CLoopbackServer::Script script;
    script.reply = "Login: alice\r\n";
    script.address = "::1";
    CLoopbackServer server(script);
    ASSERT_NE(server.Port(), 0);
    wstest::MapService("finger", server.Port());
    wstest::MapHostAddresses("six.test", {"::1"});
    // Index of the server's connection for this round. Each host makes exactly one, so "[::1]",
    // the second, is read at index 1.
    int nConnection = 0;
    for (const char* pszHost : {"::1", "[::1]", "six.test"}) {
        SCOPED_TRACE(pszHost);
        // Empties the transcript so that the startsWith check below sees this request's header and
        // not the last one's.
        m_pFrame->OnClearWindow();
        Type(IDC_QUERY, QStringLiteral("alice"));
        Type(IDC_FINGER_SERVER, QString::fromLatin1(pszHost));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
        ASSERT_TRUE(WaitIdle());
        // The engine can be idle before the server has noticed the close, so the received bytes
        // are read only after that.
        ASSERT_TRUE(WaitFor([&] { return server.ClientClosed(nConnection); }));
        EXPECT_EQ(server.Received(nConnection), QByteArray("alice\r\n"));
        ++nConnection;
        // The header keeps the server as typed.
        EXPECT_TRUE(Output().startsWith(QByteArray("\r\n\r\n<*>  Attempting FINGER to alice@") +
                                        pszHost + ", "))
            << Output().toStdString();
        EXPECT_TRUE(Output().endsWith("\r\n\r\nLogin: alice\r\n")) << Output().toStdString();
    }
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(ConnectingTest, WhileTheResolverIsSlowTheWindowRunsAndCancelStopsTheRequest) {
    CLoopbackServer server({"never shown\r\n"});
    wstest::MapPort(WHOIS_PORT, server.Port());
    wstest::MapHost("slow.test", "127.0.0.1");
    // Keeps the resolver from answering, so the Whois query stays at its first step, before any
    // connection.
    wstest::HoldLookups(true);
    Type(IDC_QUERY, QStringLiteral("example"));
    Type(IDC_WHOIS_SERVER, QStringLiteral("slow.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Whois));
    EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Whois)));

    // The event loop keeps turning: timers fire and the commands' states are kept up.
    int nTicks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++nTicks; });
    ticker.start(5);
    // Ten ticks at 5 ms need about 50 ms of running event loop; a blocking lookup would allow
    // none.
    EXPECT_TRUE(WaitFor([&] { return nTicks >= 10; }));
    EXPECT_TRUE(Enabled(ID_CANCEL_ACTION));
    EXPECT_FALSE(Enabled(ID_FINGER));

    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_FALSE(m_pFrame->Engine().IsSocketBusy());
    EXPECT_TRUE(Output().endsWith("\r\n\r\n<*>  Whois query cancelled.\r\n\r\n"))
        << Output().toStdString();
    // Taken right after the cancel. The lookup is then allowed to finish, and its late answer must
    // add nothing to this text nor open a connection.
    const QByteArray after = Output();
    wstest::HoldLookups(false);
    ASSERT_TRUE(wstest::WaitForLookupsFinished(1, 5000));
    const int nTicksBefore = nTicks;
    // Five more ticks give the event loop time to deliver the late answer before the output is
    // compared.
    EXPECT_TRUE(WaitFor([&] { return nTicks >= nTicksBefore + 5; }));
    EXPECT_EQ(Output(), after);
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    EXPECT_TRUE(Enabled(ID_WHOIS));
}

TEST_F(ConnectingTest, AServerThatNeverAnswersIsCancelledOrTimesOut) {
    CSilentListener silent("127.0.0.9");
    ASSERT_NE(silent.Port(), 0);
    wstest::MapService("finger", silent.Port());
    // Lists the address twice, so the host has more than one address to try, and none of them
    // answers.
    wstest::MapHostAddresses("silent.test", {"127.0.0.9", "127.0.0.9"});
    Type(IDC_FINGER_SERVER, QStringLiteral("silent.test"));
    {
        SCOPED_TRACE("Cancel Action while connecting");
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
        // Fires from the event loop that WaitIdle runs, so the cancel arrives while the connection
        // is still pending.
        QTimer::singleShot(50, [this] { m_pFrame->OnCommand(ID_CANCEL_ACTION); });
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Output().endsWith("\r\n\r\n<*>  Finger query cancelled.\r\n\r\n"))
            << Output().toStdString();
        EXPECT_TRUE(m_recorder.m_boxes.empty());
    }
    {
        SCOPED_TRACE("the connection's time runs out");
        // Set before the query starts, so that this attempt gives up quickly and the test need not
        // wait long.
        wstest::SetConnectTimeouts(5000, 150);
        m_pFrame->OnClearWindow();
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
        ASSERT_TRUE(WaitIdle());
        // Asserted before the box is read by index. The first part left no boxes, so this one
        // belongs to the time-out.
        ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
        EXPECT_EQ(m_recorder.m_boxes[0].strText,
                  QStringLiteral("WinSock error 10060: Connection timed out\n"));
        EXPECT_TRUE(Output().startsWith("\r\n\r\n<*>  Attempting FINGER to silent.test, "));
        EXPECT_TRUE(Enabled(ID_FINGER));
    }
}

} // namespace
