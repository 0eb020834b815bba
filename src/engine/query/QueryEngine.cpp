// SPDX-License-Identifier: MIT
#include "query/QueryEngine.h"

#include <cstring>
#include <ctime>

// Runs queries by their row in the type table. Start checks CanStart, makes the row's handler on
// first use and gives it the request; posted messages come back through HandleQueryMessage, which
// offers them to the handlers until one takes them. Handlers report through QueryBegun and
// QueryEnded, whose busy flags decide what may start and what Cancel stops. State is kept by
// QueryTypeIndex, so a type passed in must be the row in QUERY_TYPES itself, not a copy.
CQueryEngine::CQueryEngine(CQueryHost& host) : m_host(host) {}

CQueryEngine::~CQueryEngine() = default;

void CQueryEngine::ReportError(EQueryError eKind, const QByteArray& text) {
    m_host.OnQueryError({eKind, QString::fromUtf8(text)});
}

void CQueryEngine::AppendTranscript(const QByteArray& data) {
    TranscriptText().append(data);
}

void CQueryEngine::WriteRequestHeader(const QueryType& type, const QByteArray& target) {
    QByteArray header("\r\n\r\n<*>  Attempting ");
    header.append(type.pszHeaderWords).append(target);
    header.append(", ").append(GetTimeStamp()).append("\r\n\r\n");
    AppendTranscript(header);
    RefreshTranscript();
}

bool CQueryEngine::IsSocketBusy() const {
    for (const QueryType& type : QUERY_TYPES) {
        if (type.bSocket && IsBusy(type))
            return true;
    }
    return false;
}

bool CQueryEngine::IsAnyQueryBusy() const {
    for (const QueryType& type : QUERY_TYPES) {
        if (IsBusy(type))
            return true;
    }
    return false;
}

// The result points into one static buffer that the next call overwrites, so a caller copies it at
// once, as WriteRequestHeader does by appending it.
const char* CQueryEngine::GetTimeStamp() {
    static char szStamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char szText[32];
    // The ctime form without its line end: "Sun Dec  3 09:05:00 1995".
    if (asctime_r(&local, szText) == nullptr)
        szText[0] = '\0';
    const std::size_t nLength = std::strlen(szText);
    if (nLength > 0)
        szText[nLength - 1] = '\0';
    std::memcpy(szStamp, szText, sizeof(szStamp));
    return szStamp;
}

// ---- the transcript

void CQueryEngine::ClearTranscript() {
    TranscriptText().clear();
    RefreshTranscript();
}

// ---- the queries

CQueryHandler& CQueryEngine::HandlerOf(const QueryType& type) {
    // A handler stays for the engine's lifetime once made, so it can carry state from one query of
    // its type to the next.
    std::unique_ptr<CQueryHandler>& pHandler = m_apHandlers[QueryTypeIndex(type)];
    if (pHandler == nullptr)
        pHandler = type.pfnNewHandler(*this, type);
    return *pHandler;
}

bool CQueryEngine::CanStart(const QueryType& type) const {
    return type.bSocket ? !IsSocketBusy() : !IsBusy(type);
}

void CQueryEngine::Start(const QueryType& type, const QueryRequest& request) {
    if (!CanStart(type))
        return;
    // Stored before the handler sees it, so a request the handler refuses is still the last one; a
    // start blocked by CanStart leaves the earlier request in place.
    m_aLastRequest[QueryTypeIndex(type)] = request;
    HandlerOf(type).Start(request);
}

void CQueryEngine::QueryBegun(const QueryType& type) {
    m_abBusy[QueryTypeIndex(type)] = true;
    m_host.OnQueryStateChanged();
}

void CQueryEngine::QueryEnded(const QueryType& type, bool bAnswered) {
    bool& bBusy = m_abBusy[QueryTypeIndex(type)];
    const bool bWasBusy = bBusy;
    // Cleared before the host is told, so a CanStart asked from its callback already finds the row
    // free.
    bBusy = false;
    if (bWasBusy)
        m_host.OnQueryStateChanged();
    if (!bAnswered)
        m_host.OnQueryError({EQueryError::NoAnswer, QString()});
}

bool CQueryEngine::HandleQueryMessage(const CMsgEvent& msg) {
    for (std::unique_ptr<CQueryHandler>& pHandler : m_apHandlers) {
        if (pHandler != nullptr && pHandler->TakeMessage(msg))
            return true;
    }
    return false;
}

bool CQueryEngine::HoldsOpenRequest(const QueryType& type) const {
    const std::unique_ptr<CQueryHandler>& pHandler = m_apHandlers[QueryTypeIndex(type)];
    return pHandler != nullptr && pHandler->HoldsOpenRequest();
}

void CQueryEngine::HoldReading(bool bHold) {
    m_bReadingHeld = bHold;
    for (std::unique_ptr<CQueryHandler>& pHandler : m_apHandlers) {
        if (pHandler != nullptr)
            pHandler->HoldReading(bHold);
    }
}

void CQueryEngine::Cancel() {
    const QueryType* pFirst = nullptr;
    for (const QueryType& type : QUERY_TYPES) {
        // The strict comparison keeps the earlier row on equal ranks: with DNS Lookup and DNS
        // Records both running at rank 2, DNS Lookup is stopped first.
        if (IsBusy(type) && (pFirst == nullptr || type.nCancelRank < pFirst->nCancelRank))
            pFirst = &type;
    }
    if (pFirst != nullptr)
        HandlerOf(*pFirst).Cancel();
}

// ---- enabling

void CQueryEngine::EnableQueryCommand(const QueryType& type, CCmdUI* pCmdUI) const {
    pCmdUI->Enable(CanStart(type));
}
