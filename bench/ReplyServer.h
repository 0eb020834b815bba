#pragma once
// A loopback server for the benchmarks: every connection gets the same reply as fast as the
// socket takes it, after the request line, and is then closed.

#include <QByteArray>
#include <atomic>
#include <thread>

class CReplyServer {
public:
    // nPort 0 lets the system choose. Port() is 0 when the port could not be bound.
    CReplyServer(QByteArray reply, int nPort);
    ~CReplyServer();
    CReplyServer(const CReplyServer&) = delete;
    CReplyServer& operator=(const CReplyServer&) = delete;

    int Port() const { return m_nPort; }

private:
    void Loop();

    QByteArray m_reply;
    int m_nListenFd = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
