// SPDX-License-Identifier: MIT
#pragma once
// A front end of the query engine for tests, without a window: the transcript in memory, the
// errors and the busy-state changes recorded, the posted events handed to the engine it holds.

#include "query/QueryEngine.h"
#include "query/QueryHost.h"

#include <QObject>
#include <vector>

class CTestHost : public QObject, public CQueryHost {
public:
    CTestHost() : m_engine(*this) {}

    bool event(QEvent* pEvent) override {
        if (const CMsgEvent* pMsg = AsMsgEvent(pEvent)) {
            m_engine.HandleQueryMessage(*pMsg);
            return true;
        }
        return QObject::event(pEvent);
    }

    QByteArray& Transcript() override { return m_baTranscript; }
    void ShowTranscript() override { ++m_nShown; }
    QObject* EventTarget() override { return this; }
    void OnQueryStateChanged() override { ++m_nStateChanges; }
    void OnQueryError(const QueryError& error) override { m_errors.push_back(error); }
    CIcmpLibraryLocation IcmpLibraryLocation() override { return CIcmpLibraryLocation::Default(); }
    void OnQueryNotice(const QByteArray& line) override { m_baTranscript.append(line + "\r\n"); }
    QueryRequest RequestFor(const QueryType&, const QByteArray& baQuery) override {
        QueryRequest request;
        request.baQuery = baQuery;
        return request;
    }

    CQueryEngine m_engine;
    QByteArray m_baTranscript;
    int m_nShown = 0;
    int m_nStateChanges = 0;
    std::vector<QueryError> m_errors;
};
