// SPDX-License-Identifier: MIT
#pragma once
// A query handler runs the queries of one type: it starts one from a request, takes the events
// that arrive for it, stops it on Cancel Action, and tells the engine when it has begun and when
// it has ended. It may own what it needs (a socket, a lookup, a thread); everything it shows
// goes through the context the engine gives it.

#include "platform/Msg.h"
#include "query/IcmpLibraryLocation.h"
#include "query/PingEchoes.h"
#include "query/QueryHost.h"

#include <QByteArray>
#include <QString>
#include <memory>

struct QueryType;
class QObject;

// What the user asked for, as bytes to send: the query text, the server (for DNS Lookup and Ping
// the host), the Ph query type's radio button, whether Whois follows referrals and the echoes
// of a ping.
struct QueryRequest {
    QByteArray baQuery;
    QByteArray baServer;
    int nPhType = 0;
    bool bFollowReferrals = true;
    PingOptions ping;
    // RDAP's own: what a handle names ("entity", "nameserver"; empty lets the text tell), the
    // answers as JSON, where the bootstrap files are, a PEM file of CA certificates trusted
    // beside the system's, and whether Whois runs where RDAP has no service.
    struct Rdap {
        QByteArray baObjectType;
        bool bJson = false;
        QByteArray baBootstrap;
        QByteArray baTrustedCertificates;
        bool bFallBackToWhois = true;
    } rdap;
    // DNS Records' own: the type asked ("MX"; empty for the report of every type), the name
    // server ("ADDR[:PORT]", empty for the system's) and whether it is asked over TCP.
    struct Dns {
        QByteArray baRecordType;
        QString strServer;
        bool bTcp = false;
    } dns;
};

// What the engine offers its handlers.
class CQueryContext {
public:
    // The object that receives the events of a handler's sockets and lookups; the engine hands
    // each back to the handlers' TakeMessage.
    virtual QObject* EventTarget() = 0;
    virtual QByteArray& TranscriptText() = 0;
    virtual void AppendTranscript(const QByteArray& data) = 0;
    virtual void RefreshTranscript() = 0;
    // "<*>  Attempting " with the type's header words, the target, the time stamp, and shown.
    virtual void WriteRequestHeader(const QueryType& type, const QByteArray& target) = 0;
    // Tells the user why the query failed or did not start.
    virtual void ReportError(EQueryError eKind, const QByteArray& text) = 0;
    // The query of this type runs from now on, or has ended; bAnswered false: it ended without an
    // answer, as the transcript says.
    virtual void QueryBegun(const QueryType& type) = 0;
    virtual void QueryEnded(const QueryType& type, bool bAnswered = true) = 0;
    // A line about the query kept apart from its answers (the JSON the command line writes for
    // scripts): the command line writes it to standard error, the window into the transcript.
    virtual void Notice(const QByteArray& line) = 0;
    // Starts a query of another type with this text in place of one that found no service (RDAP's
    // Whois fallback): its server from its box or its default, as its command would.
    virtual void StartInstead(const QueryType& type, const QByteArray& baQuery) = 0;
    virtual bool IsBusy(const QueryType& type) const = 0;
    // The most bytes the transcript may hold, 0 for no limit.
    virtual qint64 TranscriptLimit() const = 0;
    // Whether the front end asks the running request to stop reading while it catches up.
    virtual bool IsReadingHeld() const = 0;
    virtual CIcmpLibraryLocation IcmpLibraryLocation() = 0;

protected:
    ~CQueryContext() = default;
};

class CQueryHandler {
public:
    CQueryHandler(CQueryContext& context, const QueryType& type)
        : m_context(context), m_type(type) {}
    virtual ~CQueryHandler() = default;
    CQueryHandler(const CQueryHandler&) = delete;
    CQueryHandler& operator=(const CQueryHandler&) = delete;

    // Starts a query; one that is refused tells the user why and never begins.
    virtual void Start(const QueryRequest& request) = 0;
    // An event posted to the engine's event target; false when it is not this handler's.
    virtual bool TakeMessage(const CMsgEvent&) { return false; }
    // Stops the running query (the transcript says so where the type has a cancel line).
    virtual void Cancel() = 0;
    // Holds or releases the reading of what arrives, while the front end catches up.
    virtual void HoldReading(bool) {}
    // Whether a socket or a lookup of the handler is still open.
    virtual bool HoldsOpenRequest() const { return false; }

    const QueryType& Type() const { return m_type; }

protected:
    bool IsRunning() const { return m_context.IsBusy(m_type); }
    // Tells the user why the input is not sent.
    void Refuse(const char* pszText);
    // False, with the user told "<what> contains a line break or NUL character", when the text
    // holds CR, LF or NUL: sent, it would end the request line early and start another.
    bool CheckOneLine(const QByteArray& text, const char* pszWhat);
    // The host of DNS Lookup and Ping, from the box the user was working in; false, with the
    // user told, when there is none or it is too long to ask.
    bool CheckLookupHost(const QByteArray& host);

    CQueryContext& m_context;
    const QueryType& m_type;
};

using QueryHandlerFactory = std::unique_ptr<CQueryHandler> (*)(CQueryContext& context,
                                                               const QueryType& type);
