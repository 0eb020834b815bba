// SPDX-License-Identifier: MIT
#pragma once
// What a front end gives the query engine it holds: the transcript and its showing, the object
// that receives the queries' events, the end of every change of the busy state, and the errors,
// which each front end shows its own way (the window as a message box, the command line as its
// text and exit code).

#include "query/IcmpLibraryLocation.h"

#include <QByteArray>
#include <QString>

class QObject;
struct QueryRequest;
struct QueryType;

enum class EQueryError {
    // The input is not sent: missing, too long, or with a line break in it.
    Refused,
    // The connection could not be made: no socket, a server name that does not resolve, a
    // connection refused at once.
    ConnectFailed,
    // The request could not be sent.
    SendFailed,
    // The connection failed under way; the text is the socket layer's error.
    ConnectionFailed,
    // As ConnectionFailed, the connection having taken too long.
    TimedOut,
    // A running lookup could not be cancelled.
    CancelFailed,
    // The ping's echo library is missing or unusable, or may not send.
    LocalFailure,
    // The query ended without an answer; the transcript says so and there is no text.
    NoAnswer,
    // The query ran past a time limit of its own (RDAP's); the transcript says so and there is
    // no text.
    TimeLimit,
};

struct QueryError {
    EQueryError eKind;
    QString strText;
};

class CQueryHost {
public:
    // The transcript the engine appends to; the front end may empty it once shown.
    virtual QByteArray& Transcript() = 0;
    // Shows the transcript as it now is.
    virtual void ShowTranscript() = 0;
    // The object whose event handler hands the queries' posted events to the engine's
    // HandleQueryMessage.
    virtual QObject* EventTarget() = 0;
    // Called after every change of the busy state.
    virtual void OnQueryStateChanged() = 0;
    virtual void OnQueryError(const QueryError& error) = 0;
    // Where Ping finds the echo library.
    virtual CIcmpLibraryLocation IcmpLibraryLocation() = 0;
    // A line about a query kept apart from its answers (beside the JSON the command line writes
    // for scripts).
    virtual void OnQueryNotice(const QByteArray& line) = 0;
    // The request this front end makes for a query of this type with this text, as its own
    // command would (its server from its box or its default), for a query that runs in place of
    // another.
    virtual QueryRequest RequestFor(const QueryType& type, const QByteArray& baQuery) = 0;

protected:
    ~CQueryHost() = default;
};
