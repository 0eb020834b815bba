// SPDX-License-Identifier: MIT
#pragma once
// The JSON object --json writes for a query, made of what the query wrote into its transcript
// and how it ended. The transcript's own conventions (the request headers, the result lines of
// DNS lookup and ping) give the typed fields; the schema is in the manual page.

#include "query/QueryHost.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <vector>

struct QueryRecordInput {
    QString strService;
    QByteArray baQuery;
    // The server asked first; empty for the lookups, which ask the system's resolver.
    QByteArray baServer;
    QDateTime started;
    // The whole transcript, CR LF line ends and all.
    QByteArray baTranscript;
    std::vector<QueryError> errors;
    // The notes a query writes beside its answers (RDAP's with --json).
    std::vector<QByteArray> notes;
    // The console's exit code for the query (CLI_...).
    int nExitCode = 0;
};

QJsonObject QueryRecord(const QueryRecordInput& input);
// The object as one line of compact JSON, with its line end.
QByteArray QueryRecordLine(const QueryRecordInput& input);
