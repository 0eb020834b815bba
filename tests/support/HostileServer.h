// SPDX-License-Identifier: MIT
#pragma once
// A TCP server on 127.0.0.1 that misbehaves as the servers on the Internet do: it idles,
// drips its reply a byte at a time, floods without end, stops without a line end, resets the
// connection in the middle of a reply, or closes before or right after the request. Every
// connection runs the same steps; after the last one the server reads on until the client
// closes, so a test sees when the client gave up.

#include "support/TcpTestServer.h"

#include <atomic>
#include <vector>

class CHostileServer : public CTcpTestServer {
public:
    struct Step {
        enum Kind {
            Send,  // data in one go
            Drip,  // data a byte at a time, nMs apart
            Flood, // data over and over until the client goes
            Pause, // nothing for nMs
            Reset, // an RST instead of an orderly close; nothing after it
            Close, // a half-close: the client sees the end of the reply
        };
        Kind eKind;
        QByteArray data;
        int nMs = 0;
    };
    struct Script {
        // Read the request line before the first step; false: the steps start on accept.
        bool bWaitForLine = true;
        std::vector<Step> steps;
        // Listen on this port (0: one the system chooses).
        int nFixedPort = 0;
    };

    explicit CHostileServer(Script script);
    ~CHostileServer() override;

    // Bytes sent on every connection so far.
    qint64 BytesSent() const { return m_nSent; }

protected:
    void Serve(Connection* pConn) override;

private:
    bool Send(Connection* pConn, const char* pData, qsizetype nLength);

    Script m_script;
    std::atomic<qint64> m_nSent{0};
};

namespace hostile {
// What a hostile reply carries: a NUL inside a line, invalid UTF-8, a cut-short sequence, CSI and
// OSC sequences, C1 controls as a byte and UTF-8 encoded.
QByteArray ControlBytes();
// One line of a flood: 150 bytes with UTF-8 in them, shorter than a reply line.
QByteArray FloodLine();
} // namespace hostile
