// SPDX-License-Identifier: MIT
#pragma once
// Many queries of one service from one call: a console each (cli/QueryConsole.h), up to
// --parallel of them running at once. The output reads as if the queries had run one after
// another: the first query not yet written out writes straight through, the later ones keep
// theirs until it is their turn.

#include "cli/CliOptions.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

class CProfile;
class CQueryConsole;

class CQueryBatch : public QObject {
public:
    CQueryBatch(const CCliOptions& options, const QStringList& astrQueries, const CProfile& profile,
                std::FILE* pOut, std::FILE* pErr, bool bEscape, bool bUtf8Terminal = true);
    ~CQueryBatch() override;

    // Runs every query and returns the worst of their exit codes (see WorseExitCode); 1 when the
    // output could not be written.
    int Run();

    // The worse of two exit codes, worst first: input refused (2), timed out (3), failed (1),
    // done (0). A refused query needs a change to its input, a timed-out one may answer when
    // asked again, a failed one has its answer.
    static int WorseExitCode(int nA, int nB);

private:
    struct CSlot {
        std::unique_ptr<CQueryConsole> pConsole;
        // What the query wrote while a query before it was still being written out: each piece
        // with whether it is for standard error.
        std::vector<std::pair<bool, QByteArray>> pieces;
        bool bDone = false;
        int nExitCode = 0;
    };

    void StartNext();
    void OnFinished(std::size_t nIndex);
    // Writes out the first query's pieces, and those of every query after it that has ended.
    void Flush();
    bool WriteOut(const QByteArray& out);
    void WriteErr(const QByteArray& text);
    void Keep(std::size_t nIndex, bool bErr, const QByteArray& bytes);

    CCliOptions m_options;
    QStringList m_astrQueries;
    const CProfile& m_profile;
    std::FILE* m_pOut;
    std::FILE* m_pErr;
    bool m_bEscape;
    bool m_bUtf8Terminal;
    int m_nParallel;
    std::vector<CSlot> m_slots;
    // The first query not yet written out whole, the next to start, how many run and have ended.
    std::size_t m_nHead = 0;
    std::size_t m_nNext = 0;
    int m_nRunning = 0;
    std::size_t m_nDone = 0;
    bool m_bOutputFailed = false;
    QObject* m_pLoop = nullptr;
};
