#include "support/LoopbackServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in LoopbackAddress(int nPort) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

int BoundPort(int nFd) {
    sockaddr_in addr{};
    socklen_t nLen = sizeof addr;
    if (::getsockname(nFd, reinterpret_cast<sockaddr*>(&addr), &nLen) != 0)
        return 0;
    return ntohs(addr.sin_port);
}

} // namespace

CLoopbackServer::CLoopbackServer(Script script) : m_script(std::move(script)) {
    if (::pipe2(m_anWake, O_CLOEXEC) != 0)
        return;
    m_nListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListenFd < 0)
        return;
    if (m_script.fixedPort != 0) {
        const int nOn = 1;
        ::setsockopt(m_nListenFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    }
    sockaddr_in addr = LoopbackAddress(m_script.fixedPort);
    if (::bind(m_nListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_nListenFd, 16) != 0) {
        ::close(m_nListenFd);
        m_nListenFd = -1;
        return;
    }
    m_nPort = BoundPort(m_nListenFd);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

CLoopbackServer::~CLoopbackServer() {
    m_bStop = true;
    if (m_anWake[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] ssize_t n = ::write(m_anWake[1], &c, 1);
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // No new workers start once the accept loop has ended.
    for (std::thread& worker : m_workers)
        worker.join();
    for (auto& pConn : m_connections)
        if (pConn->nFd >= 0)
            ::close(pConn->nFd);
    if (m_nListenFd >= 0)
        ::close(m_nListenFd);
    for (int nFd : m_anWake)
        if (nFd >= 0)
            ::close(nFd);
}

QByteArray CLoopbackServer::Received(int nConnection) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nConnection < 0 || nConnection >= static_cast<int>(m_connections.size()))
        return {};
    return m_connections[nConnection]->received;
}

int CLoopbackServer::Connections() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_connections.size());
}

bool CLoopbackServer::ClientClosed(int nConnection) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nConnection < 0 || nConnection >= static_cast<int>(m_connections.size()))
        return false;
    return m_connections[nConnection]->bClientClosed;
}

bool CLoopbackServer::WaitReady(int nFd, short nEvents) const {
    for (;;) {
        if (m_bStop)
            return false;
        pollfd afd[2] = {{nFd, nEvents, 0}, {m_anWake[0], POLLIN, 0}};
        const int n = ::poll(afd, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (afd[1].revents & POLLIN) != 0)
            return false;
        if (afd[0].revents != 0)
            return true;
    }
}

void CLoopbackServer::AcceptLoop() {
    while (WaitReady(m_nListenFd, POLLIN)) {
        const int nFd = ::accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (nFd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.push_back(std::make_unique<Connection>());
        Connection* pConn = m_connections.back().get();
        pConn->nFd = nFd;
        m_workers.emplace_back([this, pConn] { Serve(pConn); });
    }
}

bool CLoopbackServer::ReadSome(Connection* pConn) {
    if (!WaitReady(pConn->nFd, POLLIN))
        return false;
    char buf[16384];
    const ssize_t n = ::recv(pConn->nFd, buf, sizeof buf, 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (n > 0) {
        pConn->received.append(buf, static_cast<int>(n));
        return true;
    }
    const bool bTransient = n < 0 && (errno == EINTR || errno == EAGAIN);
    if (!bTransient)
        pConn->bClientClosed = true;
    return bTransient;
}

bool CLoopbackServer::SendAll(int nFd, const char* pData, int nLength) const {
    while (nLength > 0) {
        if (!WaitReady(nFd, POLLOUT))
            return false;
        const ssize_t n = ::send(nFd, pData, static_cast<size_t>(nLength), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        pData += n;
        nLength -= static_cast<int>(n);
    }
    return true;
}

void CLoopbackServer::Serve(Connection* pConn) {
    const int nFd = pConn->nFd;
    auto hasLine = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return pConn->received.contains('\n');
    };
    bool bOpen = true;
    if (!m_script.acceptOnly) {
        if (m_script.waitForLine)
            while (bOpen && !hasLine())
                bOpen = ReadSome(pConn);
        if (bOpen) {
            const QByteArray& reply = m_script.reply;
            const int nChunk = m_script.chunkSize > 0 ? m_script.chunkSize : int(reply.size());
            for (int nPos = 0; bOpen && nPos < reply.size(); nPos += nChunk)
                bOpen = SendAll(nFd, reply.constData() + nPos,
                                std::min<int>(nChunk, int(reply.size()) - nPos));
        }
        if (bOpen && m_script.resetAfterReply) {
            const linger lin{1, 0};
            ::setsockopt(nFd, SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
            std::lock_guard<std::mutex> lock(m_mutex);
            ::close(nFd);
            pConn->nFd = -1;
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
    sockaddr_in addr = LoopbackAddress(0);
    int nPort = 0;
    if (::bind(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        nPort = BoundPort(nFd);
    ::close(nFd);
    return nPort;
}
