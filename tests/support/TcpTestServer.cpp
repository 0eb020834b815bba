// SPDX-License-Identifier: MIT
#include "support/TcpTestServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Runs a small TCP server on threads. Start binds, listens and launches AcceptLoop, which records
// each accepted connection and gives it a thread running the derived Serve; ReadSome and SendAll
// do its input and output. Waiting threads sit in WaitReady or Pause, which also poll a wake pipe,
// so Stop can rouse them by writing one byte. The mutex guards the connection list and the
// received bytes, which tests may read while workers add to them.
socklen_t CTcpTestServer::SocketAddress(const char* pszAddress, int nPort,
                                        sockaddr_storage* pStorage) {
    std::memset(pStorage, 0, sizeof *pStorage);
    if (std::strchr(pszAddress, ':') != nullptr) {
        auto* pAddr = reinterpret_cast<sockaddr_in6*>(pStorage);
        pAddr->sin6_family = AF_INET6;
        pAddr->sin6_port = htons(static_cast<uint16_t>(nPort));
        return ::inet_pton(AF_INET6, pszAddress, &pAddr->sin6_addr) == 1 ? sizeof *pAddr : 0;
    }
    auto* pAddr = reinterpret_cast<sockaddr_in*>(pStorage);
    pAddr->sin_family = AF_INET;
    pAddr->sin_port = htons(static_cast<uint16_t>(nPort));
    return ::inet_pton(AF_INET, pszAddress, &pAddr->sin_addr) == 1 ? sizeof *pAddr : 0;
}

int CTcpTestServer::PortOf(const sockaddr_storage& storage) {
    return ntohs(storage.ss_family == AF_INET6
                     ? reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port
                     : reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
}

namespace {

// Returns the port actually bound: for port 0, getsockname puts the system's choice into the
// storage. A result of 0 therefore means failure.
int BindAddress(int nFd, const char* pszAddress, int nPort) {
    sockaddr_storage storage{};
    socklen_t nLen = CTcpTestServer::SocketAddress(pszAddress, nPort, &storage);
    if (nLen == 0 || ::bind(nFd, reinterpret_cast<sockaddr*>(&storage), nLen) != 0 ||
        ::getsockname(nFd, reinterpret_cast<sockaddr*>(&storage), &nLen) != 0)
        return 0;
    return CTcpTestServer::PortOf(storage);
}

} // namespace

int CTcpTestServer::BindLoopback(int nFd, int nPort) {
    return BindAddress(nFd, "127.0.0.1", nPort);
}

void CTcpTestServer::Start(int nFixedPort, const char* pszAddress) {
    if (::pipe2(m_anWake, O_CLOEXEC) != 0)
        return;
    const bool bIpv6 = std::strchr(pszAddress, ':') != nullptr;
    m_nListenFd = ::socket(bIpv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListenFd < 0)
        return;
    // A fixed port may still have connections of an earlier server in TIME_WAIT, which would make
    // bind fail without SO_REUSEADDR.
    if (nFixedPort != 0) {
        const int nOn = 1;
        ::setsockopt(m_nListenFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof nOn);
    }
    const int nPort = BindAddress(m_nListenFd, pszAddress, nFixedPort);
    if (nPort == 0 || ::listen(m_nListenFd, 16) != 0) {
        ::close(m_nListenFd);
        m_nListenFd = -1;
        return;
    }
    // Stored before the thread starts; each earlier return leaves the port at 0.
    m_nPort = nPort;
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

void CTcpTestServer::Stop() {
    // The exchange lets only the first call through, so the base destructor can call Stop again
    // after a derived one.
    if (m_bStop.exchange(true))
        return;
    if (m_anWake[1] >= 0) {
        // No thread reads this byte, so the pipe stays readable and one write wakes all the
        // waiting threads.
        const char c = 0;
        [[maybe_unused]] ssize_t n = ::write(m_anWake[1], &c, 1);
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // No new workers start once the accept loop has ended.
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

CTcpTestServer::~CTcpTestServer() {
    Stop();
    for (auto& pConn : m_connections)
        if (pConn->nFd >= 0)
            ::close(pConn->nFd);
    if (m_nListenFd >= 0)
        ::close(m_nListenFd);
    for (int nFd : m_anWake)
        if (nFd >= 0)
            ::close(nFd);
}

QByteArray CTcpTestServer::Received(int nConnection) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nConnection < 0 || nConnection >= static_cast<int>(m_connections.size()))
        return {};
    return m_connections[nConnection]->received;
}

int CTcpTestServer::Connections() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_connections.size());
}

bool CTcpTestServer::ClientClosed(int nConnection) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nConnection < 0 || nConnection >= static_cast<int>(m_connections.size()))
        return false;
    return m_connections[nConnection]->bClientClosed;
}

bool CTcpTestServer::Pause(int nMs) const {
    if (m_bStop)
        return false;
    pollfd wake{m_anWake[0], POLLIN, 0};
    // A poll result of 0 means the full time passed; a wake byte gives 1 and so false.
    return ::poll(&wake, 1, nMs) == 0 && !m_bStop;
}

bool CTcpTestServer::WaitReady(int nFd, short nEvents) const {
    for (;;) {
        if (m_bStop)
            return false;
        pollfd afd[2] = {{nFd, nEvents, 0}, {m_anWake[0], POLLIN, 0}};
        const int n = ::poll(afd, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (afd[1].revents & POLLIN) != 0)
            return false;
        // Error and hang-up events count as ready too, so the caller's next call on the socket
        // meets them.
        if (afd[0].revents != 0)
            return true;
    }
}

void CTcpTestServer::AcceptLoop() {
    while (WaitReady(m_nListenFd, POLLIN)) {
        const int nFd = ::accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (nFd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Held by pointer, so the address given to the worker stays valid when the vector grows.
        m_connections.push_back(std::make_unique<Connection>());
        Connection* pConn = m_connections.back().get();
        pConn->nFd = nFd;
        m_workers.emplace_back([this, pConn] { Serve(pConn); });
    }
}

bool CTcpTestServer::ReadSome(Connection* pConn, QByteArray* pChunk) {
    if (!WaitReady(pConn->nFd, POLLIN))
        return false;
    char buf[16384];
    const ssize_t n = ::recv(pConn->nFd, buf, sizeof buf, 0);
    if (n > 0) {
        if (pChunk != nullptr)
            pChunk->append(buf, static_cast<qsizetype>(n));
        // The lock covers the record alone, which a test may be copying through Received at this
        // moment; pChunk is the caller's own.
        std::lock_guard<std::mutex> lock(m_mutex);
        pConn->received.append(buf, static_cast<qsizetype>(n));
        return true;
    }
    // An interrupted read returns true with nothing appended, so true does not promise new bytes.
    // An n of 0 is the client's end of stream and is not transient.
    const bool bTransient = n < 0 && (errno == EINTR || errno == EAGAIN);
    if (!bTransient) {
        std::lock_guard<std::mutex> lock(m_mutex);
        pConn->bClientClosed = true;
    }
    return bTransient;
}

bool CTcpTestServer::SendAll(int nFd, const char* pData, qsizetype nLength) const {
    while (nLength > 0) {
        if (!WaitReady(nFd, POLLOUT))
            return false;
        // send may take only part: if it takes 60000 of 100000 bytes, pData moves on by 60000 and
        // nLength drops to 40000 for the next round. MSG_NOSIGNAL makes a closed peer an error
        // here instead of a SIGPIPE, which would by default end the test program.
        const ssize_t n = ::send(nFd, pData, static_cast<size_t>(nLength), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        pData += n;
        nLength -= static_cast<qsizetype>(n);
    }
    return true;
}

QByteArray CTcpTestServer::ReceivedOn(const Connection* pConn) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return pConn->received;
}

void CTcpTestServer::CloseConnection(Connection* pConn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pConn->nFd >= 0)
        ::close(pConn->nFd);
    // Marks the socket as closed, so the destructor does not close a descriptor number the system
    // may have given out again.
    pConn->nFd = -1;
}
