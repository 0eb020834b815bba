// SPDX-License-Identifier: MIT
#pragma once
// What the status bar says while queries run: "Finger query to HOST...", one part per running
// query, joined. Each query keeps the host it started with, whatever the boxes hold later.

#include "query/QueryTypes.h"

#include <QString>
#include <iterator>

class CQueryEngine;

class CRunningQueries {
public:
    // Notes the queries that started or ended since the last call.
    void Update(const CQueryEngine& engine);
    // Empty when nothing runs.
    QString Prompt() const;

    // One part of the prompt.
    static QString Part(const QueryType& type, const QString& strHost);

private:
    bool m_abRunning[std::size(QUERY_TYPES)] = {};
    QString m_astrHost[std::size(QUERY_TYPES)];
};
