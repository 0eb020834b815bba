// SPDX-License-Identifier: MIT
// The reply-line assembly: the first byte says whether a Ph reply is read, the next eight where
// the reply is cut into blocks. Every line is at most 200 characters and ends with CR LF; the
// lines hold every byte received but CR, LF and NUL, up to the Ph reply's final line, and end
// there; the transcript and the end are the same however the blocks are cut.

#include "FuzzCheck.h"
#include "query/MemoryInputBox.h"
#include "query/QueryEngine.h"

#include <map>

namespace {

class CReplyLines : public CQueryEngine {
public:
    CReplyLines(bool bPh) { SetBusy(QueryTypeOf(EQueryKind::Ph), bPh); }
    void Feed(const QByteArray& input, const std::vector<qsizetype>& vecCuts) {
        for (size_t i = 1; i < vecCuts.size() && (IsBusy(QueryTypeOf(EQueryKind::Ph)) || !m_bEnded);
             ++i)
            ProcessReceivedBlock(input.constData() + vecCuts[i - 1],
                                 static_cast<int>(vecCuts[i] - vecCuts[i - 1]));
        // A server that closes: its unfinished line is shown.
        if (IsBusy(QueryTypeOf(EQueryKind::Ph)) || !m_bEnded)
            FlushReplyLine();
    }
    bool PhEnded() const { return m_bEnded; }
    QByteArray m_strTranscript;

protected:
    CInputBox* InputBox(int nId) override { return &m_boxes[nId]; }
    QByteArray& Transcript() override { return m_strTranscript; }
    void ShowTranscript(bool) override {}
    QObject* EventTarget() override { return nullptr; }
    void OnQueryStateChanged() override {
        m_bEnded = m_bEnded || !IsBusy(QueryTypeOf(EQueryKind::Ph));
    }

private:
    std::map<int, CMemoryInputBox> m_boxes;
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

    CReplyLines whole(bPh);
    whole.Feed(input, {0, input.size()});
    CReplyLines cut(bPh);
    cut.Feed(input, fuzz::Cuts(seed, input.size()));
    FUZZ_CHECK(cut.m_strTranscript == whole.m_strTranscript);
    FUZZ_CHECK(cut.PhEnded() == whole.PhEnded());

    const QByteArray& transcript = whole.m_strTranscript;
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
