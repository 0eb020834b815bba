// SPDX-License-Identifier: MIT
// The reply-line assembly: the first byte says whether a Ph reply is read, the next eight where
// the reply is cut into blocks. Every line is at most 200 characters and ends with CR LF; the
// lines hold every byte received but CR, LF and NUL, up to the Ph reply's final line, and end
// there; the transcript and the end are the same however the blocks are cut.

#include "FuzzCheck.h"
#include "query/QueryTypes.h"
#include "query/StreamQuery.h"

#include <memory>

namespace {

// Feeds the reply to the Finger or Ph handler as a running query.
class CReplyLinesContext : public CQueryContext {
public:
    explicit CReplyLinesContext(bool bPh)
        : m_type(QueryTypeOf(bPh ? EQueryKind::Ph : EQueryKind::Finger)) {
        m_pQuery.reset(dynamic_cast<CStreamQuery*>(m_type.pfnNewHandler(*this, m_type).release()));
    }
    void Feed(const QByteArray& input, const std::vector<qsizetype>& vecCuts) {
        for (size_t i = 1; i < vecCuts.size() && !m_bEnded; ++i)
            m_pQuery->TakeBlock(input.constData() + vecCuts[i - 1],
                                static_cast<int>(vecCuts[i] - vecCuts[i - 1]));
        // A server that closes: its unfinished line is shown.
        if (!m_bEnded)
            m_pQuery->FlushReplyLine();
    }
    bool PhEnded() const { return m_bEnded; }
    QByteArray m_baTranscript;

    QObject* EventTarget() override { return nullptr; }
    QByteArray& TranscriptText() override { return m_baTranscript; }
    void AppendTranscript(const QByteArray& data) override { m_baTranscript.append(data); }
    void RefreshTranscript() override {}
    void WriteRequestHeader(const QueryType&, const QByteArray&) override {}
    void ReportError(EQueryError, const QByteArray&) override {}
    void QueryBegun(const QueryType&) override {}
    void QueryEnded(const QueryType&, bool) override { m_bEnded = true; }
    void Notice(const QByteArray&) override {}
    void StartInstead(const QueryType&, const QByteArray&) override {}
    bool IsBusy(const QueryType& type) const override { return &type == &m_type && !m_bEnded; }
    qint64 TranscriptLimit() const override { return 0; }
    bool IsReadingHeld() const override { return false; }
    CIcmpLibraryLocation IcmpLibraryLocation() override { return CIcmpLibraryLocation::Default(); }

private:
    const QueryType& m_type;
    std::unique_ptr<CStreamQuery> m_pQuery;
    bool m_bEnded = false;
};

bool IsFinalPhLine(const QByteArray& line) {
    return line.size() > 4 && line[0] != '-' && line[0] != '1';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 1)
        return 0;
    const bool bPh = (pData[0] & 1) != 0;
    const size_t nSeed = nSize - 1 < 8 ? nSize - 1 : 8;
    const QByteArray seed(reinterpret_cast<const char*>(pData + 1), static_cast<qsizetype>(nSeed));
    const QByteArray input(reinterpret_cast<const char*>(pData + 1 + nSeed),
                           static_cast<qsizetype>(nSize - 1 - nSeed));

    CReplyLinesContext whole(bPh);
    whole.Feed(input, {0, input.size()});
    CReplyLinesContext cut(bPh);
    cut.Feed(input, fuzz::Cuts(seed, input.size()));
    FUZZ_CHECK(cut.m_baTranscript == whole.m_baTranscript);
    FUZZ_CHECK(cut.PhEnded() == whole.PhEnded());

    const QByteArray& transcript = whole.m_baTranscript;
    FUZZ_CHECK(transcript.isEmpty() || transcript.endsWith("\r\n"));
    QByteArray joined;
    QByteArray lastLine;
    for (qsizetype nPos = 0; nPos < transcript.size();) {
        const qsizetype nEnd = transcript.indexOf("\r\n", nPos);
        FUZZ_CHECK(nEnd >= 0);
        const QByteArray line = transcript.mid(nPos, nEnd - nPos);
        FUZZ_CHECK(line.size() <= REPLY_LINE_MAX);
        FUZZ_CHECK(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'));
        joined += line;
        lastLine = line;
        nPos = nEnd + 2;
    }
    QByteArray received = input;
    received.replace('\r', QByteArray()).replace('\n', QByteArray()).replace('\0', QByteArray());
    if (bPh && whole.PhEnded()) {
        // The reply ends at a final status line; what follows it is not part of it.
        FUZZ_CHECK(IsFinalPhLine(lastLine));
        FUZZ_CHECK(received.startsWith(joined));
    } else {
        FUZZ_CHECK(joined == received);
    }
    return 0;
}
