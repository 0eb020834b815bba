// SPDX-License-Identifier: MIT
// What the front end writes to standard output for the transcript's bytes.

#include "cli/OutputFilter.h"
#include "platform/BidiControls.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Feeds bytes to COutputFilter in chosen pieces and compares the joined output with the expected
// text. A FilterCase is one row: the constructor's flags, the pieces for successive Filter calls
// and the result once Finish has been added. The table pins down exact output for line ends,
// controls, malformed UTF-8 and reordering characters; the test after it checks general rules, and
// that the output does not depend on where the input is cut. A filter carries unfinished bytes
// from call to call, so each run needs its own and ends with Finish.
struct FilterCase {
    const char* pszName;
    // True keeps CR LF, false turns it into LF. It does not switch escaping off:
    // RawTerminalKeepsLineEnds still shows ESC as ^[.
    bool bRaw;
    // True for a terminal. When false, the bytes pass as they came, apart from CR LF, which bRaw
    // decides.
    bool bEscape;
    std::vector<QByteArray> pieces;
    QByteArray expected;
    bool bUtf8 = true; // the terminal's locale
};

class OutputFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(OutputFilterTest, Filters) {
    const FilterCase& c = GetParam();
    COutputFilter filter(c.bRaw, c.bEscape, c.bUtf8);
    QByteArray out;
    for (const QByteArray& piece : c.pieces)
        out += filter.Filter(piece.constData(), piece.size());
    // Finish gives out what the filter still holds: a last CR has been waiting for a possible LF,
    // and \xe2\x82 for its third byte.
    out += filter.Finish();
    EXPECT_EQ(out, c.expected);
}

using B = QByteArray;
// A control below 0x20 is shown as ^ and the byte plus 0x40, a stray high byte as M- and whatever
// the byte less 0x80 gives. So the surrogate \xed\xa0\x80 becomes M-m (0x6D), M- with a space
// (0x20) and M-^@ (0). \xc2\x85 is a valid sequence but encodes the control U+0085, and so gives
// one M-^E rather than two escapes.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputFilterTest,
    ::testing::Values(
        FilterCase{"LineEndsBecomeLf", false, false, {B("a\r\nb\r\n")}, B("a\nb\n")},
        FilterCase{"RawKeepsCrLf", true, false, {B("a\r\nb\r\n")}, B("a\r\nb\r\n")},
        FilterCase{"CrLfSplitOverPieces", false, false, {B("a\r"), B("\nb")}, B("a\nb")},
        FilterCase{"PipeGetsEveryByte",
                   false,
                   false,
                   {B("\x1b[2J\x07\xc2\x9b"
                      "x\r")},
                   B("\x1b[2J\x07\xc2\x9b"
                     "x\r")},
        FilterCase{"TerminalSeesControlsEscaped",
                   false,
                   true,
                   {B("\x1b[2J\t\x07\x7f"
                      "ok\r\n")},
                   B("^[[2J\t^G^?ok\n")},
        FilterCase{
            "LoneCarriageReturnOnTerminal", false, true, {B("over\rwrite\r")}, B("over^Mwrite^M")},
        FilterCase{"C1ControlsInUtf8",
                   false,
                   true,
                   {B("a\xc2"), B("\x9b"
                                  "31m\xc2\xa0"
                                  "b")},
                   B("aM-^[31m\xc2\xa0"
                     "b")},
        FilterCase{"Utf8TextUntouched",
                   false,
                   true,
                   {B("\xc4\x81 \xe2\x82\xac \xf0\x9f\x98\x80\n")},
                   B("\xc4\x81 \xe2\x82\xac \xf0\x9f\x98\x80\n")},
        FilterCase{"StrayC1ByteEscaped", false, true, {B("x\x9by")}, B("xM-^[y")},
        FilterCase{"RawTerminalKeepsLineEnds", true, true, {B("a\x1b\r\n")}, B("a^[\r\n")},
        // Each byte of an invalid sequence is escaped; the byte that broke it starts afresh.
        FilterCase{"OverlongLeadBeforeC1Byte", false, true, {B("\xc0\x9b")}, B("M-@M-^[")},
        FilterCase{"CutShortSequenceThenText",
                   false,
                   true,
                   {B("\xf0\x9f\x98"), B("A")},
                   B("M-pM-^_M-^XA")},
        FilterCase{"CutShortByTheEnd", false, true, {B("x\xe2\x82")}, B("xM-bM-^B")},
        FilterCase{"CutShortByALineEnd", false, true, {B("\xc4\r\n")}, B("M-D\n")},
        FilterCase{"Surrogate", false, true, {B("\xed\xa0\x80")}, B("M-mM- M-^@")},
        FilterCase{"OverlongThreeBytes", false, true, {B("\xe0\x80\xaf")}, B("M-`M-^@M-/")},
        FilterCase{"PastTheLastCodePoint",
                   false,
                   true,
                   {B("\xf4\x90\x80\x80\xff")},
                   B("M-tM-^PM-^@M-^@M-^?")},
        FilterCase{"ValidSequenceSplitAtEveryByte",
                   false,
                   true,
                   {B("\xf0"), B("\x9f"), B("\x98"), B("\x80"), B("\xc2"), B("\x85")},
                   B("\xf0\x9f\x98\x80M-^E")},
        // The characters that reorder a line are named, however the pieces cut them; their
        // neighbours (U+202F, U+2065 unassigned, U+061B) pass.
        FilterCase{
            "BidiControlsOnTerminal",
            false,
            true,
            {B("Host \xe2\x80"),
             B("\xae"
               "google \xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad"
               "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9"
               "\xe2\x80\x8e\xe2\x80\x8f\xd8"),
             B("\x9c \xe2\x80\xaf\xe2\x81\xa5\xd8\x9b\r\n")},
            B("Host <U+202E>google <U+202A><U+202B><U+202C><U+202D><U+2066><U+2067>"
              "<U+2068><U+2069><U+200E><U+200F><U+061C> \xe2\x80\xaf\xe2\x81\xa5\xd8\x9b\n")},
        FilterCase{"RawTerminalNamesBidiControlsToo",
                   true,
                   true,
                   {B("127.0.0.65\xe2\x80\xae\r\n")},
                   B("127.0.0.65<U+202E>\r\n")},
        FilterCase{"PipeGetsBidiControlsAsReceived",
                   true,
                   false,
                   {B("\xe2\x80\xae"
                      "56.0.0.721\xe2\x81\xa9\r\n")},
                   B("\xe2\x80\xae"
                     "56.0.0.721\xe2\x81\xa9\r\n")},
        // A terminal whose character set is not UTF-8 takes every byte 0x80 to 0x9F as C1.
        FilterCase{"EightBitTerminal",
                   false,
                   true,
                   {B("\xc2\x9b"
                      "2J\xe9\x85\xa0\xff")},
                   B("\xc2M-^[2J\xe9M-^E\xa0\xff"),
                   false},
        FilterCase{
            "EightBitPipeGetsEveryByte", false, false, {B("\x9b\x1b")}, B("\x9b\x1b"), false}),
    [](const ::testing::TestParamInfo<FilterCase>& info) {
        // GoogleTest uses these as test names, so they must be unique and made of letters and
        // digits.
        return std::string(info.param.pszName);
    });

// Whatever the bytes and however they are cut, a terminal gets no control byte but tab and LF,
// in a UTF-8 locale valid UTF-8 without C1 controls or characters that reorder the line, and the
// same text for every cut.
TEST(OutputFilterTest, NoControlByteReachesATerminalHoweverTheInputIsCut) {
    // The inputs mix raw and encoded C1 controls, malformed sequences, valid text and reordering
    // characters. The last one ends inside a sequence, so in a UTF-8 locale \xe2\x80 is left for
    // Finish, as M-bM-^@.
    const QByteArray aInputs[] = {
        B("\x1b]0;title\x07\x9b"
          "31m\xc2\x9b\xc2\x9d"
          "0;t\x9c\r\n"),
        B("\xc0\x9b\xe0\x9f\x9b\xf0\x9f\x98\xed\xbf\xbf\xf8\x88\x80\x80\x80\xfe\xff"),
        B("ok \xc4\x81\xe2\x82\xac\xf0\x9f\x98\x80\xc2\xa0\x7f\x00\r\r\n\r"),
        B("\xd8\xa7\xe2\x80\xae 127.0.0.65\xe2\x81\xa6\xe2\x80\x8f\xd8\x9c\xe2\x80"),
    };
    for (bool bUtf8 : {true, false}) {
        for (const QByteArray& input : aInputs) {
            // One statement per call: the operands of + may be evaluated in any order.
            COutputFilter whole(false, true, bUtf8);
            QByteArray expected = whole.Filter(input.constData(), input.size());
            expected += whole.Finish();
            for (unsigned char c : expected) {
                EXPECT_TRUE(c == '\t' || c == '\n' || (c >= 0x20 && c != 0x7F))
                    << "control byte " << int(c) << " in " << expected.toStdString();
                // In a UTF-8 locale 0x80 to 0x9F may stand in the output as later bytes of valid
                // sequences, as in \xf0\x9f\x98\x80, so there the decoded characters are checked
                // instead, further down.
                if (!bUtf8) {
                    EXPECT_FALSE(c >= 0x80 && c <= 0x9F) << expected.toStdString();
                }
            }
            if (bUtf8) {
                const QString strText = QString::fromUtf8(expected);
                // fromUtf8 puts U+FFFD for what it cannot decode, so only valid UTF-8 comes back
                // as the same bytes.
                EXPECT_EQ(strText.toUtf8(), expected) << "valid UTF-8";
                for (QChar ch : strText) {
                    EXPECT_FALSE(ch.unicode() >= 0x80 && ch.unicode() <= 0x9F);
                    EXPECT_FALSE(IsBidiControl(ch.unicode())) << expected.toStdString();
                }
            }
            // Every cut into two pieces, and byte by byte.
            for (qsizetype nCut = 0; nCut <= input.size(); ++nCut) {
                // nCut runs from 0 to the full size, so an empty first or second piece is tried
                // too. The filter is new for each cut, so nothing is carried over from the one
                // before.
                COutputFilter cut(false, true, bUtf8);
                QByteArray out = cut.Filter(input.constData(), nCut);
                out += cut.Filter(input.constData() + nCut, input.size() - nCut);
                out += cut.Finish();
                EXPECT_EQ(out, expected) << "cut at " << nCut;
            }
            COutputFilter bytes(false, true, bUtf8);
            QByteArray out;
            // The finest cut: a four-byte sequence is spread over four calls.
            for (char c : input)
                out += bytes.Filter(&c, 1);
            out += bytes.Finish();
            EXPECT_EQ(out, expected);
        }
    }
}

} // namespace
