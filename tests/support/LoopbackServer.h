#pragma once
// A TCP server on 127.0.0.1 for tests, on a port the system chooses. It runs on threads of its
// own with blocking POSIX sockets, so it answers whatever the Qt event loop is doing. Every
// connection is served by the same script.

#include <QByteArray>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CLoopbackServer {
public:
    struct Script {
        QByteArray reply;
        // Read until a line feed arrives before replying.
        bool waitForLine = true;
        // 0 sends the reply in one go; otherwise in sends of this many bytes.
        int chunkSize = 0;
        // After the reply the server half-closes; otherwise it keeps the connection open. It goes
        // on reading until the client closes in both cases.
        bool closeAfterReply = true;
        // Accept, read, and never answer.
        bool acceptOnly = false;
        // End the connection with a reset (RST) after the reply instead of an orderly close.
        bool resetAfterReply = false;
        // Listen on this port instead of one the system chooses; Port() is 0 when it is taken
        // or not ours to bind.
        int fixedPort = 0;
    };

    explicit CLoopbackServer(Script script);
    ~CLoopbackServer();
    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;

    int Port() const { return m_nPort; }
    // Bytes received on the connection so far (connections count from 0 in accept order).
    QByteArray Received(int nConnection = 0) const;
    int Connections() const;
    // The client of that connection has closed its side.
    bool ClientClosed(int nConnection = 0) const;

private:
    struct Connection {
        int nFd = -1;
        QByteArray received;
        bool bClientClosed = false;
    };

    void AcceptLoop();
    void Serve(Connection* pConn);
    // Waits until fd is ready for the poll events or the server stops; false on stop.
    bool WaitReady(int nFd, short nEvents) const;
    // One read into the connection's record; false at end of stream, on error or on stop.
    bool ReadSome(Connection* pConn);
    bool SendAll(int nFd, const char* pData, int nLength) const;

    Script m_script;
    int m_nListenFd = -1;
    int m_nPort = 0;
    int m_anWake[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<std::thread> m_workers;
    std::thread m_acceptThread;
};

// A port on 127.0.0.1 that nothing listens on (bound once by the system, then released).
int ClosedLoopbackPort();
