// SPDX-License-Identifier: MIT
#include "support/LoopbackServer.h"

#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

// Sends one scripted reply on each connection, then reads until a read fails. The script is stored
// before Start because serving depends on it, and the destructor stops the serving while the
// script still exists. After the reply a connection is reset, half-closed or left open; a reset
// takes precedence over a half-close.
CLoopbackServer::CLoopbackServer(Script script) : m_script(std::move(script)) {
    Start(m_script.fixedPort, m_script.address);
}

CLoopbackServer::~CLoopbackServer() {
    Stop();
}

void CLoopbackServer::Serve(Connection* pConn) {
    const int nFd = pConn->nFd;
    bool bOpen = true;
    if (!m_script.acceptOnly) {
        if (m_script.waitForLine)
            while (bOpen && !ReceivedOn(pConn).contains('\n'))
                bOpen = ReadSome(pConn);
        if (bOpen) {
            const QByteArray& reply = m_script.reply;
            // A reply of 10 bytes with chunkSize 4 goes out as 4, 4 and 2. An empty reply skips
            // the loop, so a chunk of 0 cannot stall it.
            const qsizetype nChunk = m_script.chunkSize > 0 ? m_script.chunkSize : reply.size();
            for (qsizetype nPos = 0; bOpen && nPos < reply.size(); nPos += nChunk)
                bOpen = SendAll(nFd, reply.constData() + nPos,
                                std::min<qsizetype>(nChunk, reply.size() - nPos));
        }
        if (bOpen && m_script.resetAfterReply) {
            // A zero linger time turns the close into an RST.
            const linger lin{1, 0};
            ::setsockopt(nFd, SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
            CloseConnection(pConn);
            return;
        }
        // A half-close rather than close: unread client bytes would otherwise turn the close
        // into a reset, and reading on shows when the client closes.
        if (bOpen && m_script.closeAfterReply)
            ::shutdown(nFd, SHUT_WR);
    }
    while (bOpen)
        bOpen = ReadSome(pConn);
}

int ClosedLoopbackPort() {
    const int nFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nFd < 0)
        return 0;
    // The socket is bound but never listens, so connecting to the port is refused as long as no
    // other program takes it after the close.
    const int nPort = CTcpTestServer::BindLoopback(nFd, 0);
    ::close(nFd);
    return nPort;
}
