// SPDX-License-Identifier: MIT
#pragma once
// The queries that are one request line over a stream connection and the reply until the server
// closes (Finger, Whois, Ph): the socket, its events, the reply lines and the transcript limit.
// A query type of this kind says what it sends; its own rules about the reply (a final line,
// a server to ask next) come in through the reply-line watcher and OnClosed.

#include "query/QueryHandler.h"
#include "query/ReplyLines.h"

constexpr int REQUEST_MAX = 100;
constexpr int SERVER_TEXT_MAX = 100;

class CStreamSocket;

class CStreamQuery : public CQueryHandler, protected CReplyLineWatcher {
public:
    // bFinalLine: the reply ends at the line IsFinalLine names.
    CStreamQuery(CQueryContext& context, const QueryType& type, bool bFinalLine = false);
    ~CStreamQuery() override;

    bool TakeMessage(const CMsgEvent& msg) override;
    void Cancel() override;
    void HoldReading(bool bHold) override;
    bool HoldsOpenRequest() const override { return m_pSocket != nullptr; }

    // Takes a block of the reply: its lines are shown at once; true when it held the reply's
    // final line, which has ended the query.
    bool TakeBlock(const char* pData, int nLength);
    // Shows the unfinished last line of the reply, if any, as when the server closes.
    void FlushReplyLine();
    // The start of a server line received and not yet shown.
    QByteArray PendingReplyLine() const { return m_replyLines.Pending(); }

protected:
    // The line sent once connected: the text and its CR LF (checked to fit before).
    void SetRequestLine(const QByteArray& text);
    // Connects to the service (or, without one, the port) of the host and begins the query (a
    // query that runs goes on), or tells the user why not; a name that does not resolve is told
    // as pszConnectFailed.
    bool StartRequest(const QByteArray& host, const char* pszService, int nPort,
                      const char* pszConnectFailed);
    // The server has closed with the reply received; true when the query goes on (another
    // request has been started), false when it ends here.
    virtual bool OnClosed() { return false; }

    bool WatchesLines() const override { return false; }
    void OnReplyLine(const char*, qsizetype) override {}
    bool IsFinalLine(const char*, std::size_t) override { return false; }

private:
    void OnSocketEvent(int nEvent, LPARAM lParam);
    void OnBlockReceived();
    void EndRequest();
    // Cancels the query when the block just received took the transcript past its limit,
    // keeping what fits (and all that was there before the block).
    void StopAtTranscriptLimit(qsizetype nSizeBefore);

    CStreamSocket* m_pSocket = nullptr;
    char m_szRequest[REQUEST_MAX] = {};
    CReplyLines m_replyLines;
    // The message of the running request when its server name does not resolve.
    const char* m_pszConnectFailed = "";
};
