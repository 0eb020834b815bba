// SPDX-License-Identifier: MIT
// The transcript pane: its start-up text, how it shows bytes, and how it keeps up with appends.

#include "view/WendrelView.h"
#include "support/TestProfile.h"
#include "support/WaitFor.h"
#include "view/TranscriptDecoder.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(WendrelView, StartsWithTheQuickTipsReadOnly) {
    testprofile::Remove();
    CWendrelView view;
    view.OnInitialUpdate();
    // A new user's font: 14 units of cell height of a regular, upright "Courier New".
    EXPECT_EQ(view.m_lfFont.lfHeight, 14);
    EXPECT_EQ(view.m_lfFont.lfWeight, 0);
    EXPECT_EQ(FaceName(view.m_lfFont), "Courier New");
    // Shown in it where it is installed, else in the system's fixed-pitch font, not in whatever
    // the system would put in its place.
    EXPECT_EQ(view.font().family(), InstalledFamily(QStringLiteral("Courier New")));
    EXPECT_TRUE(QFontInfo(view.font()).fixedPitch());
    EXPECT_LE(QFontMetrics(view.font()).height(), 15);
    EXPECT_FALSE(view.font().italic());
    EXPECT_EQ(std::strlen(STARTUP_TEXT), 305u);
    EXPECT_EQ(view.m_baTranscript, QByteArray(STARTUP_TEXT));
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_EQ(view.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(view.toPlainText(), QString::fromLatin1(STARTUP_TEXT).remove('\r'));
}

TEST(WendrelView, DecodesEachLineAsUtf8OrLatin1) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"plain\r\n", "plain\n"},
        {"caf\xc3\xa9\r\n", QString::fromUtf8("caf\xc3\xa9\n")},
        {"caf\xe9\r\n", QString::fromLatin1("caf\xe9\n")},
        // One bad line does not spoil its valid neighbours.
        {"\xe2\x82\xac ok\r\n\xff\xfe\r\n",
         QString::fromUtf8("\xe2\x82\xac ok\n") + QString::fromLatin1("\xff\xfe\n")},
        {"overlong \xc0\xaf\r\n", QString::fromLatin1("overlong \xc0\xaf\n")},
        // Characters that would reorder the line are shown as marks, on a valid line and on
        // the valid line of a transcript that is not valid as a whole; their neighbours stay.
        {"\xe2\x80\xae"
         "56.0.0.721\xe2\x81\xa6\xe2\x81\xa9\xe2\x80\x8e\xd8\x9c\xe2\x80\xaf\r\n",
         QString::fromUtf8("<U+202E>56.0.0.721<U+2066><U+2069><U+200E><U+061C>\xe2\x80\xaf\n")},
        {"\xff\r\n\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x81\xa7\xe2\x81\xa8\xe2\x80"
         "\x8f",
         QString::fromLatin1("\xff\n") +
             QStringLiteral("<U+202A><U+202B><U+202C><U+202D><U+2067><U+2068><U+200F>")},
        // Each lead byte alone: U+061C (D8 9C), U+2066 (E2 81 A6).
        {"\xd8\xa7\xd8\x9c\r\n", QString::fromUtf8("\xd8\xa7<U+061C>\n")},
        {"a\xe2\x81\xa6", QStringLiteral("a<U+2066>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(DecodeTranscript(c.bytes.constData(), c.bytes.size()), c.text);
    }
}

TEST(WendrelView, GathersQuickAppendsAndCatchesUp) {
    CWendrelView view;
    view.resize(300, 200);
    view.show();
    view.OnInitialUpdate();
    view.m_baTranscript.append("first\r\n");
    view.ShowTranscript(true);
    view.m_baTranscript.append("second\r\n");
    view.ShowTranscript(true);
    // Appends in quick succession wait for the next catch-up, which comes by itself.
    ASSERT_TRUE(WaitFor([&] { return !view.IsCatchUpPending(); }, 2000));
    EXPECT_TRUE(view.toPlainText().endsWith("\nfirst\nsecond\n"));

    view.m_baTranscript.append("third\r\n");
    view.ShowTranscript(true);
    view.CatchUp();
    EXPECT_TRUE(view.toPlainText().endsWith("\nsecond\nthird\n"));

    // A line shown without its end is shown again whole when the rest arrives.
    view.m_baTranscript.append("caf\xc3");
    view.ShowTranscript(true);
    view.CatchUp();
    view.m_baTranscript.append("\xa9\r\n");
    view.ShowTranscript(true);
    view.CatchUp();
    EXPECT_TRUE(view.toPlainText().endsWith(QString::fromUtf8("\nthird\ncaf\xc3\xa9\n")));
}

TEST(WendrelView, ALargeAppendIsShownInSlicesAndSaysWhenItIsFarBehind) {
    CWendrelView view;
    view.resize(300, 200);
    view.show();
    view.OnInitialUpdate();
    std::vector<bool> behind;
    QObject::connect(&view, &CWendrelView::FarBehind, [&](bool b) { behind.push_back(b); });
    QByteArray lines;
    for (int i = 0; lines.size() < 8 * 1024 * 1024; ++i)
        lines.append("line ").append(QByteArray::number(i)).append(" of many\r\n");
    view.m_baTranscript.append(lines);
    view.ShowTranscript(true);
    EXPECT_EQ(behind, std::vector<bool>{true});
    // One turn of the event loop shows a slice, not everything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.IsCatchUpPending());
    EXPECT_GT(view.Backlog(), 0);
    ASSERT_TRUE(WaitFor([&] { return !view.IsCatchUpPending(); }, 30000));
    EXPECT_EQ(view.Backlog(), 0);
    EXPECT_EQ(behind, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.toPlainText(), QString::fromLatin1(view.m_baTranscript).remove('\r'));
    EXPECT_EQ(view.FirstVisibleLine(), view.verticalScrollBar()->maximum());
}

TEST(WendrelView, ScrolledUpTheViewStaysUntilTheUserIsBackAtTheEnd) {
    CWendrelView view;
    view.resize(300, 200);
    view.show();
    view.OnInitialUpdate();
    auto append = [&view](int nLines) {
        for (int i = 0; i < nLines; ++i)
            view.m_baTranscript.append("more\r\n");
        view.ShowTranscript(true);
        view.CatchUp();
    };
    append(200);
    QScrollBar* pBar = view.verticalScrollBar();
    ASSERT_EQ(view.FirstVisibleLine(), pBar->maximum());

    // The user scrolls up to read; what arrives meanwhile leaves the view there.
    pBar->setValue(20);
    append(50);
    EXPECT_EQ(view.FirstVisibleLine(), 20);
    append(50);
    EXPECT_EQ(view.FirstVisibleLine(), 20);

    // Back at the end, the pane follows again.
    pBar->setValue(pBar->maximum());
    append(50);
    EXPECT_EQ(view.FirstVisibleLine(), std::min(view.LineCount() - 10, pBar->maximum()));
    EXPECT_EQ(view.FirstVisibleLine(), pBar->maximum());

    // A cleared transcript starts over with the rule.
    pBar->setValue(5);
    view.m_baTranscript = "new\r\n";
    view.ShowTranscript(true);
    append(200);
    EXPECT_EQ(view.FirstVisibleLine(), pBar->maximum());
}

TEST(WendrelView, ClearedOrReplacedTextIsShownAnewAtOnce) {
    CWendrelView view;
    view.OnInitialUpdate();
    view.m_baTranscript.clear();
    view.ShowTranscript(true);
    EXPECT_EQ(view.toPlainText(), QString());
    view.m_baTranscript = "new\r\n";
    view.ShowTranscript(false);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("new\n"));
    view.m_baTranscript = "other\r\n";
    view.ShowTranscript(false);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("other\n"));
    EXPECT_FALSE(view.IsCatchUpPending());
}

} // namespace
