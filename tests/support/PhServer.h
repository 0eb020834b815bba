// SPDX-License-Identifier: MIT
#pragma once
// A CCSO nameserver (Ph) on 127.0.0.1 for tests, on a port the system chooses. It answers each
// command line as a directory server does ("query", "ph", "status", "siteinfo", "fields",
// "quit"), with CR LF line ends, and keeps the connection open after every answer until the
// client closes it or says quit.

#include "support/TcpTestServer.h"

#include <vector>

class CPhServer : public CTcpTestServer {
public:
    struct Entry {
        QByteArray name;
        QByteArray email;
        QByteArray phone;
    };
    struct Options {
        std::vector<Entry> entries;
        // Sent right behind each answer's final line, in the same send.
        QByteArray trailer;
    };

    explicit CPhServer(Options options);
    ~CPhServer() override;

    // The answer to one command line (without its line end).
    static QByteArray Answer(const QByteArray& line, const std::vector<Entry>& entries);

protected:
    void Serve(Connection* pConn) override;

private:
    Options m_options;
};
