// SPDX-License-Identifier: MIT
#include "net/StreamSocket.h"
#include "support/LoopbackServer.h"
#include "support/MsgRecorder.h"
#include "support/WaitFor.h"
#include "support/WsTestSeam.h"

#include <QCoreApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Owner of the socket under test: records every event and can take the received blocks.
class StreamSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        wstest::Reset();
        wstest::SetBindLoopback(true);
    }
    void TearDown() override { wstest::Reset(); }

    static int Count(const CMsgRecorder& rec, int nCode) { return rec.Count(nCode); }
    static bool Has(const CMsgRecorder& rec, int nCode) { return rec.Count(nCode) > 0; }

    // Every received block still queued, in order, freed on the way.
    static QByteArray TakeAll(CStreamSocket& sock, int* pnBlocks = nullptr) {
        QByteArray data;
        int nBlocks = 0;
        int nLength = 0;
        while (char* pBlock = sock.ReadBlock(&nLength)) {
            EXPECT_GT(nLength, 0);
            EXPECT_LE(nLength, STREAM_RECEIVE_SIZE);
            data.append(pBlock, nLength);
            std::free(pBlock);
            ++nBlocks;
        }
        if (pnBlocks != nullptr)
            *pnBlocks = nBlocks;
        return data;
    }

    static QByteArray Pattern(int nLength) {
        QByteArray data(nLength, '\0');
        for (int i = 0; i < nLength; ++i)
            data[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
        return data;
    }

    // A server that answers at once and keeps the connection open until the client closes.
    static CLoopbackServer::Script OpenScript(const QByteArray& reply = QByteArray()) {
        CLoopbackServer::Script script;
        script.reply = reply;
        script.waitForLine = false;
        script.closeAfterReply = false;
        return script;
    }

    // Opens the socket as a client and starts its connection to the loopback port.
    static bool OpenAndConnect(CStreamSocket& sock, int nPort) {
        EXPECT_EQ(sock.Open(), STREAM_OK);
        EXPECT_EQ(sock.Connect("127.0.0.1", nPort), STREAM_OK);
        return sock.IsOpen() && sock.m_nLastError == 0;
    }

    CMsgRecorder m_owner;
};

TEST_F(StreamSocketTest, ClientSequenceFromConnectToClose) {
    CLoopbackServer server({"line one\r\nline two\r\n"});
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    EXPECT_EQ(sock.m_nLastError, 0);
    EXPECT_TRUE(m_owner.Entries().empty()) << "nothing is posted from inside Connect";

    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTED); }));
    static const char REQUEST[] = "someone\r\n";
    ASSERT_EQ(sock.Write(int(sizeof REQUEST - 1), REQUEST), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CLOSED); }));

    const auto& entries = m_owner.Entries();
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries.front().wParam, WPARAM(SOCKET_CONNECTED));
    EXPECT_EQ(entries.back().wParam, WPARAM(SOCKET_CLOSED));
    EXPECT_EQ(Count(m_owner, SOCKET_WRITE_DONE), 1);
    int nReads = 0;
    for (const auto& e : entries) {
        EXPECT_EQ(e.nMsg, WM_SOCKET_EVENT);
        EXPECT_EQ(e.nSource, sock.Serial());
        if (e.wParam == WPARAM(SOCKET_WRITE_DONE)) {
            EXPECT_EQ(e.lParam, reinterpret_cast<LPARAM>(REQUEST));
        }
        if (e.wParam == WPARAM(SOCKET_READ_DONE)) {
            EXPECT_EQ(e.lParam, ++nReads);
        }
        EXPECT_TRUE(e.wParam == WPARAM(SOCKET_CONNECTED) || e.wParam == WPARAM(SOCKET_WRITE_DONE) ||
                    e.wParam == WPARAM(SOCKET_READ_DONE) || e.wParam == WPARAM(SOCKET_CLOSED))
            << "unexpected event " << e.wParam;
    }
    EXPECT_GE(nReads, 1);
    EXPECT_EQ(TakeAll(sock), QByteArray("line one\r\nline two\r\n"));
    EXPECT_EQ(server.Received(), QByteArray(REQUEST));

    sockaddr_in peer{};
    EXPECT_EQ(sock.GetPeerName(&peer), STREAM_OK);
    EXPECT_EQ(peer.sin_port, ws::htons(static_cast<std::uint16_t>(server.Port())));

    EXPECT_EQ(sock.Close(), STREAM_OK);
    EXPECT_FALSE(sock.IsOpen());
    EXPECT_TRUE(WaitFor([&] { return server.ClientClosed(); }));
}

TEST_F(StreamSocketTest, LongReplyArrivesInBlocksBeforeClosed) {
    const QByteArray reply = Pattern(2 * STREAM_RECEIVE_SIZE + 12345);
    CLoopbackServer::Script script;
    script.reply = reply;
    script.waitForLine = false;
    script.chunkSize = 9000;
    CLoopbackServer server(script);
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CLOSED); }));

    // Nobody took a block, so each event counts the blocks queued so far.
    int nReads = 0;
    for (const auto& e : m_owner.Entries())
        if (e.wParam == WPARAM(SOCKET_READ_DONE)) {
            EXPECT_EQ(e.lParam, ++nReads);
        }
    EXPECT_GE(nReads, 3);
    EXPECT_EQ(m_owner.Entries().back().wParam, WPARAM(SOCKET_CLOSED));
    EXPECT_EQ(Count(m_owner, SOCKET_CLOSED), 1);
    int nBlocks = 0;
    EXPECT_EQ(TakeAll(sock, &nBlocks), reply);
    EXPECT_EQ(nBlocks, nReads);
    EXPECT_EQ(sock.Close(), STREAM_OK);
}

TEST_F(StreamSocketTest, HeldReceivingReadsNothingAndLosesNothing) {
    // More than the system buffers hold, so the server has to wait for the reading.
    const QByteArray reply = Pattern(12 * 1024 * 1024);
    CLoopbackServer::Script script;
    script.reply = reply;
    script.waitForLine = false;
    CLoopbackServer server(script);
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    sock.HoldReceive(true);
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTED); }));
    // Announced data stays unread while held, however long the owner waits.
    EXPECT_FALSE(WaitFor([&] { return Has(m_owner, SOCKET_READ_DONE); }, 300));

    // Released, blocks come; held again between blocks, they stop coming.
    sock.HoldReceive(false);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_READ_DONE); }));
    sock.HoldReceive(true);
    QByteArray data = TakeAll(sock);
    // Blocks read before the hold may still be on their way to the owner.
    QCoreApplication::sendPostedEvents();
    data += TakeAll(sock);
    const int nReadsHeld = Count(m_owner, SOCKET_READ_DONE);
    EXPECT_FALSE(WaitFor([&] { return Count(m_owner, SOCKET_READ_DONE) > nReadsHeld; }, 200));
    EXPECT_FALSE(Has(m_owner, SOCKET_CLOSED));

    sock.HoldReceive(false);
    ASSERT_TRUE(WaitFor(
        [&] {
            data += TakeAll(sock);
            return Has(m_owner, SOCKET_CLOSED);
        },
        20000));
    data += TakeAll(sock);
    EXPECT_EQ(data.size(), reply.size());
    EXPECT_TRUE(data == reply);
    EXPECT_EQ(sock.Close(), STREAM_OK);
}

TEST_F(StreamSocketTest, OwnerTakingEachBlockSeesCountOfOne) {
    const QByteArray reply = Pattern(3 * STREAM_RECEIVE_SIZE);
    CLoopbackServer::Script script;
    script.reply = reply;
    CLoopbackServer server(script);

    // An owner as the frame is: takes the block on every SOCKET_READ_DONE.
    struct CTakingOwner : CMsgRecorder {
        CStreamSocket* pSock = nullptr;
        QByteArray data;
        bool event(QEvent* pEvent) override {
            const CMsgEvent* pMsg = AsMsgEvent(pEvent);
            if (pMsg != nullptr && pMsg->m_wParam == WPARAM(SOCKET_READ_DONE)) {
                int nLength = 0;
                if (char* pBlock = pSock->ReadBlock(&nLength)) {
                    data.append(pBlock, nLength);
                    std::free(pBlock);
                }
            }
            return CMsgRecorder::event(pEvent);
        }
    } owner;
    CStreamSocket sock(&owner, WM_SOCKET_EVENT);
    owner.pSock = &sock;
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    ASSERT_TRUE(WaitFor([&] { return owner.Count(SOCKET_CONNECTED) > 0; }));
    ASSERT_EQ(sock.Write(2, "x\n"), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return owner.Count(SOCKET_CLOSED) > 0; }));
    for (const auto& e : owner.Entries())
        if (e.wParam == WPARAM(SOCKET_READ_DONE)) {
            EXPECT_EQ(e.lParam, 1);
        }
    EXPECT_EQ(owner.data, reply);
    EXPECT_EQ(owner.Entries().back().wParam, WPARAM(SOCKET_CLOSED));
    sock.Close();
}

TEST_F(StreamSocketTest, LargeWriteEndsWithOneWriteDone) {
    // Far more than the socket buffers on both ends hold, so send takes it in parts.
    const QByteArray data = Pattern(32 * 1024 * 1024);
    CLoopbackServer server(OpenScript());
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTED); }));
    ASSERT_EQ(sock.Write(int(data.size()), data.constData()), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_WRITE_DONE); }, 30000));
    ASSERT_TRUE(WaitFor([&] { return server.Received().size() >= data.size(); }, 30000));

    EXPECT_EQ(Count(m_owner, SOCKET_WRITE_DONE), 1);
    EXPECT_EQ(Count(m_owner, SOCKET_WRITE_ERROR), 0);
    for (const auto& e : m_owner.Entries())
        if (e.wParam == WPARAM(SOCKET_WRITE_DONE)) {
            EXPECT_EQ(e.lParam, reinterpret_cast<LPARAM>(data.constData()));
        }
    EXPECT_TRUE(server.Received() == data);
    EXPECT_EQ(sock.Close(), STREAM_OK);
}

TEST_F(StreamSocketTest, WritesQueueInOrderAndEachIsReported) {
    CLoopbackServer server(OpenScript());
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    static const char FIRST[] = "first|";
    static const char EMPTY[] = "";
    static const char THIRD[] = "third";
    // Queued before the connection is up: sending starts with the connection's FD_WRITE.
    ASSERT_EQ(sock.Write(6, FIRST), STREAM_OK);
    ASSERT_EQ(sock.Write(0, EMPTY), STREAM_OK);
    ASSERT_EQ(sock.Write(5, THIRD), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Count(m_owner, SOCKET_WRITE_DONE) == 3; }));
    std::vector<LPARAM> done;
    for (const auto& e : m_owner.Entries())
        if (e.wParam == WPARAM(SOCKET_WRITE_DONE))
            done.push_back(e.lParam);
    EXPECT_EQ(done,
              (std::vector<LPARAM>{reinterpret_cast<LPARAM>(FIRST), reinterpret_cast<LPARAM>(EMPTY),
                                   reinterpret_cast<LPARAM>(THIRD)}));
    EXPECT_TRUE(WaitFor([&] { return server.Received() == "first|third"; }));
    sock.Close();
}

TEST_F(StreamSocketTest, CloseReturnsQueuedWritesAndFreesReceivedBlocks) {
    CLoopbackServer server(OpenScript("unread reply\r\n"));
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_READ_DONE); }));

    static const char BLOCK_A[] = "aaaa";
    static const char BLOCK_B[] = "bbbb";
    ASSERT_EQ(sock.Write(4, BLOCK_A), STREAM_OK);
    ASSERT_EQ(sock.Write(4, BLOCK_B), STREAM_OK);
    const size_t nBefore = m_owner.Entries().size();
    // The received block is never taken: Close must free it (the sanitizer build checks).
    ASSERT_EQ(sock.Close(), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Count(m_owner, SOCKET_WRITE_ERROR) == 2; }));

    const auto& entries = m_owner.Entries();
    ASSERT_GE(entries.size(), nBefore + 2);
    EXPECT_EQ(entries[nBefore].wParam, WPARAM(SOCKET_WRITE_ERROR));
    EXPECT_EQ(entries[nBefore].lParam, reinterpret_cast<LPARAM>(BLOCK_A));
    EXPECT_EQ(entries[nBefore + 1].wParam, WPARAM(SOCKET_WRITE_ERROR));
    EXPECT_EQ(entries[nBefore + 1].lParam, reinterpret_cast<LPARAM>(BLOCK_B));
    EXPECT_EQ(Count(m_owner, SOCKET_WRITE_DONE), 0);
    int nLength = 77;
    EXPECT_EQ(sock.ReadBlock(&nLength), nullptr);
    EXPECT_EQ(nLength, 77);
    EXPECT_TRUE(WaitFor([&] { return server.ClientClosed(); }));
    EXPECT_EQ(server.Received(), QByteArray()) << "the queued blocks were never sent";
}

TEST_F(StreamSocketTest, RefusedConnectionReportsFailure) {
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_EQ(sock.Open(), STREAM_OK);
    ASSERT_EQ(sock.Connect("127.0.0.1", ClosedLoopbackPort()), STREAM_OK);
    EXPECT_EQ(sock.m_nLastError, 0);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTION_FAILED); }));
    ASSERT_EQ(m_owner.Entries().size(), 1u);
    EXPECT_EQ(m_owner.Entries()[0].lParam, WSAECONNREFUSED);
    EXPECT_EQ(m_owner.Entries()[0].nSource, sock.Serial());
    EXPECT_EQ(sock.m_nLastError, WSAECONNREFUSED);
    EXPECT_TRUE(sock.IsOpen()) << "the owner closes";
    EXPECT_EQ(sock.Close(), STREAM_OK);
    EXPECT_EQ(sock.m_nLastError, 0);
}

TEST_F(StreamSocketTest, ResetConnectionReportsFailureAfterReceivedBlocks) {
    CLoopbackServer::Script script;
    script.reply = "partial answer";
    script.resetAfterReply = true;
    CLoopbackServer server(script);
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTED); }));
    ASSERT_EQ(sock.Write(2, "q\n"), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTION_FAILED); }));

    const auto& entries = m_owner.Entries();
    EXPECT_EQ(entries.back().wParam, WPARAM(SOCKET_CONNECTION_FAILED));
    EXPECT_EQ(entries.back().lParam, WSAECONNRESET);
    EXPECT_EQ(sock.m_nLastError, WSAECONNRESET);
    EXPECT_EQ(Count(m_owner, SOCKET_CLOSED), 0);
    // Whatever arrived before the reset stays for the owner, in order.
    const QByteArray data = TakeAll(sock);
    EXPECT_TRUE(QByteArray("partial answer").startsWith(data));
    EXPECT_EQ(sock.Close(), STREAM_OK);
}

TEST_F(StreamSocketTest, OpenAndCloseFollowTheObjectsState) {
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    EXPECT_FALSE(sock.IsOpen());
    EXPECT_EQ(sock.Close(), STREAM_BAD_STATE);
    int nLength = 1234;
    EXPECT_EQ(sock.ReadBlock(&nLength), nullptr);
    EXPECT_EQ(nLength, 1234);

    ASSERT_EQ(sock.Open(), STREAM_OK);
    EXPECT_TRUE(sock.IsOpen());
    EXPECT_EQ(sock.Open(), STREAM_BAD_STATE);
    EXPECT_EQ(sock.Listen(4000), STREAM_BAD_STATE);
    EXPECT_TRUE(sock.IsOpen());
    EXPECT_EQ(sock.Close(), STREAM_OK);
    EXPECT_EQ(sock.Close(), STREAM_BAD_STATE);

    // The object serves a second connection after Close.
    CLoopbackServer server({"again\r\n"});
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTED); }));
    sock.Write(1, "\n");
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CLOSED); }));
    EXPECT_EQ(TakeAll(sock), QByteArray("again\r\n"));
    EXPECT_EQ(sock.Close(), STREAM_OK);
    EXPECT_TRUE(m_owner.Entries().front().wParam == WPARAM(SOCKET_CONNECTED));
}

TEST_F(StreamSocketTest, ConnectOnUnopenedObjectFails) {
    CLoopbackServer server({"x"});
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    EXPECT_EQ(sock.Connect("127.0.0.1", server.Port()), STREAM_WSA_ERROR);
    EXPECT_EQ(sock.m_nLastError, WSAENOTSOCK);
}

TEST_F(StreamSocketTest, ServiceTextsSelectThePort) {
    CLoopbackServer server({"ok\r\n"});
    wstest::MapPort(79, server.Port());
    wstest::MapPort(105, server.Port());
    // "79" and "finger" reach the same port; csnet-ns resolves even where the system's
    // database lacks it.
    for (const char* pszService : {"79", "finger", "csnet-ns"}) {
        SCOPED_TRACE(pszService);
        CMsgRecorder owner;
        CStreamSocket sock(&owner, WM_SOCKET_EVENT);
        ASSERT_EQ(sock.Open(), STREAM_OK);
        ASSERT_EQ(sock.Connect("127.0.0.1", pszService), STREAM_OK);
        EXPECT_TRUE(WaitFor([&] { return owner.Count(SOCKET_CONNECTED) == 1; }));
        sock.Close();
    }
    EXPECT_TRUE(WaitFor([&] { return server.Connections() == 3; }));

    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_EQ(sock.Open(), STREAM_OK);
    for (const char* pszService : {"no-such-service", "0", "65536", ""}) {
        SCOPED_TRACE(pszService);
        EXPECT_EQ(sock.Connect("127.0.0.1", pszService), STREAM_WSA_ERROR);
        EXPECT_EQ(sock.m_nLastError, WSANO_DATA);
    }
    EXPECT_EQ(sock.Close(), STREAM_OK);
}

TEST_F(StreamSocketTest, HostNamesGoThroughTheResolverDottedAddressesDoNot) {
    CLoopbackServer server({"ok\r\n"});
    wstest::MapHost("finger.wendrel.test", "127.0.0.1");
    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_TRUE(OpenAndConnect(sock, server.Port()));
    EXPECT_EQ(wstest::HostLookups(), 0);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTED); }));
    sock.Close();

    ASSERT_EQ(sock.Open(), STREAM_OK);
    ASSERT_EQ(sock.Connect("finger.wendrel.test", server.Port()), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return server.Connections() == 2; }));
    EXPECT_EQ(wstest::HostLookups(), 1);
    sock.Close();
}

TEST_F(StreamSocketTest, ListenAndAcceptConnectBothEnds) {
    CMsgRecorder clientOwner;
    CMsgRecorder acceptedOwner;
    CStreamSocket listener(&m_owner, WM_SOCKET_EVENT);
    CStreamSocket client(&clientOwner, WM_SOCKET_EVENT);
    CStreamSocket accepted(&acceptedOwner, WM_SOCKET_EVENT);

    EXPECT_EQ(listener.Listen(0), STREAM_BAD_STATE);
    EXPECT_EQ(listener.Listen(-79), STREAM_BAD_STATE);
    EXPECT_EQ(listener.Accept(&accepted), STREAM_BAD_STATE) << "not listening";
    ASSERT_EQ(client.Open(), STREAM_OK);
    EXPECT_EQ(client.Accept(&accepted), STREAM_BAD_STATE) << "a client cannot accept";
    const int nPort = ClosedLoopbackPort();
    ASSERT_EQ(listener.Listen(nPort), STREAM_OK);
    EXPECT_EQ(listener.Accept(nullptr), STREAM_BAD_STATE);
    EXPECT_EQ(listener.Accept(&client), STREAM_BAD_STATE) << "into an open object";
    sockaddr_in addr{};
    EXPECT_EQ(listener.GetPeerName(&addr), STREAM_BAD_STATE);
    EXPECT_EQ(listener.Connect("127.0.0.1", nPort), STREAM_BAD_STATE);

    ASSERT_EQ(client.Connect("127.0.0.1", nPort), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_ACCEPT_READY); }));
    ASSERT_EQ(listener.Accept(&accepted), STREAM_OK);
    EXPECT_EQ(listener.Accept(&accepted), STREAM_BAD_STATE);
    ASSERT_TRUE(WaitFor([&] { return acceptedOwner.Count(SOCKET_CONNECTED) == 1; }));
    EXPECT_EQ(acceptedOwner.Entries().front().nSource, accepted.Serial());
    ASSERT_TRUE(WaitFor([&] { return clientOwner.Count(SOCKET_CONNECTED) == 1; }));
    EXPECT_EQ(accepted.GetPeerName(&addr), STREAM_OK);
    EXPECT_EQ(addr.sin_addr.s_addr, ws::htonl(INADDR_LOOPBACK));

    // Data both ways, then the client's close drains to SOCKET_CLOSED on the other end.
    accepted.Write(5, "hello");
    client.Write(5, "world");
    ASSERT_TRUE(WaitFor([&] { return clientOwner.Count(SOCKET_READ_DONE) > 0; }));
    ASSERT_TRUE(WaitFor([&] { return acceptedOwner.Count(SOCKET_READ_DONE) > 0; }));
    EXPECT_EQ(TakeAll(client), QByteArray("hello"));
    client.Close();
    ASSERT_TRUE(WaitFor([&] { return acceptedOwner.Count(SOCKET_CLOSED) == 1; }));
    EXPECT_EQ(TakeAll(accepted), QByteArray("world"));
    EXPECT_EQ(acceptedOwner.Entries().back().wParam, WPARAM(SOCKET_CLOSED));
    accepted.Close();

    // The next waiting connection is announced once the previous one was accepted.
    CStreamSocket second(&clientOwner, WM_SOCKET_EVENT);
    ASSERT_EQ(second.Open(), STREAM_OK);
    ASSERT_EQ(second.Connect("127.0.0.1", nPort), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Count(m_owner, SOCKET_ACCEPT_READY) == 2; }));
    CStreamSocket accepted2(&acceptedOwner, WM_SOCKET_EVENT);
    EXPECT_EQ(listener.Accept(&accepted2), STREAM_OK);
    second.Close();
    accepted2.Close();
    listener.Close();
}

TEST_F(StreamSocketTest, ListenOnAPortInUseFails) {
    CLoopbackServer server({"x"});
    CStreamSocket listener(&m_owner, WM_SOCKET_EVENT);
    EXPECT_EQ(listener.Listen(server.Port()), STREAM_WSA_ERROR);
    EXPECT_EQ(listener.m_nLastError, WSAEADDRINUSE);
    EXPECT_FALSE(listener.IsOpen());
    EXPECT_EQ(listener.Listen(ClosedLoopbackPort()), STREAM_OK);
    EXPECT_EQ(listener.m_nLastError, 0);
}

TEST_F(StreamSocketTest, NotificationsOfAClosedSocketNeverReachItsSuccessor) {
    // A reply larger than one block, so notifications are still due when Close runs.
    CLoopbackServer::Script script;
    script.reply = Pattern(4 * STREAM_RECEIVE_SIZE);
    script.waitForLine = false;
    CLoopbackServer busy(script);
    CLoopbackServer::Script quiet;
    quiet.acceptOnly = true;
    CLoopbackServer idle(quiet);

    CStreamSocket sock(&m_owner, WM_SOCKET_EVENT);
    ASSERT_EQ(sock.Open(), STREAM_OK);
    ASSERT_EQ(sock.Connect("127.0.0.1", busy.Port()), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_READ_DONE); }));
    sock.Close();
    m_owner.Clear();

    // The descriptor number is likely the same again.
    ASSERT_EQ(sock.Open(), STREAM_OK);
    ASSERT_EQ(sock.Connect("127.0.0.1", idle.Port()), STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_CONNECTED); }));
    static const char LINE[] = "hello\n";
    sock.Write(6, LINE);
    ASSERT_TRUE(WaitFor([&] { return idle.Received() == LINE; }));
    ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_WRITE_DONE); }));
    EXPECT_EQ(Count(m_owner, SOCKET_READ_DONE), 0);
    EXPECT_EQ(Count(m_owner, SOCKET_CLOSED), 0);
    sock.Close();
}

TEST_F(StreamSocketTest, DestroyingAnOpenSocketReleasesIt) {
    CLoopbackServer server(OpenScript("kept\r\n"));
    {
        auto pSock = std::make_unique<CStreamSocket>(&m_owner, WM_SOCKET_EVENT);
        ASSERT_TRUE(OpenAndConnect(*pSock, server.Port()));
        ASSERT_TRUE(WaitFor([&] { return Has(m_owner, SOCKET_READ_DONE); }));
    }
    EXPECT_TRUE(WaitFor([&] { return server.ClientClosed(); }));
}

} // namespace
