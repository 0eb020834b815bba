// SPDX-License-Identifier: MIT
// The output filter: the first byte picks raw, escaping and the terminal's character set, the
// next eight where the input is cut. Escaping, nothing but tab and LF (and a raw CR LF's CR)
// comes out below 0x20, never DEL, never a C1 control, never a character that reorders the
// line; the output is the same however the input is cut; without escaping, only CR LF changes.

#include "FuzzCheck.h"
#include "cli/OutputFilter.h"
#include "platform/BidiControls.h"

#include <QString>

namespace {

QByteArray FilterPieces(bool bRaw, bool bEscape, bool bUtf8, const QByteArray& input,
                        const std::vector<qsizetype>& vecCuts) {
    // One buffer for every piece, as the command line writes them.
    COutputFilter filter(bRaw, bEscape, bUtf8);
    QByteArray out;
    QByteArray piece;
    for (size_t i = 1; i < vecCuts.size(); ++i) {
        filter.FilterInto(input.constData() + vecCuts[i - 1], vecCuts[i] - vecCuts[i - 1], &piece);
        out += piece;
    }
    out += filter.Finish();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 1)
        return 0;
    const unsigned nMode = pData[0];
    const bool bRaw = (nMode & 1) != 0;
    const bool bEscape = (nMode & 2) != 0;
    const bool bUtf8 = (nMode & 4) != 0;
    const size_t nSeed = nSize - 1 < 8 ? nSize - 1 : 8;
    const QByteArray seed(reinterpret_cast<const char*>(pData + 1), static_cast<qsizetype>(nSeed));
    const QByteArray input(reinterpret_cast<const char*>(pData + 1 + nSeed),
                           static_cast<qsizetype>(nSize - 1 - nSeed));

    const QByteArray whole = FilterPieces(bRaw, bEscape, bUtf8, input, {0, input.size()});
    FUZZ_CHECK(FilterPieces(bRaw, bEscape, bUtf8, input, fuzz::Cuts(seed, input.size())) == whole);
    std::vector<qsizetype> vecBytes;
    for (qsizetype i = 0; i <= input.size(); ++i)
        vecBytes.push_back(i);
    FUZZ_CHECK(FilterPieces(bRaw, bEscape, bUtf8, input, vecBytes) == whole);

    if (!bEscape) {
        QByteArray expected = input;
        if (!bRaw)
            expected.replace("\r\n", "\n");
        FUZZ_CHECK(whole == expected);
        return 0;
    }
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const auto c = static_cast<unsigned char>(whole[i]);
        const bool bRawCr = bRaw && c == '\r' && i + 1 < whole.size() && whole[i + 1] == '\n';
        FUZZ_CHECK(c >= 0x20 || c == '\t' || c == '\n' || bRawCr);
        FUZZ_CHECK(c != 0x7F);
        if (!bUtf8)
            FUZZ_CHECK(c < 0x80 || c > 0x9F);
    }
    if (bUtf8) {
        const QString strText = QString::fromUtf8(whole);
        FUZZ_CHECK(strText.toUtf8() == whole); // valid UTF-8
        for (const QChar ch : strText) {
            FUZZ_CHECK(ch.unicode() < 0x80 || ch.unicode() > 0x9F);
            FUZZ_CHECK(!IsBidiControl(ch.unicode()));
        }
    }
    return 0;
}
