// What the front end writes to standard output for the transcript's bytes.

#include "cli/OutputFilter.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct FilterCase {
    const char* pszName;
    bool bRaw;
    bool bEscape;
    std::vector<QByteArray> pieces;
    QByteArray expected;
};

class OutputFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(OutputFilterTest, Filters) {
    const FilterCase& c = GetParam();
    COutputFilter filter(c.bRaw, c.bEscape);
    QByteArray out;
    for (const QByteArray& piece : c.pieces)
        out += filter.Filter(piece.constData(), piece.size());
    out += filter.Finish();
    EXPECT_EQ(out, c.expected);
}

using B = QByteArray;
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
        FilterCase{"RawTerminalKeepsLineEnds", true, true, {B("a\x1b\r\n")}, B("a^[\r\n")}),
    [](const ::testing::TestParamInfo<FilterCase>& info) {
        return std::string(info.param.pszName);
    });

} // namespace
