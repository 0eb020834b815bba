// SPDX-License-Identifier: MIT
#include "ReplyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray MakeReply(int nLines) {
    constexpr int LINE_LENGTH = 70;
    QByteArray reply;
    reply.reserve(static_cast<qsizetype>(nLines) * (LINE_LENGTH + 2));
    for (int i = 0; i < nLines; ++i) {
        QByteArray line = QByteArray::number(i).rightJustified(8, '0');
        line.append(' ');
        while (line.size() < LINE_LENGTH)
            line.append(static_cast<char>('a' + (line.size() + i) % 26));
        reply.append(line).append("\r\n");
    }
    return reply;
}

CReplyServer::CReplyServer(QByteArray reply, int nPort) : m_reply(std::move(reply)) {
    m_nListenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int nOn = 1;
    ::setsockopt(m_nListenFd, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(nPort));
    if (::bind(m_nListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(m_nListenFd, 8) != 0) {
        ::close(m_nListenFd);
        m_nListenFd = -1;
        return;
    }
    socklen_t nLength = sizeof(addr);
    ::getsockname(m_nListenFd, reinterpret_cast<sockaddr*>(&addr), &nLength);
    m_nPort = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Loop(); });
}

CReplyServer::~CReplyServer() {
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_nListenFd >= 0)
        ::close(m_nListenFd);
}

void CReplyServer::Loop() {
    while (!m_bStop) {
        pollfd pfd{m_nListenFd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0)
            continue;
        const int nFd = ::accept(m_nListenFd, nullptr, nullptr);
        if (nFd < 0)
            continue;
        char buffer[512];
        qsizetype nSent = 0;
        while (nSent < m_reply.size()) {
            const ssize_t n = ::send(nFd, m_reply.constData() + nSent,
                                     static_cast<size_t>(m_reply.size() - nSent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            nSent += n;
        }
        ::shutdown(nFd, SHUT_WR);
        // Wait for the client's close so its last reads are not cut by a reset.
        while (::recv(nFd, buffer, sizeof(buffer), 0) > 0) {
        }
        ::close(nFd);
    }
}
