// SPDX-License-Identifier: MIT
#pragma once
// The query engine without a window, for one query: the request made of the arguments, the
// transcript written to standard output as it grows (or, with --json, one JSON object at its
// end), errors written to standard error and told by the exit code. A batch of queries
// (cli/QueryBatch.h) runs one console a query and points its output elsewhere.

#include "cli/CliOptions.h"
#include "cli/OutputFilter.h"
#include "query/QueryEngine.h"
#include "query/QueryHost.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

class CProfile;

// Exit codes.
constexpr int CLI_DONE = 0;
constexpr int CLI_FAILED = 1;
constexpr int CLI_REFUSED = 2;
constexpr int CLI_TIMED_OUT = 3;

class CQueryConsole : public QObject, private CQueryHost {
    Q_OBJECT
public:
    // bEscape: standard output is a terminal; bUtf8Terminal: its locale's character set is UTF-8.
    CQueryConsole(const CCliOptions& options, std::FILE* pOut, std::FILE* pErr, bool bEscape,
                  bool bUtf8Terminal = true);
    ~CQueryConsole() override;

    // The defaults as the window would take them from the profile: the first Finger server, the
    // default Whois and Ph servers, where the echo library is, whether Whois follows referrals.
    void LoadDefaults(const CProfile& profile);
    // Runs the query to its end (or its timeout) and returns the exit code.
    int Run();

    // Where the output goes instead of the files: pfnOut returns false when the bytes could not
    // be written (it has said why), and the query stops.
    using OutSink = std::function<bool(const QByteArray&)>;
    using ErrSink = std::function<void(const QByteArray&)>;
    void SetSinks(OutSink fnOut, ErrSink fnErr);
    // Starts the query with its timeout; fnFinished is called once it has ended, from the event
    // loop (never from inside Begin).
    void Begin(std::function<void()> fnFinished);
    // Cancels the running query.
    void Cancel();
    // After the end: writes what is still held back and returns the exit code.
    int Finish();

    bool event(QEvent* pEvent) override;

private:
    QByteArray& Transcript() override { return m_baTranscript; }
    void ShowTranscript() override;
    QObject* EventTarget() override { return this; }
    void OnQueryStateChanged() override;
    void OnQueryError(const QueryError& error) override;
    CIcmpLibraryLocation IcmpLibraryLocation() override { return m_icmpLocation; }
    void OnQueryNotice(const QByteArray& line) override;
    QueryRequest RequestFor(const QueryType& type, const QByteArray& baQuery) override;

    // Writes to standard output; the first failure is told once, cancels the query and makes
    // the exit code 1.
    void WriteOut(const QByteArray& out);
    void WriteErr(const QByteArray& text);
    void NotifyFinished();
    // The request the arguments and the defaults make.
    QueryRequest Request(const QueryType& type) const;
    // How long the query may take: --timeout, else 60 seconds and what a ping's echoes can take.
    qint64 TimeLimitMs() const;

    CCliOptions m_options;
    COutputFilter m_filter;
    QByteArray m_baTranscript;
    // What the filter made of the transcript, written in one go.
    QByteArray m_baOut;
    CIcmpLibraryLocation m_icmpLocation;
    // The settings' count unless the command line gives one.
    PingOptions m_ping;
    // The Finger server the window shows first, and whether Whois follows referrals.
    QString m_strFingerServer;
    bool m_bFollowReferrals = true;
    // The name server of DNS Records from the settings ([DNS] Server); --dns-server wins.
    QString m_strDnsServer;
    // RDAP's settings: Whois where it has no service, the bootstrap files' place, a PEM file of
    // CA certificates trusted beside the system's.
    bool m_bRdapFallbackToWhois = true;
    QString m_strRdapBootstrapUrl;
    QString m_strRdapTrustedCertificates;
    CQueryEngine m_engine;
    int m_nExitCode = CLI_DONE;
    bool m_bRunning = false;
    bool m_bFinishNotified = false;
    bool m_bTimedOut = false;
    bool m_bOutputFailed = false;
    OutSink m_fnOut;
    ErrSink m_fnErr;
    std::function<void()> m_fnFinished;
    QTimer m_timeout;
    // For --json: when the query began, the whole transcript as made, the errors and notes told
    // and the server asked first.
    QDateTime m_started;
    QByteArray m_baRecord;
    std::vector<QueryError> m_errors;
    std::vector<QByteArray> m_notes;
    QByteArray m_baServer;
    // The last byte written to standard output, so the output can end with a line end.
    char m_cLastOut = '\n';
};
