// SPDX-License-Identifier: MIT
#include "net/WinSock.h"
#include "support/LoopbackServer.h"
#include "support/MsgRecorder.h"
#include "support/WaitFor.h"
#include "support/WsTestSeam.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class WinSockStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        m_nBaseDepth = wstest::StartupDepth();
    }
    // Whatever a test did, the run's own start-up is back as it was.
    void TearDown() override {
        wstest::Reset();
        WSADATA data{};
        while (wstest::StartupDepth() < m_nBaseDepth)
            WSAStartup(0x0101, &data);
        while (wstest::StartupDepth() > m_nBaseDepth)
            WSACleanup();
    }
    int m_nBaseDepth = 0;
};

TEST_F(WinSockStartupTest, VersionNegotiation) {
    struct Case {
        WORD wRequested;
        int nResult;
    };
    for (const Case& c : {Case{0x0101, 0}, Case{0x0202, 0}, Case{0x0201, 0},
                          Case{0x0001, WSAVERNOTSUPPORTED}, Case{0x0000, WSAVERNOTSUPPORTED}}) {
        SCOPED_TRACE(c.wRequested);
        WSADATA data{};
        EXPECT_EQ(WSAStartup(c.wRequested, &data), c.nResult);
        EXPECT_EQ(data.wVersion, 0x0101);
        EXPECT_EQ(data.wHighVersion, 0x0101);
        EXPECT_EQ(wstest::StartupDepth(), m_nBaseDepth + (c.nResult == 0 ? 1 : 0));
        if (c.nResult == 0) {
            EXPECT_EQ(WSACleanup(), 0);
        }
    }
    EXPECT_EQ(WSAStartup(0x0101, nullptr), WSAEFAULT);
    EXPECT_EQ(wstest::StartupDepth(), m_nBaseDepth);
}

TEST_F(WinSockStartupTest, RecordDescribesThisSystem) {
    WSADATA data;
    std::memset(&data, 0x55, sizeof data);
    ASSERT_EQ(WSAStartup(0x0101, &data), 0);
    EXPECT_GT(std::strlen(data.szDescription), 0u);
    EXPECT_LE(std::strlen(data.szDescription), size_t(WSADESCRIPTION_LEN));
    EXPECT_EQ(std::strncmp(data.szSystemStatus, "Running on ", 11), 0) << data.szSystemStatus;
    EXPECT_LE(std::strlen(data.szSystemStatus), size_t(WSASYS_STATUS_LEN));
    EXPECT_GT(data.iMaxSockets, 0);
    EXPECT_EQ(data.iMaxUdpDg, 65507);
    EXPECT_EQ(data.lpVendorInfo, nullptr);
    EXPECT_EQ(WSACleanup(), 0);
}

TEST_F(WinSockStartupTest, SeamAnswersAnotherVersionOrFails) {
    wstest::SetStartupVersion(0x0001);
    WSADATA data{};
    EXPECT_EQ(WSAStartup(0x0101, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0001);
    EXPECT_EQ(wstest::StartupDepth(), m_nBaseDepth + 1) << "still a start-up to clean up";
    EXPECT_EQ(WSACleanup(), 0);

    wstest::Reset();
    wstest::SetStartupError(WSASYSNOTREADY);
    EXPECT_EQ(WSAStartup(0x0101, &data), WSASYSNOTREADY);
    EXPECT_EQ(wstest::StartupDepth(), m_nBaseDepth);
    EXPECT_EQ(wstest::StartupCalls(), 1);
    EXPECT_EQ(wstest::CleanupCalls(), 0);
}

TEST_F(WinSockStartupTest, NestedStartupsNeedMatchingCleanups) {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(0x0101, &data), 0);
    ASSERT_EQ(WSAStartup(0x0101, &data), 0);
    EXPECT_EQ(wstest::StartupCalls(), 2);

    // Down to the last start-up (the run's own) and below it.
    for (int i = 0; i < 2 + m_nBaseDepth; ++i)
        EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(wstest::StartupDepth(), 0);

    // Without a start-up every network call fails with WSANOTINITIALISED.
    WSASetLastError(0);
    EXPECT_EQ(ws::socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    WSASetLastError(0);
    EXPECT_EQ(ws::gethostbyname("127.0.0.1"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    WSASetLastError(0);
    EXPECT_EQ(ws::getservbyname("finger", "tcp"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    WSASetLastError(0);
    CMsgRecorder wnd;
    EXPECT_EQ(WSAAsyncSelect(0, &wnd, WM_SOCKET_SELECT, FD_READ), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    WSASetLastError(0);
    char c = 0;
    EXPECT_EQ(ws::recv(0, &c, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    WSASetLastError(0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(wstest::CleanupCalls(), 3 + m_nBaseDepth);

    ASSERT_EQ(WSAStartup(0x0101, &data), 0);
    const SOCKET s = ws::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    EXPECT_EQ(ws::closesocket(s), 0);
}

TEST(WsErrorMappingTest, ErrnoValuesBecomeWinSockCodes) {
    struct Case {
        int nErrno;
        int nCode;
    };
    for (const Case& c :
         {Case{0, 0}, Case{ECONNREFUSED, WSAECONNREFUSED}, Case{EWOULDBLOCK, WSAEWOULDBLOCK},
          Case{EAGAIN, WSAEWOULDBLOCK}, Case{EINPROGRESS, WSAEWOULDBLOCK},
          Case{ETIMEDOUT, WSAETIMEDOUT}, Case{ECONNRESET, WSAECONNRESET},
          Case{ENETUNREACH, WSAENETUNREACH}, Case{EHOSTUNREACH, WSAEHOSTUNREACH},
          Case{EADDRINUSE, WSAEADDRINUSE}, Case{EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
          Case{EBADF, WSAENOTSOCK}, Case{ENOTSOCK, WSAENOTSOCK}, Case{EMFILE, WSAEMFILE},
          Case{EINVAL, WSAEINVAL}, Case{EISCONN, WSAEISCONN}, Case{ENOTCONN, WSAENOTCONN},
          Case{EPIPE, WSAESHUTDOWN}, Case{EALREADY, WSAEALREADY}}) {
        SCOPED_TRACE(c.nErrno);
        EXPECT_EQ(WsErrorFromErrno(c.nErrno), c.nCode);
    }
}

TEST(WsErrorMappingTest, ResolverErrorsBecomeHostCodes) {
    struct Case {
        int nError;
        int nCode;
    };
    for (const Case& c :
         {Case{0, 0}, Case{EAI_NONAME, WSAHOST_NOT_FOUND}, Case{EAI_AGAIN, WSATRY_AGAIN},
          Case{EAI_FAIL, WSANO_RECOVERY}, Case{EAI_NODATA, WSANO_DATA}}) {
        SCOPED_TRACE(c.nError);
        EXPECT_EQ(WsErrorFromGai(c.nError), c.nCode);
    }
    EXPECT_EQ(WsErrorFromGai(EAI_SYSTEM, ECONNREFUSED), WSAECONNREFUSED);
    for (const Case& c :
         {Case{0, 0}, Case{HOST_NOT_FOUND, WSAHOST_NOT_FOUND}, Case{TRY_AGAIN, WSATRY_AGAIN},
          Case{NO_RECOVERY, WSANO_RECOVERY}, Case{NO_DATA, WSANO_DATA}}) {
        SCOPED_TRACE(c.nError);
        EXPECT_EQ(WsErrorFromHErrno(c.nError), c.nCode);
    }
}

TEST(WsServicesTest, KnownServicesAndAddresses) {
    wstest::Reset();
    struct Case {
        const char* pszName;
        int nPort;
    };
    // The system's database where it has them, the built-in table otherwise.
    for (const Case& c : {Case{"finger", 79}, Case{"whois", 43}, Case{"nicname", 43},
                          Case{"csnet-ns", 105}, Case{"FINGER", 79}}) {
        SCOPED_TRACE(c.pszName);
        const servent* pEntry = ws::getservbyname(c.pszName, "tcp");
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(ws::ntohs(static_cast<std::uint16_t>(pEntry->s_port)), c.nPort);
    }
    WSASetLastError(0);
    EXPECT_EQ(ws::getservbyname("no-such-service", "tcp"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSANO_DATA);

    wstest::MapService("finger", 40123);
    const servent* pMapped = ws::getservbyname("finger", "tcp");
    ASSERT_NE(pMapped, nullptr);
    EXPECT_EQ(ws::ntohs(static_cast<std::uint16_t>(pMapped->s_port)), 40123);
    wstest::Reset();

    EXPECT_EQ(ws::inet_addr("127.0.0.1"), ws::htonl(0x7F000001));
    EXPECT_EQ(ws::inet_addr("finger.example"), INADDR_NONE);
    EXPECT_EQ(ws::inet_addr(""), INADDR_NONE);
    in_addr a{};
    a.s_addr = ws::htonl(0xC0A80A01);
    EXPECT_STREQ(ws::inet_ntoa(a), "192.168.10.1");

    // A numeric name needs no resolver, so nothing leaves the machine.
    const hostent* pHost = ws::gethostbyname("127.0.0.1");
    ASSERT_NE(pHost, nullptr);
    EXPECT_EQ(pHost->h_addrtype, AF_INET);
    EXPECT_EQ(pHost->h_length, 4);
    ASSERT_NE(pHost->h_addr_list[0], nullptr);
    in_addr first{};
    std::memcpy(&first, pHost->h_addr_list[0], 4);
    EXPECT_EQ(first.s_addr, ws::htonl(INADDR_LOOPBACK));
    EXPECT_EQ(pHost->h_addr_list[1], nullptr);
}

// Raw layer: the re-enabling rules, observed by a window that records the notifications.
class WsAsyncSelectTest : public ::testing::Test {
protected:
    void SetUp() override { wstest::Reset(); }
    void TearDown() override {
        if (m_hSocket != INVALID_SOCKET)
            ws::closesocket(m_hSocket);
        wstest::Reset();
    }

    int Events(long nEvent, int nError = 0) const {
        int n = 0;
        for (const auto& e : m_wnd.Entries())
            n += e.wParam == m_hSocket && WSAGETSELECTEVENT(e.lParam) == nEvent &&
                         WSAGETSELECTERROR(e.lParam) == nError
                     ? 1
                     : 0;
        return n;
    }

    // Every notification the layer had posted before this call has been delivered after it.
    void Flush() {
        bool bSeen = false;
        CMsgRecorder marker;
        PostMessage(&marker, 0, 0, 0);
        WaitFor([&] { return bSeen = !marker.Entries().empty(); });
        ASSERT_TRUE(bSeen);
        QCoreApplication::processEvents();
    }

    sockaddr_in Loopback(int nPort) const {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = ws::htons(static_cast<std::uint16_t>(nPort));
        addr.sin_addr.s_addr = ws::htonl(INADDR_LOOPBACK);
        return addr;
    }

    CMsgRecorder m_wnd;
    SOCKET m_hSocket = INVALID_SOCKET;
};

TEST_F(WsAsyncSelectTest, ReadIsReannouncedOnlyAfterRecvAndCloseComesOnceAfterTheData) {
    CLoopbackServer::Script script;
    script.reply = "abc";
    script.waitForLine = false;
    CLoopbackServer server(script);
    m_hSocket = ws::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(m_hSocket, INVALID_SOCKET);
    ASSERT_EQ(WSAAsyncSelect(m_hSocket, &m_wnd, WM_SOCKET_SELECT,
                             FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE),
              0);
    const sockaddr_in addr = Loopback(server.Port());
    EXPECT_EQ(ws::connect(m_hSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr),
              SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_TRUE(m_wnd.Entries().empty());

    ASSERT_TRUE(WaitFor([&] { return Events(FD_READ) == 1; }));
    ASSERT_GE(m_wnd.Entries().size(), 3u);
    EXPECT_EQ(m_wnd.Entries()[0].lParam, WSAMAKESELECTREPLY(FD_CONNECT, 0));
    EXPECT_EQ(m_wnd.Entries()[1].lParam, WSAMAKESELECTREPLY(FD_WRITE, 0));
    EXPECT_EQ(m_wnd.Entries()[0].nMsg, WM_SOCKET_SELECT);
    Flush();
    EXPECT_EQ(Events(FD_READ), 1) << "no second FD_READ without a recv";

    char buf[8];
    ASSERT_EQ(ws::recv(m_hSocket, buf, 1, 0), 1);
    ASSERT_TRUE(WaitFor([&] { return Events(FD_READ) == 2; })) << "data remains";
    ASSERT_EQ(ws::recv(m_hSocket, buf, sizeof buf, 0), 2);
    ASSERT_TRUE(WaitFor([&] { return Events(FD_CLOSE) == 1; }));
    EXPECT_EQ(ws::recv(m_hSocket, buf, sizeof buf, 0), 0);
    Flush();
    EXPECT_EQ(Events(FD_READ), 2);
    EXPECT_EQ(Events(FD_CLOSE), 1);
    EXPECT_EQ(Events(FD_WRITE), 1);
}

TEST_F(WsAsyncSelectTest, ConnectOutcomeAlwaysArrivesLater) {
    m_hSocket = ws::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(WSAAsyncSelect(m_hSocket, &m_wnd, WM_SOCKET_SELECT, FD_CONNECT | FD_WRITE), 0);
    const sockaddr_in addr = Loopback(ClosedLoopbackPort());
    EXPECT_EQ(ws::connect(m_hSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr),
              SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_TRUE(m_wnd.Entries().empty());
    ASSERT_TRUE(WaitFor([&] { return Events(FD_CONNECT, WSAECONNREFUSED) == 1; }));
    Flush();
    EXPECT_EQ(m_wnd.Entries().size(), 1u) << "no FD_WRITE after a failed connect";
}

TEST_F(WsAsyncSelectTest, WriteIsReannouncedAfterABlockedSend) {
    CLoopbackServer::Script script;
    script.acceptOnly = true;
    CLoopbackServer server(script);
    m_hSocket = ws::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(WSAAsyncSelect(m_hSocket, &m_wnd, WM_SOCKET_SELECT, FD_CONNECT | FD_WRITE), 0);
    const sockaddr_in addr = Loopback(server.Port());
    ws::connect(m_hSocket, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    ASSERT_TRUE(WaitFor([&] { return Events(FD_WRITE) == 1; }));

    // Fill the socket until send would block; the server reads it all, so FD_WRITE follows.
    std::vector<char> chunk(1 << 20, 'z');
    int nSent = 0;
    int nResult = 0;
    while ((nResult = ws::send(m_hSocket, chunk.data(), int(chunk.size()), 0)) != SOCKET_ERROR)
        nSent += nResult;
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_GT(nSent, 0);
    ASSERT_TRUE(WaitFor([&] { return Events(FD_WRITE) == 2; }));
    ASSERT_TRUE(WaitFor([&] { return server.Received().size() == nSent; }));
}

} // namespace
