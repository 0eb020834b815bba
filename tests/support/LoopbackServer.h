// SPDX-License-Identifier: MIT
#pragma once
// A scripted TCP server on 127.0.0.1 for tests, on a port the system chooses unless the script
// names one. Every connection is served by the same script.

#include "support/TcpTestServer.h"

class CLoopbackServer : public CTcpTestServer {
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
        // The loopback address to listen on: 127.0.0.1, another 127.x.y.z, or ::1.
        const char* address = "127.0.0.1";
    };

    explicit CLoopbackServer(Script script);
    ~CLoopbackServer() override;

protected:
    void Serve(Connection* pConn) override;

private:
    Script m_script;
};

// A port on 127.0.0.1 that nothing listens on (bound once by the system, then released).
int ClosedLoopbackPort();
