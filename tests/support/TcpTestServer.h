// SPDX-License-Identifier: MIT
#pragma once
// The common ground of the TCP servers the tests run on 127.0.0.1: a listening socket, an
// accept thread and one worker thread per connection, all on blocking POSIX sockets so they
// answer whatever the Qt event loop is doing. A derived server says what a connection does by
// overriding Serve, calls Start at the end of its constructor and Stop first in its destructor.

#include <QByteArray>
#include <atomic>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <vector>

class CTcpTestServer {
public:
    virtual ~CTcpTestServer();
    CTcpTestServer(const CTcpTestServer&) = delete;
    CTcpTestServer& operator=(const CTcpTestServer&) = delete;

    // 0 when the server could not listen.
    int Port() const { return m_nPort; }
    // Bytes received on the connection so far (connections count from 0 in accept order).
    QByteArray Received(int nConnection = 0) const;
    int Connections() const;
    // The client of that connection has closed its side.
    bool ClientClosed(int nConnection = 0) const;

    // Binds the socket to 127.0.0.1 on that port (0: one the system chooses); the port bound,
    // or 0 on failure.
    static int BindLoopback(int nFd, int nPort);
    // The socket address of a textual IPv4 or IPv6 address and a port; its length, 0 when the
    // text is no address.
    static socklen_t SocketAddress(const char* pszAddress, int nPort, sockaddr_storage* pStorage);
    static int PortOf(const sockaddr_storage& storage);

protected:
    struct Connection {
        int nFd = -1;
        QByteArray received;
        bool bClientClosed = false;
    };

    CTcpTestServer() = default;

    // Listens on the loopback address (127.0.0.1, another 127.x.y.z or ::1) and starts
    // accepting. Called last in the derived constructor: from then on the threads may call
    // Serve, which needs the derived object whole.
    void Start(int nFixedPort = 0, const char* pszAddress = "127.0.0.1");
    // Wakes and joins every thread. Called first in the derived destructor, for the same
    // reason; calling it again does nothing.
    void Stop();

    // Runs on the connection's own thread; the socket stays open until the server goes.
    virtual void Serve(Connection* pConn) = 0;

    // Waits nMs milliseconds, or until the server stops; false on stop.
    bool Pause(int nMs) const;
    // Waits until fd is ready for the poll events or the server stops; false on stop.
    bool WaitReady(int nFd, short nEvents) const;
    // One read into the connection's record, appended to pChunk as well when given; false at
    // end of stream, on error or on stop.
    bool ReadSome(Connection* pConn, QByteArray* pChunk = nullptr);
    bool SendAll(int nFd, const char* pData, qsizetype nLength) const;
    QByteArray ReceivedOn(const Connection* pConn) const;
    // Closes the connection's socket now rather than when the server goes.
    void CloseConnection(Connection* pConn);

private:
    void AcceptLoop();

    int m_nListenFd = -1;
    int m_nPort = 0;
    int m_anWake[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<std::thread> m_workers;
    std::thread m_acceptThread;
};
