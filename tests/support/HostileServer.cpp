// SPDX-License-Identifier: MIT
#include "support/HostileServer.h"

#include <sys/socket.h>

// Plays a script of steps to each connection, then reads on until a read fails. The script is
// stored before Start, because serving reads it. Serve carries one flag through the steps: a
// failed send, pause or read clears it and the remaining steps are skipped. Successful sends add
// to one atomic count shared by the connections.
CHostileServer::CHostileServer(Script script) : m_script(std::move(script)) {
    Start(m_script.nFixedPort);
}

// Stop has to run here: once this body ends, m_script is destroyed and Serve no longer dispatches
// to this class.
CHostileServer::~CHostileServer() {
    Stop();
}

bool CHostileServer::Send(Connection* pConn, const char* pData, qsizetype nLength) {
    if (!SendAll(pConn->nFd, pData, nLength))
        return false;
    // Bytes of a failed send are not counted.
    m_nSent += nLength;
    return true;
}

void CHostileServer::Serve(Connection* pConn) {
    bool bOpen = true;
    if (m_script.bWaitForLine)
        while (bOpen && !ReceivedOn(pConn).contains('\n'))
            bOpen = ReadSome(pConn);
    for (const Step& step : m_script.steps) {
        if (!bOpen)
            break;
        switch (step.eKind) {
        case Step::Send:
            bOpen = Send(pConn, step.data.constData(), step.data.size());
            break;
        case Step::Drip:
            // The pause follows the last byte too, so 3 bytes at 50 ms take about 150 ms.
            for (qsizetype i = 0; bOpen && i < step.data.size(); ++i)
                bOpen =
                    Send(pConn, step.data.constData() + i, 1) && CTcpTestServer::Pause(step.nMs);
            break;
        case Step::Flood:
            while (bOpen)
                bOpen = Send(pConn, step.data.constData(), step.data.size());
            // The send failed because the client went, or the server stops: reading shows which.
            bOpen = true;
            break;
        case Step::Pause:
            bOpen = CTcpTestServer::Pause(step.nMs);
            break;
        case Step::Reset: {
            // Lingering for zero seconds makes the close discard unsent data and send an RST.
            const linger lin{1, 0};
            ::setsockopt(pConn->nFd, SOL_SOCKET, SO_LINGER, &lin, sizeof lin);
            CloseConnection(pConn);
            return;
        }
        case Step::Close:
            ::shutdown(pConn->nFd, SHUT_WR);
            break;
        }
    }
    while (bOpen)
        bOpen = ReadSome(pConn);
}

QByteArray hostile::ControlBytes() {
    // The length is explicit because the literal holds a NUL: 3 + 1 + 6 + 2 = 12 bytes. The later
    // literals are split after \x9b so that the digits behind it do not join the hex escape.
    return QByteArray("nul\0inside\r\n", 12) + "\xff\xfe invalid \xc3\r\n"
                                               "\x1b[2J\x1b]0;title\x07\x9b"
                                               "31m \xc2\x9b"
                                               "0m\r\n";
}

QByteArray hostile::FloodLine() {
    QByteArray line;
    // Each round adds 10 bytes (6 + 3 for the euro sign + 1), so 15 rounds give 150 before the CR
    // LF.
    for (int i = 0; i < 15; ++i)
        line.append("flood \xe2\x82\xac ");
    return line.append("\r\n");
}
