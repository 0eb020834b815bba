// SPDX-License-Identifier: MIT
#include "frame/RunningQueries.h"

#include "query/QueryEngine.h"

#include <QStringList>
#include <iterator>

namespace {
// The host a query of this type is working with, as the engine took it at the start.
QString StartedHost(const CQueryEngine& engine, const QueryType& type) {
    switch (type.eKind) {
    case EQueryKind::Finger:
        return engine.m_strFingerHost;
    case EQueryKind::Whois:
        return engine.m_strWhoisServer;
    case EQueryKind::Ph:
        return engine.m_strPhServer;
    case EQueryKind::DnsLookup:
    case EQueryKind::Ping:
        return QString::fromUtf8(engine.m_szLookupHost);
    }
    return {};
}
} // namespace

void CRunningQueries::Update(const CQueryEngine& engine) {
    for (std::size_t i = 0; i < std::size(QUERY_TYPES); ++i) {
        const bool bRunning = engine.IsBusy(QUERY_TYPES[i]);
        if (bRunning && !m_abRunning[i])
            m_astrHost[i] = StartedHost(engine, QUERY_TYPES[i]);
        m_abRunning[i] = bRunning;
    }
}

QString CRunningQueries::Prompt() const {
    QStringList astrParts;
    for (std::size_t i = 0; i < std::size(QUERY_TYPES); ++i) {
        if (m_abRunning[i])
            astrParts.append(Part(QUERY_TYPES[i], m_astrHost[i]));
    }
    return astrParts.join(QStringLiteral("; "));
}

QString CRunningQueries::Part(const QueryType& type, const QString& strHost) {
    const char* pszLink = type.bSocket                     ? " query to "
                          : type.eKind == EQueryKind::Ping ? " to "
                                                           : " of ";
    return QString::fromLatin1(type.pszRunningName) + QLatin1String(pszLink) + strHost +
           QStringLiteral("...");
}
