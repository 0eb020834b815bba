// SPDX-License-Identifier: MIT
#pragma once
// The query engine: one handler per row of the query types, the busy state of each row, the
// transcript convention, Cancel Action and the enabling of the query commands. It knows no query
// type by name: it hands a request to the row's handler and keeps what the handler reports. The
// main frame and the command-line front end each hold one and give it their CQueryHost, so both
// run the very same requests and write the very same transcript.

#include "platform/CmdUI.h"
#include "platform/Msg.h"
#include "query/QueryHandler.h"
#include "query/QueryHost.h"
#include "query/QueryTypes.h"

#include <QByteArray>
#include <QString>
#include <memory>

class CQueryEngine : private CQueryContext {
public:
    explicit CQueryEngine(CQueryHost& host);
    ~CQueryEngine();
    CQueryEngine(const CQueryEngine&) = delete;
    CQueryEngine& operator=(const CQueryEngine&) = delete;

    // Hands the request to the row's handler, when a query of that type may start now.
    void Start(const QueryType& type, const QueryRequest& request);
    // Cancel Action: the running socket query; only when none runs, one of the others.
    void Cancel();
    // Clear Window.
    void ClearTranscript();

    // Whether a query of this type may start now: the socket queries share the one socket, the
    // others run beside it, one of each at a time.
    bool CanStart(const QueryType& type) const;
    void EnableQueryCommand(const QueryType& type, CCmdUI* pCmdUI) const;

    // Posted messages of the running queries; false when the message is no handler's.
    bool HandleQueryMessage(const CMsgEvent& msg);

    // Holds or releases the reading of the running request's socket, as the front end keeps up
    // with the transcript; it holds for the next request too.
    void HoldReading(bool bHold);

    QByteArray& TranscriptText() override { return m_host.Transcript(); }
    void RefreshTranscript() override { m_host.ShowTranscript(); }
    static const char* GetTimeStamp();

    bool IsBusy(const QueryType& type) const override { return m_abBusy[QueryTypeIndex(type)]; }
    bool IsSocketBusy() const;
    bool IsAnyQueryBusy() const;
    // Whether the row's handler still holds a socket or a lookup open.
    bool HoldsOpenRequest(const QueryType& type) const;
    // The request a query of this type was last started with.
    const QueryRequest& LastRequest(const QueryType& type) const {
        return m_aLastRequest[QueryTypeIndex(type)];
    }
    // The server a request of this type takes when none is given.
    const QString& DefaultServer(const QueryType& type) const {
        return m_astrDefaultServer[QueryTypeIndex(type)];
    }
    void SetDefaultServer(const QueryType& type, const QString& strServer) {
        m_astrDefaultServer[QueryTypeIndex(type)] = strServer;
    }
    // The most bytes the transcript may hold (0: no limit).
    void SetTranscriptLimit(qint64 nBytes) { m_nTranscriptLimit = nBytes; }

private:
    // The context the handlers see.
    QObject* EventTarget() override { return m_host.EventTarget(); }
    void AppendTranscript(const QByteArray& data) override;
    void WriteRequestHeader(const QueryType& type, const QByteArray& target) override;
    void ReportError(EQueryError eKind, const QByteArray& text) override;
    void QueryBegun(const QueryType& type) override;
    void QueryEnded(const QueryType& type, bool bAnswered) override;
    void Notice(const QByteArray& line) override { m_host.OnQueryNotice(line); }
    void StartInstead(const QueryType& type, const QByteArray& baQuery) override {
        Start(type, m_host.RequestFor(type, baQuery));
    }
    qint64 TranscriptLimit() const override { return m_nTranscriptLimit; }
    bool IsReadingHeld() const override { return m_bReadingHeld; }
    CIcmpLibraryLocation IcmpLibraryLocation() override { return m_host.IcmpLibraryLocation(); }

    CQueryHandler& HandlerOf(const QueryType& type);

    CQueryHost& m_host;
    std::unique_ptr<CQueryHandler> m_apHandlers[QUERY_TYPE_COUNT];
    // Whether a query of each type runs, by its row.
    bool m_abBusy[QUERY_TYPE_COUNT] = {};
    QString m_astrDefaultServer[QUERY_TYPE_COUNT];
    QueryRequest m_aLastRequest[QUERY_TYPE_COUNT];
    qint64 m_nTranscriptLimit = 0;
    bool m_bReadingHeld = false;
};
