// SPDX-License-Identifier: MIT
#include "cli/QueryBatch.h"

#include "cli/QueryConsole.h"

#include <QEventLoop>
#include <cerrno>
#include <cstring>

namespace {
// Runs a list of queries on one event loop and writes their output in list order. Run starts the
// first consoles; the end of each comes back through OnFinished, which flushes what may now be
// written and starts further ones. m_nHead ties it together: the slot it names writes straight
// through, the slots after it gather pieces, and Flush moves it on. A failed write stops new
// starts and cancels what runs. The exit codes are ranked here for the final result, and an
// unknown code ranks with a refused one.
int Severity(int nExitCode) {
    switch (nExitCode) {
    case CLI_DONE:
        return 0;
    case CLI_FAILED:
        return 1;
    case CLI_TIMED_OUT:
        return 2;
    default:
        return 3;
    }
}
} // namespace

// A parallel count of zero or less takes the service's default. The slots are sized once and not
// resized, so references to them and the indexes held by the callbacks stay valid.
CQueryBatch::CQueryBatch(const CCliOptions& options, const QStringList& astrQueries,
                         const CProfile& profile, std::FILE* pOut, std::FILE* pErr, bool bEscape,
                         bool bUtf8Terminal)
    : m_options(options), m_astrQueries(astrQueries), m_profile(profile), m_pOut(pOut),
      m_pErr(pErr), m_bEscape(bEscape), m_bUtf8Terminal(bUtf8Terminal),
      m_nParallel(options.nParallel > 0 ? options.nParallel : DefaultParallel(options.strService)),
      m_slots(static_cast<std::size_t>(astrQueries.size())) {}

CQueryBatch::~CQueryBatch() = default;

// The number itself is not the rank: of 3 and 2 the result is 2, as their severities are 2 and 3.
// On a tie nA is kept.
int CQueryBatch::WorseExitCode(int nA, int nB) {
    return Severity(nB) > Severity(nA) ? nB : nA;
}

bool CQueryBatch::WriteOut(const QByteArray& out) {
    if (m_bOutputFailed)
        return false;
    // Cleared so that an older error is not reported; a failure that sets no errno is told as EIO.
    errno = 0;
    const bool bWritten = std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()),
                                      m_pOut) == static_cast<std::size_t>(out.size());
    // The flush comes first in the test, so it runs even after a short write, and it catches
    // errors that show only when buffered bytes go out.
    if (std::fflush(m_pOut) == 0 && bWritten)
        return true;
    // Told once; what is left is not asked for, as nothing of it could be written.
    const int nErrno = errno != 0 ? errno : EIO;
    m_bOutputFailed = true;
    std::fprintf(m_pErr, "wendrel-query: cannot write to standard output: %s\n",
                 std::strerror(nErrno));
    std::fflush(m_pErr);
    // Queued, as this can run inside a console's own output call.
    for (CSlot& slot : m_slots) {
        if (slot.pConsole != nullptr)
            QMetaObject::invokeMethod(
                slot.pConsole.get(), [pConsole = slot.pConsole.get()] { pConsole->Cancel(); },
                Qt::QueuedConnection);
    }
    return false;
}

void CQueryBatch::WriteErr(const QByteArray& text) {
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), m_pErr);
    std::fflush(m_pErr);
}

void CQueryBatch::Keep(std::size_t nIndex, bool bErr, const QByteArray& bytes) {
    auto& pieces = m_slots[nIndex].pieces;
    if (!pieces.empty() && pieces.back().first == bErr)
        pieces.back().second.append(bytes);
    else
        pieces.emplace_back(bErr, bytes);
}

void CQueryBatch::StartNext() {
    while (!m_bOutputFailed && m_nRunning < m_nParallel && m_nNext < m_slots.size()) {
        const std::size_t nIndex = m_nNext++;
        CCliOptions options = m_options;
        options.strQuery = m_astrQueries[static_cast<qsizetype>(nIndex)];
        auto pConsole =
            std::make_unique<CQueryConsole>(options, m_pOut, m_pErr, m_bEscape, m_bUtf8Terminal);
        pConsole->LoadDefaults(m_profile);
        pConsole->SetSinks(
            [this, nIndex](const QByteArray& out) {
                // Compared at each write, not at the start: a query that began behind others
                // switches to direct output once m_nHead reaches it.
                if (nIndex == m_nHead)
                    return WriteOut(out);
                Keep(nIndex, false, out);
                return true;
            },
            [this, nIndex](const QByteArray& text) {
                if (nIndex == m_nHead)
                    WriteErr(text);
                else
                    Keep(nIndex, true, text);
            });
        CQueryConsole* pStarted = pConsole.get();
        m_slots[nIndex].pConsole = std::move(pConsole);
        ++m_nRunning;
        // Queued again, so the console is not deleted inside its own call.
        pStarted->Begin([this, nIndex] {
            QMetaObject::invokeMethod(
                this, [this, nIndex] { OnFinished(nIndex); }, Qt::QueuedConnection);
        });
    }
}

void CQueryBatch::OnFinished(std::size_t nIndex) {
    CSlot& slot = m_slots[nIndex];
    // Finish can still write through the sinks, so it has to come before the console is deleted
    // and before Flush passes this slot.
    slot.nExitCode = slot.pConsole->Finish();
    slot.pConsole.reset();
    slot.bDone = true;
    --m_nRunning;
    ++m_nDone;
    // If queries 1 and 2 end before query 0, their pieces stay until query 0 ends; m_nHead then
    // goes from 0 to 3 in one call.
    Flush();
    StartNext();
    if (m_nRunning == 0 && (m_nDone == m_slots.size() || m_bOutputFailed))
        QMetaObject::invokeMethod(m_pLoop, "quit", Qt::QueuedConnection);
}

void CQueryBatch::Flush() {
    while (m_nHead < m_slots.size()) {
        CSlot& slot = m_slots[m_nHead];
        for (const auto& [bErr, bytes] : slot.pieces) {
            if (bErr)
                WriteErr(bytes);
            else
                WriteOut(bytes);
        }
        slot.pieces.clear();
        if (!slot.bDone)
            return;
        ++m_nHead;
    }
}

int CQueryBatch::Run() {
    if (m_slots.empty())
        return CLI_DONE;
    QEventLoop loop;
    m_pLoop = &loop;
    // Ends are reported through queued calls, so none can ask the loop to quit before exec has
    // begun.
    StartNext();
    loop.exec();
    m_pLoop = nullptr;
    if (m_bOutputFailed)
        return CLI_FAILED;
    int nExitCode = CLI_DONE;
    for (const CSlot& slot : m_slots)
        nExitCode = WorseExitCode(nExitCode, slot.nExitCode);
    return nExitCode;
}
