// SPDX-License-Identifier: MIT
#pragma once
// A loopback server for the benchmarks: every connection gets the same reply as fast as the
// socket takes it, and is then closed. The reply starts at once, without waiting for a request
// line, so a client that sends none (nc with no input) gets it too; what a client sends is read
// and dropped after the reply.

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
    const QByteArray& Reply() const { return m_reply; }

private:
    void Loop();

    QByteArray m_reply;
    int m_nListenFd = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// N lines of 70 characters and CR LF, each line numbered.
QByteArray MakeReply(int nLines);
