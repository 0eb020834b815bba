// SPDX-License-Identifier: MIT
#pragma once
// The context a query handler runs in, with the transcript in memory and the busy state by row:
// for tests of a handler's own rules without an engine, and for the benchmarks of its byte
// handling.

#include "query/QueryHandler.h"
#include "query/QueryTypes.h"
#include "query/StreamQuery.h"

#include <QString>
#include <memory>
#include <vector>

class CTestContext : public CQueryContext {
public:
    QObject* EventTarget() override { return nullptr; }
    QByteArray& TranscriptText() override { return m_transcript; }
    void AppendTranscript(const QByteArray& data) override { m_transcript.append(data); }
    void RefreshTranscript() override { ++m_nShown; }
    void WriteRequestHeader(const QueryType&, const QByteArray&) override {}
    void ReportError(EQueryError, const QByteArray& text) override {
        m_astrMessages.push_back(QString::fromUtf8(text));
    }
    void QueryBegun(const QueryType& type) override { m_abBusy[QueryTypeIndex(type)] = true; }
    void QueryEnded(const QueryType& type, bool) override {
        m_abBusy[QueryTypeIndex(type)] = false;
    }
    void Notice(const QByteArray& line) override { m_transcript.append(line + "\r\n"); }
    void StartInstead(const QueryType&, const QByteArray&) override {}
    bool IsBusy(const QueryType& type) const override { return m_abBusy[QueryTypeIndex(type)]; }
    qint64 TranscriptLimit() const override { return 0; }
    bool IsReadingHeld() const override { return false; }
    CIcmpLibraryLocation IcmpLibraryLocation() override { return CIcmpLibraryLocation::Default(); }

    // The handler of a stream query type, as running (so its reply rules apply).
    std::unique_ptr<CStreamQuery> RunningStreamQuery(EQueryKind eKind) {
        const QueryType& type = QueryTypeOf(eKind);
        std::unique_ptr<CQueryHandler> pHandler = type.pfnNewHandler(*this, type);
        m_abBusy[QueryTypeIndex(type)] = true;
        return std::unique_ptr<CStreamQuery>(dynamic_cast<CStreamQuery*>(pHandler.release()));
    }

    QByteArray m_transcript;
    int m_nShown = 0;
    std::vector<QString> m_astrMessages;
    bool m_abBusy[QUERY_TYPE_COUNT] = {};
};
