// SPDX-License-Identifier: MIT
// How received bytes become transcript lines, and where a Ph reply ends.

#include "support/TestContext.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

struct ReplyCase {
    const char* pszName;
    std::vector<QByteArray> blocks;
    bool bPh;
    QByteArray expected; // transcript after all blocks
    QByteArray pending;  // unfinished line left in the buffer
    bool bPhBusyAfter;
};

QByteArray Repeat(char c, int n) {
    return QByteArray(n, c);
}

std::vector<ReplyCase> Cases() {
    using B = QByteArray;
    return {
        {"line then unfinished line completed by the next block",
         {B("abc\r\ndef"), B("\r\n")},
         false,
         B("abc\r\ndef\r\n"),
         B(),
         false},
        {"unfinished line waits", {B("abc\r\ndef")}, false, B("abc\r\n"), B("def"), false},
        {"lone CR is dropped and does not end a line",
         {B("a\rb\n")},
         false,
         B("ab\r\n"),
         B(),
         false},
        {"LF only, CR LF and LF CR end lines alike",
         {B("x\ny\r\nz\n\rw\n")},
         false,
         B("x\r\ny\r\nz\r\nw\r\n"),
         B(),
         false},
        {"empty lines are shown", {B("a\n\n\nb\n")}, false, B("a\r\n\r\n\r\nb\r\n"), B(), false},
        {"450 characters without a line end: two pieces and the rest waits",
         {Repeat('x', 450)},
         false,
         Repeat('x', 200) + "\r\n" + Repeat('x', 200) + "\r\n",
         Repeat('x', 50),
         false},
        {"exactly 200 characters and LF give the line and an empty line",
         {Repeat('y', 200) + "\n"},
         false,
         Repeat('y', 200) + "\r\n\r\n",
         B(),
         false},
        {"NUL bytes vanish and do not count toward the limit",
         {B("a\0b", 3) + Repeat('z', 199) + B("\0\0", 2) + "c\n"},
         false,
         B("ab") + Repeat('z', 198) + "\r\n" + "zc\r\n",
         B(),
         false},
        {"bytes of every value pass untranslated",
         {B("\xff\x80\x1b[0m\t|\n")},
         false,
         B("\xff\x80\x1b[0m\t|\r\n"),
         B(),
         false},
        {"Finger or Whois reply: a status-like line is an ordinary line",
         {B("200:Ok\nmore\n")},
         false,
         B("200:Ok\r\nmore\r\n"),
         B(),
         false},
        {"Ph: data and progress lines go on, the status line ends, the rest is dropped",
         {B("102:There were 1 matches to your request.\n-200:1:  name: Smith\n200:Ok.\nignored\n")},
         true,
         B("102:There were 1 matches to your request.\r\n-200:1:  name: Smith\r\n200:Ok.\r\n"),
         B(),
         false},
        {"Ph: lines of four characters or fewer and empty lines never end the reply",
         {B("\n200:\nabcd\n")},
         true,
         B("\r\n200:\r\nabcd\r\n"),
         B(),
         true},
        {"Ph: the pieces of a long data line, in blocks of any size, never end the reply",
         {B("-200:1:    info: ") + Repeat('q', 250), Repeat('q', 253) + "\n-200:2:  name: Next\n",
          B("200:Ok.\nignored\n")},
         true,
         B("-200:1:    info: ") + Repeat('q', 183) + "\r\n" + Repeat('q', 200) + "\r\n" +
             Repeat('q', 120) + "\r\n-200:2:  name: Next\r\n200:Ok.\r\n",
         B(),
         false},
        {"Ph: the first piece of a long status line still ends the reply",
         {B("598:") + Repeat('e', 250) + "\nx\n"},
         true,
         B("598:") + Repeat('e', 196) + "\r\n",
         B(),
         false},
        {"Ph: the status line split over two blocks",
         {B("501:No mat"), B("ches.\nx\n")},
         true,
         B("501:No matches.\r\n"),
         B(),
         false},
    };
}

class ReplyLinesTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyLinesTest, BytesBecomeLines) {
    const ReplyCase& c = GetParam();
    CTestContext context;
    const auto pQuery = context.RunningStreamQuery(c.bPh ? EQueryKind::Ph : EQueryKind::Finger);
    for (const QByteArray& block : c.blocks) {
        if (!context.IsBusy(QueryTypeOf(EQueryKind::Ph)) && c.bPh)
            break;
        pQuery->TakeBlock(block.constData(), static_cast<int>(block.size()));
    }
    EXPECT_EQ(context.m_transcript, c.expected);
    EXPECT_EQ(pQuery->PendingReplyLine(), c.pending);
    EXPECT_EQ(context.IsBusy(QueryTypeOf(EQueryKind::Ph)), c.bPhBusyAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplyLinesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(ReplyLines, OneBlockOfManyLinesIsShownOnce) {
    CTestContext context;
    const auto pQuery = context.RunningStreamQuery(EQueryKind::Finger);
    QByteArray block;
    for (int i = 0; i < 500; ++i)
        block.append("line of text\r\n");
    pQuery->TakeBlock(block.constData(), static_cast<int>(block.size()));
    EXPECT_EQ(context.m_transcript, block);
    EXPECT_EQ(context.m_nShown, 1);
}

// Lines made byte by byte, as the rules say, to hold the engine's runs against.
QByteArray LinesByteByByte(const QByteArray& bytes, QByteArray* pPending) {
    QByteArray out;
    QByteArray line;
    for (const char ch : bytes) {
        if (ch == '\r' || ch == '\0')
            continue;
        if (ch != '\n')
            line.append(ch);
        if (ch == '\n' || line.size() == REPLY_LINE_MAX) {
            out.append(line).append("\r\n");
            line.clear();
        }
    }
    *pPending = line;
    return out;
}

TEST(ReplyLines, RunsGiveTheSameLinesAsByteByByte) {
    // Lines of every length around the limit, with stray CRs, NULs and LF-only ends, cut into
    // blocks at random places.
    std::mt19937 random(11);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0', ' ', '\xe9'};
    for (int nRound = 0; nRound < 200; ++nRound) {
        QByteArray bytes;
        const int nLines = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < nLines; ++i) {
            const int nLength = static_cast<int>(random() % 420);
            const bool bPlain = random() % 2 == 0;
            for (int k = 0; k < nLength; ++k)
                bytes.append(bPlain ? 'x' : alphabet[random() % sizeof alphabet]);
            bytes.append(random() % 4 == 0 ? "\n" : "\r\n");
        }
        CTestContext context;
        const auto pQuery = context.RunningStreamQuery(EQueryKind::Finger);
        for (qsizetype nAt = 0; nAt < bytes.size();) {
            const qsizetype nBlock = std::min<qsizetype>(1 + random() % 700, bytes.size() - nAt);
            pQuery->TakeBlock(bytes.constData() + nAt, static_cast<int>(nBlock));
            nAt += nBlock;
        }
        QByteArray pending;
        ASSERT_EQ(context.m_transcript, LinesByteByByte(bytes, &pending)) << "round " << nRound;
        ASSERT_EQ(pQuery->PendingReplyLine(), pending) << "round " << nRound;
    }
}

} // namespace
