// SPDX-License-Identifier: MIT
// DNS Lookup from the window: the host from the box in use, forward and reverse lookups of
// names this machine knows, failures from the test seam (no name server is ever asked), a
// lookup beside a running request, and cancelling.

#include "support/FrameFixture.h"
#include "support/HostsFile.h"
#include "support/LoopbackServer.h"
#include "support/TimeStamp.h"
#include "support/WaitFor.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>

namespace {

// Drives the DNS Lookup command through the frame and reads the result back from the transcript. A
// test puts text in an input box, starts the query with OnCommand or OnQuery, waits for the engine
// to go idle and compares the end of the output. Answers come from names mapped in the wstest seam
// or from the machine's own hosts file, and HoldLookups keeps a lookup pending for as long as a
// test needs the busy state. Where the window is not shown, the carets in the input boxes decide
// which box supplies the host, so tests set them before each query.
class DnsLookupTest : public FrameTest {
protected:
    QLineEdit* Edit(int nId) { return m_pFrame->InputBar()->Combo(nId)->lineEdit(); }
    // Types the text into the box, leaving its caret at the end, and every other box's caret
    // at its start, as when the user works in that box.
    void WorkIn(int nId, const QString& strText) {
        // The loop resets the target box too, so it has to run before Type. Done afterwards, it
        // would put the new caret back at 0 and leave no box in use.
        for (int nBox : INPUT_BOX_IDS)
            Edit(nBox)->setCursorPosition(0);
        Type(nId, strText);
    }
    // Covers the two query kinds that these tests end by waiting here, DNS Lookup and Ping. A
    // Finger request is not included, so tests that start one wait on IsSocketBusy as well. The
    // result is false when the wait runs out, which is why callers assert it.
    bool WaitIdle() {
        return WaitFor([this] {
            return !m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)) &&
                   !m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Ping));
        });
    }
    // hasMatch looks for the pattern anywhere in the output, so a caller that means the whole
    // transcript has to anchor it with ^ and $.
    bool OutputMatches(const QString& strPattern) {
        return QRegularExpression(strPattern).match(QString::fromLatin1(Output())).hasMatch();
    }
};

// With the window not shown, the caret alone decides. When several boxes have a caret past the
// start, the earlier one wins: Finger at 3 beats Ph at its end.
TEST_F(DnsLookupTest, ActiveInputTextIsTheBoxWithTheCaretPastItsStart) {
    Type(IDC_QUERY, QStringLiteral("query text"));
    Type(IDC_FINGER_SERVER, QStringLiteral("finger.test"));
    Type(IDC_WHOIS_SERVER, QStringLiteral("whois.test"));
    Type(IDC_PH_SERVER, QStringLiteral("ph.test"));
    struct Case {
        const char* pszWhat;
        std::function<void()> place; // every caret starts at 0
        QString strExpected;
    };
    // setSelection(0, 5) leaves the cursor at 5, so a selection that begins at the start of the
    // box still counts as use of it.
    const Case cases[] = {
        {"caret at the end of the query", [&] { Edit(IDC_QUERY)->end(false); }, "query text"},
        {"caret in the Finger box, and later boxes too",
         [&] {
             Edit(IDC_FINGER_SERVER)->setCursorPosition(3);
             Edit(IDC_PH_SERVER)->end(false);
         },
         "finger.test"},
        {"a selection from the start of the Whois box",
         [&] { Edit(IDC_WHOIS_SERVER)->setSelection(0, 5); }, "whois.test"},
        {"only the Ph box", [&] { Edit(IDC_PH_SERVER)->setCursorPosition(1); }, "ph.test"},
        {"no box", [] {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Typing the texts above left every caret at the end, and the case before this one moved
        // some of them, so each case starts from zero again.
        for (int nBox : INPUT_BOX_IDS)
            Edit(nBox)->setCursorPosition(0);
        c.place();
        // The seed text shows that GetActiveInputText overwrites its argument even when no box is
        // in use. A null QString compares equal to an empty one, so the last case accepts either.
        QString strText = QStringLiteral("left over");
        m_pFrame->GetActiveInputText(strText);
        EXPECT_EQ(strText, c.strExpected);
    }
}

// Focus comes before the caret rule. In the first case the caret rule alone would give "jsmith"
// from Query, yet the focused Finger box gives "localhost".
TEST_F(DnsLookupTest, TheBoxInUseIsTheOneWithTheFocusOrThatHadItLast) {
    m_pFrame->show();
    m_pFrame->activateWindow();
    // Qt reports hasFocus for a widget in the active window, so the focus waits below would time
    // out if the window were not active first.
    ASSERT_TRUE(WaitFor([&] { return m_pFrame->isActiveWindow(); }));
    QWidget* pTranscript = m_pFrame->GetTranscriptView();
    struct Case {
        const char* pszWhat;
        QString strQuery, strFinger;
        int nFocusFirst; // the box given the focus, then maybe the transcript
        bool bThenTranscript;
        QString strExpected;
    };
    const Case cases[] = {
        // Text typed into Query before is not what the user now works on.
        {"focus in Finger Server", "jsmith", "localhost", IDC_FINGER_SERVER, false, "localhost"},
        // An empty box with the focus is the box in use: nothing to look up, whatever the
        // other boxes hold (the Whois box shows its default with the caret past its start).
        {"focus in an empty Finger Server", "jsmith", "", IDC_FINGER_SERVER, false, ""},
        {"focus moved on from Finger Server", "jsmith", "localhost", IDC_FINGER_SERVER, true,
         "localhost"},
        // The box that had the focus last is empty: the caret rule decides.
        {"focus moved on from an empty box", "jsmith", "", IDC_FINGER_SERVER, true, "jsmith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // WorkIn has to come before the other two boxes are set, because it returns every caret to
        // 0.
        WorkIn(IDC_QUERY, c.strQuery);
        Type(IDC_FINGER_SERVER, c.strFinger);
        // Gives the Whois box a caret past its start as a rival. In the last case both Query and
        // Whois qualify by caret, and Query, the earlier box, is taken.
        Edit(IDC_WHOIS_SERVER)->end(false);
        m_pFrame->InputBar()->Combo(c.nFocusFirst)->setFocus();
        ASSERT_TRUE(
            WaitFor([&] { return m_pFrame->InputBar()->Combo(c.nFocusFirst)->hasFocus(); }));
        // Moving the focus to the transcript leaves no input box focused, so the answer then rests
        // on which box had the focus last and whether that box holds text.
        if (c.bThenTranscript) {
            pTranscript->setFocus();
            ASSERT_TRUE(WaitFor([&] { return pTranscript->hasFocus(); }));
        }
        QString strText = QStringLiteral("left over");
        m_pFrame->GetActiveInputText(strText);
        EXPECT_EQ(strText, c.strExpected);
    }
}

// The IPv6 line in the pattern is optional because machines differ in whether localhost also maps
// to ::1.
TEST_F(DnsLookupTest, ForwardLookupOfTheTextInTheBoxInUse) {
    // The query is new to its list, so the lookup's own list update touches its box.
    Type(IDC_QUERY, QStringLiteral("not-this-one"));
    WorkIn(IDC_FINGER_SERVER, QStringLiteral("localhost"));
    m_pFrame->OnCommand(ID_DNS_LOOKUP);
    // The lookup is still running when OnCommand returns, since its answer is taken in later,
    // while WaitIdle lets events through.
    EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    ASSERT_TRUE(WaitIdle());
    // The result line has no line end of its own.
    EXPECT_TRUE(OutputMatches(
        QStringLiteral("^\r\n\r\n<\\*>  Attempting DNS LOOKUP on localhost, ") + TIME_STAMP +
        QStringLiteral("\r\n\r\nHost localhost has IP address 127\\.0\\.0\\.1"
                       "(\r\nHost localhost has IPv6 address ::1)?$")))
        << Output().toStdString();
    EXPECT_TRUE(Enabled(ID_DNS_LOOKUP));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // Being idle is not enough: the engine must also have let go of the request once the answer
    // was written.
    EXPECT_FALSE(m_pFrame->Engine().HoldsOpenRequest(QueryTypeOf(EQueryKind::DnsLookup)));
}

// Uses the real hosts file instead of a mapped name, so the test is skipped on a machine where the
// address has no local name.
TEST_F(DnsLookupTest, ReverseLookupOfADottedAddress) {
    const QList<QByteArray> names = HostsFileNames("127.0.0.1");
    if (names.isEmpty())
        GTEST_SKIP() << "/etc/hosts names no host for 127.0.0.1; a lookup would ask a name server";
    WorkIn(IDC_QUERY, QStringLiteral("127.0.0.1"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    ASSERT_TRUE(WaitIdle());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\r\n\r\nHost (\\S+) has IP address 127\\.0\\.0\\.1$"))
            .match(QString::fromLatin1(Output()));
    ASSERT_TRUE(match.hasMatch()) << Output().toStdString();
    // The file may give several names for the address, and any of them is a correct answer.
    EXPECT_TRUE(names.contains(match.captured(1).toLatin1())) << match.captured(1).toStdString();
}

TEST_F(DnsLookupTest, EveryAddressOfBothFamiliesOnALineOfItsOwn) {
    struct Case {
        const char* pszHost;
        std::vector<std::string> astrAddrs; // mapped answer; empty: none
        const char* pszResult;
    };
    const Case cases[] = {
        {"one.test", {"10.0.0.1"}, "Host one.test has IP address 10.0.0.1"},
        {"three.test",
         {"10.0.0.1", "2001:db8::1", "10.0.0.2"},
         "Host three.test has IP address 10.0.0.1\r\n"
         "Host three.test has IPv6 address 2001:db8::1\r\n"
         "Host three.test has IP address 10.0.0.2"},
        // The first line is the first IPv4 address, wherever the resolver put it.
        {"six-first.test",
         {"2001:db8::a", "10.0.0.3", "2001:db8::b"},
         "Host six-first.test has IP address 10.0.0.3\r\n"
         "Host six-first.test has IPv6 address 2001:db8::a\r\n"
         "Host six-first.test has IPv6 address 2001:db8::b"},
        {"six-only.test",
         {"2001:db8:0:0:0:0:0:1", "::1"},
         "Host six-only.test has IPv6 address 2001:db8::1\r\n"
         "Host six-only.test has IPv6 address ::1"},
        {"none.test", {}, "DNS lookup failure."},
    };
    for (const Case& c : cases)
        wstest::MapHostAddresses(c.pszHost, c.astrAddrs);
    wstest::MapAddress("2001:db8::7", "seven.test");
    // A null name makes the reverse lookup of this address fail, which gives the last reverse case
    // its failure line.
    wstest::MapAddress("2001:db8::8", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszHost);
        // Clearing first keeps the result of the case before out of the output, so the blank line
        // in front of the result belongs to this case's header.
        m_pFrame->OnClearWindow();
        WorkIn(IDC_QUERY, QString::fromLatin1(c.pszHost));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
        ASSERT_TRUE(WaitIdle());
        // The last line still has no line end.
        EXPECT_TRUE(Output().endsWith(QByteArray("\r\n\r\n") + c.pszResult))
            << Output().toStdString();
    }
    // Brackets, capitals and a spare zero group are accepted on input: [2001:DB8:0::7] finds the
    // name mapped for 2001:db8::7, and the result shows the address in its short lower-case form.
    const std::pair<const char*, const char*> reverse[] = {
        {"2001:db8::7", "Host seven.test has IPv6 address 2001:db8::7"},
        {"[2001:DB8:0::7]", "Host seven.test has IPv6 address 2001:db8::7"},
        {"2001:db8::8", "DNS lookup failure."},
    };
    for (const auto& [pszHost, pszResult] : reverse) {
        SCOPED_TRACE(pszHost);
        m_pFrame->OnClearWindow();
        WorkIn(IDC_QUERY, QString::fromLatin1(pszHost));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Output().endsWith(QByteArray("\r\n\r\n") + pszResult))
            << Output().toStdString();
    }
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

// A name server answers a reverse lookup with a name holding U+202E, which would draw the rest of
// the line reversed ("56.0.0.721"). The transcript keeps the bytes; the pane shows the mark and
// draws the address in its own order, each character right of the one before.
TEST_F(DnsLookupTest, ANameThatWouldReverseTheLineLeavesTheAddressInOrder) {
    // The bytes are UTF-8 for U+0627, a right-to-left letter, followed by U+202E. The expected
    // block text below shows both again, the second as a visible mark.
    wstest::MapAddress("127.0.0.65", "\xd8\xa7\xe2\x80\xae.test");
    m_pFrame->resize(800, 500);
    ShowFrame();
    WorkIn(IDC_QUERY, QStringLiteral("127.0.0.65"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(
        Output().endsWith("\r\n\r\nHost \xd8\xa7\xe2\x80\xae.test has IP address 127.0.0.65"));

    CWendrelView* pView = m_pFrame->GetTranscriptView();
    // The pane can lag behind the transcript, so it is brought up to date before its last block is
    // read.
    pView->CatchUp();
    const QTextBlock block = pView->document()->lastBlock();
    EXPECT_EQ(block.text(), QStringLiteral("Host \u0627<U+202E>.test has IP address 127.0.0.65"));
    // Asking for the block's rectangle lays it out.
    ASSERT_TRUE(pView->document()->documentLayout()->blockBoundingRect(block).isValid());
    const QTextLayout* pLayout = block.layout();
    ASSERT_NE(pLayout, nullptr);
    ASSERT_GE(pLayout->lineCount(), 1);
    const QTextLine line = pLayout->lineAt(0);
    // Measuring starts after the right-to-left letter and the mark, since it is the text from
    // ".test" on that has to run from left to right.
    const int nFrom = static_cast<int>(block.text().indexOf(QStringLiteral(".test")));
    // QTextBlock::length counts the block separator too, so length minus 1 is the number of
    // characters. At the last i, position i + 1 is the end of the text, which is still a valid
    // cursor position.
    for (int i = nFrom; i < block.length() - 1; ++i) {
        EXPECT_LT(line.cursorToX(i), line.cursorToX(i + 1))
            << "character " << i << " of " << block.text().toStdString();
    }
}

TEST_F(DnsLookupTest, FailuresWriteTheFailureLine) {
    // Null answers make both directions fail inside the seam: a name that has no address and an
    // address that has no name.
    wstest::MapHost("nowhere.test", nullptr);
    wstest::MapAddress("192.0.2.99", nullptr);
    for (const char* pszHost : {"nowhere.test", "192.0.2.99"}) {
        SCOPED_TRACE(pszHost);
        m_pFrame->OnClearWindow();
        WorkIn(IDC_QUERY, QString::fromLatin1(pszHost));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Output().endsWith("\r\n\r\nDNS lookup failure.")) << Output().toStdString();
    }
    {
        SCOPED_TRACE("resolver not started: refused at once, the lookup fails there");
        m_pFrame->OnClearWindow();
        ASSERT_EQ(WSACleanup(), 0);
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
        WSADATA data{};
        // Started again before the expectations, because the Finger request further down needs
        // sockets. 0x0101 asks for version 1.1, one byte for each part.
        ASSERT_EQ(WSAStartup(0x0101, &data), 0);
        // No wait comes before this check: the request must already be over when OnQuery returns.
        EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
        EXPECT_TRUE(Output().endsWith("\r\n\r\nDNS lookup failure."));
    }
    // Checked before the Finger request below, whose refused connection may bring up a message box
    // of its own.
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // The next query's header starts on a line of its own.
    wstest::MapService("finger", ClosedLoopbackPort());
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    EXPECT_TRUE(Output().contains("DNS lookup failure.\r\n\r\n<*>  Attempting FINGER to "));
    // The outcome does not matter here; the wait lets the refused request end before the test
    // does.
    WaitFor([this] { return !m_pFrame->Engine().IsSocketBusy(); });
}

// A host of 99 characters is accepted and one of 100 is refused, for both commands. Each row sets
// either a message, when the host is refused, or a result, when the query runs.
TEST_F(DnsLookupTest, HostTextChecksOfDnsLookupAndPing) {
    // Maps the longest accepted host to no address, so the two accepted rows fail in the seam.
    wstest::MapHost(QString(99, 'h').toLatin1().constData(), nullptr);
    struct Case {
        unsigned nCommand;
        QString strHost; // empty: no box in use
        const char* pszMessage;
        const char* pszResult;
    };
    const Case cases[] = {
        {ID_DNS_LOOKUP, QString(), "You must first select a host name or IP address", nullptr},
        {ID_PING, QString(), "You must first select a host name or IP address", nullptr},
        {ID_DNS_LOOKUP, QString(100, 'h'), "Host name or IP address is too long", nullptr},
        {ID_PING, QString(100, 'h'), "Host name or IP address is too long", nullptr},
        {ID_DNS_LOOKUP, QString(99, 'h'), nullptr, "DNS lookup failure."},
        // An unknown name never loads the echo library, so no message about it comes.
        {ID_PING, QString(99, 'h'), nullptr, " - Unable to resolve host."},
    };
    // With ClearScreen, the transcript is emptied even when the host is refused.
    m_pFrame->m_bClearScreen = TRUE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszMessage != nullptr ? c.pszMessage : c.pszResult);
        m_recorder.m_boxes.clear();
        // TranscriptText gives a reference, so this plants text directly. The checks below then
        // show that it is gone, both after a refusal and after an accepted query.
        m_pFrame->TranscriptText() = "earlier text";
        // Query holds text here, but with every caret at 0 no box counts as in use. That is what
        // brings the "must first select" message.
        if (c.strHost.isEmpty()) {
            Type(IDC_QUERY, QStringLiteral("text"));
            for (int nBox : INPUT_BOX_IDS)
                Edit(nBox)->setCursorPosition(0);
        } else {
            WorkIn(IDC_QUERY, c.strHost);
        }
        m_pFrame->OnCommand(c.nCommand);
        if (c.pszMessage != nullptr) {
            ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
            EXPECT_EQ(m_recorder.m_boxes[0].strText, QString::fromLatin1(c.pszMessage));
            EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONINFORMATION);
            EXPECT_TRUE(m_pFrame->TranscriptText().isEmpty());
            EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
            // A refused row has no result text, so it must not go on to the checks that read
            // pszResult.
            continue;
        }
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(m_recorder.m_boxes.empty());
        // The header stands at the very start, so the planted text was cleared before the query
        // wrote anything.
        EXPECT_TRUE(m_pFrame->TranscriptText().startsWith("\r\n\r\n<*>  Attempting "));
        EXPECT_TRUE(m_pFrame->TranscriptText().endsWith(c.pszResult));
    }
}

TEST_F(DnsLookupTest, ASecondLookupWhileOneIsPendingDoesNothing) {
    wstest::MapHost("held.test", "10.0.0.5");
    // Keeps the answer back, so that the lookup stays busy while the second attempts are made.
    wstest::HoldLookups(true);
    WorkIn(IDC_QUERY, QStringLiteral("held.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    ASSERT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    const QByteArray before = m_pFrame->TranscriptText();
    m_pFrame->OnCommand(ID_DNS_LOOKUP);
    // Tried both as a command and as a direct query, so the second path is covered even if the
    // command is turned down for being disabled.
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    EXPECT_EQ(m_pFrame->TranscriptText(), before);
    EXPECT_FALSE(Enabled(ID_DNS_LOOKUP));
    // The lookup does not hold up the other commands.
    for (unsigned nID : {ID_FINGER, ID_WHOIS, ID_PH, ID_PING})
        EXPECT_TRUE(Enabled(nID)) << nID;
    wstest::HoldLookups(false);
    ASSERT_TRUE(WaitIdle());
    // One header in the whole output shows that neither extra attempt started a lookup that wrote
    // later.
    EXPECT_EQ(Output().count("Attempting DNS LOOKUP"), 1);
    EXPECT_TRUE(Output().endsWith("\r\n\r\nHost held.test has IP address 10.0.0.5"));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

// The first lookup is cancelled while its worker is still held, so its answer arrives when another
// lookup is already running.
TEST_F(DnsLookupTest, CancelDropsTheAnswerAndANewLookupGetsItsOwn) {
    wstest::MapHost("first.test", "10.0.0.1");
    wstest::MapHost("second.test", "10.0.0.2");
    wstest::HoldLookups(true);
    WorkIn(IDC_QUERY, QStringLiteral("first.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    // Cancel frees the engine at once, without waiting for the held worker; otherwise the second
    // lookup could not start.
    EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    EXPECT_FALSE(m_pFrame->Engine().HoldsOpenRequest(QueryTypeOf(EQueryKind::DnsLookup)));
    EXPECT_TRUE(Output().endsWith("\r\n\r\n<*>  DNS Lookup request cancelled.\r\n\r\n"));

    // Both workers answer; the cancelled one must not reach the buffer the new one uses.
    WorkIn(IDC_QUERY, QStringLiteral("second.test"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
    wstest::HoldLookups(false);
    ASSERT_TRUE(WaitIdle());
    // WaitIdle ends with the second lookup, but the cancelled worker may still be running. Waiting
    // for both makes sure that its late answer has had its chance to do harm.
    ASSERT_TRUE(wstest::WaitForLookupsFinished(2, 5000));
    // Delivers anything the workers have posted, so that a stray first answer would show in the
    // output before it is read.
    QCoreApplication::processEvents();
    const QByteArray out = Output();
    EXPECT_FALSE(out.contains("first.test has")) << out.toStdString();
    EXPECT_TRUE(out.endsWith("\r\n\r\nHost second.test has IP address 10.0.0.2"))
        << out.toStdString();
    EXPECT_EQ(out.count("has IP address"), 1);
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(DnsLookupTest, ALookupRunsBesideAFingerRequestAndCancelTakesThemInTurn) {
    {
        SCOPED_TRACE("both complete, each written as it arrives");
        CLoopbackServer server({"Login: alice\r\n"});
        wstest::MapService("finger", server.Port());
        wstest::MapHost("beside.test", "10.0.0.7");
        wstest::HoldLookups(true);
        Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
        WorkIn(IDC_QUERY, QStringLiteral("beside.test"));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
        // The lookup is still held, so this waits for the Finger request alone. Releasing the
        // lookup afterwards fixes the order of the two results.
        ASSERT_TRUE(WaitFor([this] { return !m_pFrame->Engine().IsSocketBusy(); }));
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
        wstest::HoldLookups(false);
        // Both headers come first because both queries start before either reply is read. The host
        // line then follows the Finger reply without a blank line, as its own header was written
        // earlier.
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(
            OutputMatches(QStringLiteral("^\r\n\r\n<\\*>  Attempting FINGER to beside\\.test@"
                                         "127\\.0\\.0\\.1, .{24}\r\n\r\n"
                                         "\r\n\r\n<\\*>  Attempting DNS LOOKUP on beside\\.test, "
                                         ".{24}\r\n\r\nLogin: alice\r\n"
                                         "Host beside\\.test has IP address 10\\.0\\.0\\.7$")))
            << Output().toStdString();
    }
    {
        SCOPED_TRACE("the first Cancel ends the Finger request, the second the lookup");
        m_pFrame->OnClearWindow();
        CLoopbackServer::Script script;
        // The server accepts the connection but does not reply, so the Finger request stays open
        // until it is cancelled.
        script.acceptOnly = true;
        CLoopbackServer server(script);
        wstest::MapService("finger", server.Port());
        // Held again, because the first block released the lookups. The boxes keep their text from
        // that block.
        wstest::HoldLookups(true);
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::DnsLookup));
        m_pFrame->OnCommand(ID_CANCEL_ACTION);
        EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
        EXPECT_TRUE(Output().endsWith("<*>  Finger query cancelled.\r\n\r\n"));
        m_pFrame->OnCommand(ID_CANCEL_ACTION);
        EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
        EXPECT_TRUE(Output().endsWith("<*>  Finger query cancelled.\r\n\r\n"
                                      "<*>  DNS Lookup request cancelled.\r\n\r\n"));
        wstest::HoldLookups(false);
        // The 2 takes in the finished lookup of the first block and the cancelled one of this
        // block.
        ASSERT_TRUE(wstest::WaitForLookupsFinished(2, 5000));
        QCoreApplication::processEvents();
        EXPECT_FALSE(Output().endsWith("10.0.0.7"));
    }
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

} // namespace
