#pragma once
// A CCSO nameserver (Ph) on 127.0.0.1 for tests, on a port the system chooses. It answers each
// command line as a directory server does ("query", "ph", "status", "siteinfo", "fields",
// "quit"), with CR LF line ends, and keeps the connection open after every answer until the
// client closes it or says quit.

#include <QByteArray>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CPhServer {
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
    ~CPhServer();
    CPhServer(const CPhServer&) = delete;
    CPhServer& operator=(const CPhServer&) = delete;

    int Port() const { return m_nPort; }
    QByteArray Received(int nConnection = 0) const;
    int Connections() const;
    bool ClientClosed(int nConnection = 0) const;

    // The answer to one command line (without its line end).
    static QByteArray Answer(const QByteArray& line, const std::vector<Entry>& entries);

private:
    struct Connection {
        int nFd = -1;
        QByteArray received;
        bool bClientClosed = false;
    };

    void AcceptLoop();
    void Serve(Connection* pConn);
    bool WaitReadable(int nFd) const;

    Options m_options;
    int m_nListenFd = -1;
    int m_nPort = 0;
    int m_anWake[2] = {-1, -1};
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<std::thread> m_workers;
    std::thread m_acceptThread;
};
