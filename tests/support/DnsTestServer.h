// SPDX-License-Identifier: MIT
#pragma once
// Name servers for the DNS Records tests, on loopback only. CDnsmasqServer runs Debian's
// dnsmasq as a real server of local records (no upstream, so a name outside ".test" is
// REFUSED and an unknown one under it NXDOMAIN), in a network of the test's own where one can
// be made (see CPrivateNetwork), else on a free loopback port. CDnsReplyServer answers every
// question itself with chosen flags and response code, for what dnsmasq will not say (AD,
// SERVFAIL); CDnsSilentServer takes questions and never answers.

#include "support/PrivateNetwork.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUdpSocket>
#include <memory>

class CDnsmasqServer {
public:
    // The records every test uses (see the .cpp), then these extra options.
    explicit CDnsmasqServer(const QStringList& astrExtra = {});
    ~CDnsmasqServer();
    CDnsmasqServer(const CDnsmasqServer&) = delete;
    CDnsmasqServer& operator=(const CDnsmasqServer&) = delete;

    // False, with the reason, when dnsmasq is missing or did not start.
    bool IsReady() const { return m_bReady; }
    const QString& Reason() const { return m_strReason; }
    quint16 Port() const { return m_nPort; }
    // "127.0.0.1:PORT", as --dns-server and [DNS] Server take it, and "127.0.0.1#PORT".
    QString Address() const;
    QByteArray Shown() const;

private:
    std::unique_ptr<CPrivateNetwork> m_pNetwork;
    QProcess m_process;
    quint16 m_nPort = 0;
    bool m_bReady = false;
    QString m_strReason;
};

class CDnsReplyServer {
public:
    // Each answer copies the question's id and question, has QR and RA set, the AD bit as
    // given, the response code, and one A record 192.0.2.1 for the name when nRcode is 0.
    CDnsReplyServer(bool bAuthenticated, int nRcode);
    QString Address() const;

private:
    void Answer();

    QUdpSocket m_socket;
    bool m_bAuthenticated;
    int m_nRcode;
};

class CDnsSilentServer {
public:
    CDnsSilentServer();
    QString Address() const;
    QByteArray Shown() const;

private:
    QUdpSocket m_socket;
};
