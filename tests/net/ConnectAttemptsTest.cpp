// SPDX-License-Identifier: MIT
// Connecting by name and by address literal: the name resolves in the background (every
// family), each address is tried in turn, an attempt that gets no answer moves on after its
// time, the whole connection has a limit, and closing while resolving drops the late answer.
// Servers listen on several loopback addresses and on ::1; the resolver's answers come from the
// test seam.

#include "net/StreamSocket.h"
#include "support/LoopbackServer.h"
#include "support/MsgRecorder.h"
#include "support/SilentListener.h"
#include "support/WaitFor.h"
#include "support/WsTestSeam.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class ConnectAttemptsTest : public ::testing::Test {
protected:
    void SetUp() override { wstest::Reset(); }
    void TearDown() override { wstest::Reset(); }

    // The first event that ends the connecting, with its lParam; 0 when none came in time.
    int WaitOutcome(LPARAM* plParam = nullptr) {
        int nCode = 0;
        WaitFor([&] {
            for (const CMsgRecorder::Entry& e : m_owner.Entries()) {
                const int n = static_cast<int>(e.wParam);
                if (n == SOCKET_CONNECTED || n == SOCKET_CONNECTION_FAILED ||
                    n == SOCKET_HOST_NOT_FOUND) {
                    nCode = n;
                    if (plParam != nullptr)
                        *plParam = e.lParam;
                    return true;
                }
            }
            return false;
        });
        return nCode;
    }
    static CLoopbackServer::Script At(const char* pszAddress, int nPort = 0) {
        CLoopbackServer::Script script;
        script.reply = "hello\r\n";
        script.waitForLine = false;
        script.address = pszAddress;
        script.fixedPort = nPort;
        return script;
    }
    void SkipWithoutIpv6() {
        std::string strReason;
        if (!HasIpv6Loopback(&strReason))
            GTEST_SKIP() << strReason;
    }

    CMsgRecorder m_owner;
};

TEST_F(ConnectAttemptsTest, Ipv6LiteralsWithAndWithoutBrackets) {
    SkipWithoutIpv6();
    CLoopbackServer server(At("::1"));
    ASSERT_NE(server.Port(), 0);
    for (const char* pszHost : {"::1", "[::1]", "0:0:0:0:0:0:0:1"}) {
        SCOPED_TRACE(pszHost);
        m_owner.Clear();
        CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
        ASSERT_EQ(sock.Open(), STREAM_OK);
        ASSERT_EQ(sock.Connect(pszHost, server.Port()), STREAM_OK);
        EXPECT_EQ(WaitOutcome(), SOCKET_CONNECTED);
        EXPECT_TRUE(WaitFor([&] { return m_owner.Count(SOCKET_READ_DONE) > 0; }));
        sock.Close();
    }
    EXPECT_EQ(server.Connections(), 3);
    EXPECT_EQ(wstest::HostLookups(), 0);
}

TEST_F(ConnectAttemptsTest, EachAddressInTurnUntilOneConnects) {
    // The good server picks the port; the others share it on their own addresses.
    CLoopbackServer good(At("127.0.0.4"));
    ASSERT_NE(good.Port(), 0);
    CSilentListener silent("127.0.0.3", good.Port());
    ASSERT_NE(silent.Port(), 0);
    wstest::SetConnectTimeouts(200, 10000);
    struct Case {
        const char* pszWhat;
        std::vector<std::string> astrAddrs;
    };
    const Case cases[] = {
        {"first refuses", {"127.0.0.2", "127.0.0.4"}},
        {"first never answers", {"127.0.0.3", "127.0.0.4"}},
        {"refuses, never answers, then connects", {"127.0.0.2", "127.0.0.3", "127.0.0.4"}},
    };
    int nConnections = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        wstest::MapHostAddresses("several.test", c.astrAddrs);
        m_owner.Clear();
        CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
        ASSERT_EQ(sock.Open(), STREAM_OK);
        ASSERT_EQ(sock.Connect("several.test", good.Port()), STREAM_OK);
        EXPECT_EQ(WaitOutcome(), SOCKET_CONNECTED);
        EXPECT_TRUE(WaitFor([&] { return good.Connections() == nConnections + 1; }));
        ++nConnections;
        // Exactly one connection event: no failed attempt reached the owner.
        EXPECT_EQ(m_owner.Count(SOCKET_CONNECTED), 1);
        EXPECT_EQ(m_owner.Count(SOCKET_CONNECTION_FAILED), 0);
        sock.Close();
    }
}

TEST_F(ConnectAttemptsTest, ANameWithOnlyIpv6AddressesConnects) {
    SkipWithoutIpv6();
    CLoopbackServer server(At("::1"));
    wstest::MapHostAddresses("six.test", {"::1"});
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_EQ(sock.Open(), STREAM_OK);
    ASSERT_EQ(sock.Connect("six.test", server.Port()), STREAM_OK);
    EXPECT_EQ(WaitOutcome(), SOCKET_CONNECTED);
    EXPECT_TRUE(WaitFor([&] { return server.Connections() == 1; }));
    sock.Close();
}

TEST_F(ConnectAttemptsTest, FailuresReachTheOwnerWithTheirCodes) {
    CSilentListener silent("127.0.0.5");
    ASSERT_NE(silent.Port(), 0);
    CSilentListener silent2("127.0.0.6", silent.Port());
    ASSERT_NE(silent2.Port(), 0);
    wstest::MapHostAddresses("none.test", {});
    wstest::MapHostAddresses("silent.test", {"127.0.0.5", "127.0.0.6"});
    wstest::MapHostAddresses("refusing.test", {"127.0.0.7", "127.0.0.8"});
    struct Case {
        const char* pszWhat;
        const char* pszHost;
        int nAttemptMs;
        int nTotalMs;
        int nCode;
        LPARAM nError;
    };
    const Case cases[] = {
        {"no address", "none.test", 0, 0, SOCKET_HOST_NOT_FOUND, WSAHOST_NOT_FOUND},
        {"every address refuses", "refusing.test", 0, 0, SOCKET_CONNECTION_FAILED, WSAECONNREFUSED},
        {"every attempt runs out of time", "silent.test", 100, 10000, SOCKET_CONNECTION_FAILED,
         WSAETIMEDOUT},
        {"the whole connection runs out of time", "silent.test", 10000, 200,
         SOCKET_CONNECTION_FAILED, WSAETIMEDOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        wstest::SetConnectTimeouts(c.nAttemptMs, c.nTotalMs);
        m_owner.Clear();
        CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
        ASSERT_EQ(sock.Open(), STREAM_OK);
        ASSERT_EQ(sock.Connect(c.pszHost, silent.Port()), STREAM_OK);
        LPARAM nError = 0;
        EXPECT_EQ(WaitOutcome(&nError), c.nCode);
        EXPECT_EQ(nError, c.nError);
        // Nothing follows the one failure.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_owner.Entries().size(), 1u);
        sock.Close();
    }
}

TEST_F(ConnectAttemptsTest, ALateAnswerLeavesTheEventLoopRunningAndCloseDropsIt) {
    CLoopbackServer server(At("127.0.0.1"));
    wstest::MapHost("late.test", "127.0.0.1");
    wstest::HoldLookups(true);
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_EQ(sock.Open(), STREAM_OK);
    ASSERT_EQ(sock.Connect("late.test", server.Port()), STREAM_OK);
    // While the resolver holds its answer back, the loop goes on turning.
    int nTicks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++nTicks; });
    ticker.start(5);
    EXPECT_TRUE(WaitFor([&] { return nTicks >= 10; }));
    EXPECT_TRUE(m_owner.Entries().empty());
    // Closed before the answer: the answer, once it comes, goes nowhere.
    EXPECT_EQ(sock.Close(), STREAM_OK);
    wstest::HoldLookups(false);
    ASSERT_TRUE(wstest::WaitForLookupsFinished(1, 5000));
    const int nTicksBefore = nTicks;
    EXPECT_TRUE(WaitFor([&] { return nTicks >= nTicksBefore + 5; }));
    EXPECT_TRUE(m_owner.Entries().empty());
    EXPECT_EQ(server.Connections(), 0);

    // The same object connects again, and this time the answer is used.
    ASSERT_EQ(sock.Open(), STREAM_OK);
    ASSERT_EQ(sock.Connect("late.test", server.Port()), STREAM_OK);
    EXPECT_EQ(WaitOutcome(), SOCKET_CONNECTED);
    EXPECT_TRUE(WaitFor([&] { return server.Connections() == 1; }));
    sock.Close();
}

} // namespace
