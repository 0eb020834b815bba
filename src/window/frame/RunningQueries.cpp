// SPDX-License-Identifier: MIT
#include "frame/RunningQueries.h"

#include "query/QueryEngine.h"

#include <QStringList>
#include <iterator>

// Follows which query types are busy and words them for the status bar. Update compares the
// engine's state with the flags of the previous call and takes the host only on a change from idle
// to busy. Prompt reads those stored flags and hosts, not the engine, so it is as fresh as the
// last Update.
void CRunningQueries::Update(const CQueryEngine& engine) {
    for (std::size_t i = 0; i < std::size(QUERY_TYPES); ++i) {
        const bool bRunning = engine.IsBusy(QUERY_TYPES[i]);
        if (bRunning && !m_abRunning[i]) {
            // A query without a server box (RDAP) is named by what it asks.
            const QueryRequest& request = engine.LastRequest(QUERY_TYPES[i]);
            m_astrHost[i] = QString::fromUtf8(QUERY_TYPES[i].nServerBox == NO_SERVER_BOX
                                                  ? request.baQuery.trimmed()
                                                  : request.baServer);
        }
        m_abRunning[i] = bRunning;
    }
}

// The parts follow the order of QUERY_TYPES, not the order in which the queries started.
QString CRunningQueries::Prompt() const {
    QStringList astrParts;
    for (std::size_t i = 0; i < std::size(QUERY_TYPES); ++i) {
        if (m_abRunning[i])
            astrParts.append(Part(QUERY_TYPES[i], m_astrHost[i]));
    }
    return astrParts.join(QStringLiteral("; "));
}

QString CRunningQueries::Part(const QueryType& type, const QString& strHost) {
    return QString::fromLatin1(type.pszRunningName) + QLatin1String(type.pszRunningLink) + strHost +
           QStringLiteral("...");
}
