// SPDX-License-Identifier: MIT
// Finger from the window to a loopback server and back into the transcript.

#include "net/StreamSocket.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"
#include "support/TimeStamp.h"
#include "support/WaitFor.h"

#include <QRegularExpression>
#include <QScrollBar>

namespace {

// Sends Finger queries from the frame to a loopback server and checks both ends: the bytes the
// server received, and the transcript, pane and message boxes on the user's side. StartServer runs
// a scripted server and maps the "finger" service to its port, so it has to come before the query.
// OnQuery writes the header and starts the request; replies arrive while WaitFor lets events
// through, and WaitIdle returns once no socket request is left. Failure tests use a closed port or
// an unknown host instead of a server.
class FingerTest : public FrameTest {
protected:
    // May be called again within a test: the new server is built before the old one is released,
    // and the service mapping then moves to the new port.
    void StartServer(CLoopbackServer::Script script) {
        m_pServer = std::make_unique<CLoopbackServer>(std::move(script));
        wstest::MapService("finger", m_pServer->Port());
    }
    // Looks at socket requests of any kind, not just Finger. It says nothing about whether the
    // server has seen the connection close.
    bool WaitIdle() {
        return WaitFor([this] { return !m_pFrame->Engine().IsSocketBusy(); });
    }
    // Owned by the fixture so that the server outlives StartServer. It is null until that is
    // called, so tests that use a closed port must not touch it.
    std::unique_ptr<CLoopbackServer> m_pServer;
};

// One query with the exact bytes it puts on the wire and the target named in the header.
struct RequestCase {
    const char* pszQuery;
    QByteArray request;
    const char* pszHeaderTarget;
};

TEST_F(FingerTest, RequestBytesAndHeaderFollowTheQuery) {
    const RequestCase cases[] = {
        {"", "\r\n", "127.0.0.1"},
        {"*", "\r\n", "127.0.0.1"},
        {"alice", "alice\r\n", "alice@127.0.0.1"},
        {"bob@elsewhere.example", "bob@elsewhere.example\r\n", "bob@elsewhere.example@127.0.0.1"},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.pszQuery);
        StartServer({"Login: alice\r\nPlan: none\r\n"});
        m_pFrame->OnClearWindow();
        Type(IDC_QUERY, QString::fromLatin1(c.pszQuery));
        Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
        ASSERT_TRUE(WaitIdle());
        // Once the client has closed, no more bytes can come, so Received holds the complete
        // request.
        ASSERT_TRUE(WaitFor([&] { return m_pServer->ClientClosed(); }));
        EXPECT_EQ(m_pServer->Received(), c.request);

        // The target is escaped because its dots and "*" would otherwise act as pattern signs.
        // Both values go into a single arg call, so nothing inside the first is taken for a place
        // mark.
        const QString strExpected =
            QStringLiteral("^\r\n\r\n<\\*>  Attempting FINGER to %1, %2\r\n\r\n"
                           "Login: alice\r\nPlan: none\r\n$")
                .arg(QRegularExpression::escape(QString::fromLatin1(c.pszHeaderTarget)),
                     QString::fromLatin1(TIME_STAMP));
        EXPECT_TRUE(QRegularExpression(strExpected).match(QString::fromLatin1(Output())).hasMatch())
            << Output().toStdString();
        EXPECT_FALSE(m_pFrame->Engine().HoldsOpenRequest(QueryTypeOf(EQueryKind::Finger)));
        EXPECT_TRUE(m_recorder.m_boxes.empty());
    }
}

// Spaces and tabs around the server are dropped, while " alice " keeps its spaces all the way to
// the server.
TEST_F(FingerTest, ServerNamesAreTrimmedAndQueriesSentAsTyped) {
    StartServer({"ok\r\n"});
    Type(IDC_QUERY, QStringLiteral(" alice "));
    Type(IDC_FINGER_SERVER, QStringLiteral(" 127.0.0.1 \t"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(WaitFor([&] { return m_pServer->ClientClosed(); }));
    EXPECT_EQ(m_pServer->Received(), QByteArray(" alice \r\n"));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // The trimmed name must also be the one stored, in the field, in the box's list and in the
    // history array, or the next query would bring the spaces back.
    EXPECT_EQ(m_pFrame->m_strFingerHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m_pFrame->InputBar()->Combo(IDC_FINGER_SERVER)->itemText(0),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m_pFrame->m_astrHosts[0], QStringLiteral("127.0.0.1"));
}

TEST_F(FingerTest, ViewShowsTheTranscriptAndScrollsTheLastTenLinesToTheTop) {
    QByteArray reply;
    for (int i = 0; i < 40; ++i)
        reply.append("line ").append(QByteArray::number(i)).append("\r\n");
    StartServer({reply});
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->resize(400, 900);
    m_pFrame->show();
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());

    CWendrelView* pView = m_pFrame->GetTranscriptView();
    // The transcript ends its lines with CR LF and the pane's plain text with LF, so the CRs are
    // removed before the two are compared.
    EXPECT_EQ(pView->toPlainText(), QString::fromLatin1(m_pFrame->TranscriptText()).remove('\r'));
    EXPECT_TRUE(pView->isReadOnly());
    // The rule puts the tenth line from the end at the top. A tall pane may reach the end of its
    // scroll bar before that, and then the bar's maximum is the limit.
    const int nLines = pView->LineCount();
    EXPECT_EQ(pView->FirstVisibleLine(),
              std::min(nLines - 10, pView->verticalScrollBar()->maximum()));
}

TEST_F(FingerTest, AReplyFasterThanThePaneWaitsInTheSocketAndArrivesWhole) {
    QByteArray reply;
    // Builds a reply of at least 6 MB from numbered entries, so a lost or repeated piece would
    // break the comparison of the whole.
    for (int i = 0; reply.size() < 6 * 1024 * 1024; ++i)
        reply.append("entry ")
            .append(QByteArray::number(i))
            .append(QByteArray(60, 'e'))
            .append("\r\n");
    StartServer({reply});
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->show();
    CWendrelView* pView = m_pFrame->GetTranscriptView();
    std::vector<bool> behind;
    // Keeps each change of the signal in order, so the test can check the first and the last
    // afterwards.
    QObject::connect(pView, &CWendrelView::FarBehind, [&](bool b) { behind.push_back(b); });
    std::vector<int> shownLines;
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitFor(
        [&] {
            // Notes the line count when it has changed, so the number of entries is the number of
            // steps in which the pane was seen to grow.
            if (shownLines.empty() || shownLines.back() != pView->LineCount())
                shownLines.push_back(pView->LineCount());
            // The socket can finish while the pane still has text to take in, so both must be done
            // before the pane is compared with the transcript.
            return !m_pFrame->Engine().IsSocketBusy() && !pView->IsCatchUpPending();
        },
        60000));

    EXPECT_TRUE(Output().endsWith(reply));
    EXPECT_EQ(pView->toPlainText(), QString::fromLatin1(m_pFrame->TranscriptText()).remove('\r'));
    // The pane fell behind, the reading waited and went on, and the pane grew on the way.
    ASSERT_GE(behind.size(), 2u);
    EXPECT_TRUE(behind.front());
    EXPECT_FALSE(behind.back());
    // More than three different line counts mean that the text was shown in stages and not in one
    // step at the end.
    EXPECT_GT(shownLines.size(), 3u);
}

// The 20 planted lines end in 20 line ends and the header adds four, two before it and two after.
// That gives 24 line ends and so 25 lines, and 25 - 10 = 15 is the first visible line.
TEST_F(FingerTest, ScrollPositionAfterHeaderOfTwentyFiveLines) {
    // A short pane can scroll far enough for the rule to show exactly.
    m_pFrame->GetTranscriptView()->setFixedHeight(120);
    m_pFrame->show();
    m_pFrame->TranscriptText() = QByteArray("x\r\n").repeated(20);
    // A closed port sends no reply that could add lines to the count.
    wstest::MapService("finger", ClosedLoopbackPort());
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->OnQuery(
        QueryTypeOf(EQueryKind::Finger)); // the header brings the transcript to 25 lines
    CWendrelView* pView = m_pFrame->GetTranscriptView();
    // Checked straight after OnQuery with no wait, since the header and the scrolling belong to
    // that call.
    ASSERT_EQ(pView->LineCount(), 25);
    EXPECT_EQ(pView->FirstVisibleLine(), 15);
}

// The reply has 50 lines, enough to scroll by the ten-line rule, yet with ClearScreen set the view
// stays at the first line.
TEST_F(FingerTest, ClearScreenEmptiesTheTranscriptAndDoesNotScroll) {
    StartServer({QByteArray("z\r\n").repeated(50)});
    m_pFrame->m_bClearScreen = TRUE;
    m_pFrame->show();
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(
        m_pFrame->TranscriptText().startsWith("\r\n\r\n<*>  Attempting FINGER to 127.0.0.1"));
    EXPECT_EQ(m_pFrame->TranscriptText().count("z\r\n"), 50);
    EXPECT_EQ(m_pFrame->GetTranscriptView()->FirstVisibleLine(), 0);
}

// The reply ends without a line end, and one is added when the connection closes, so the last line
// is not lost and whatever follows starts on a new line.
TEST_F(FingerTest, LastLineWithoutLineEndIsShownWhenTheServerCloses) {
    StartServer({"first\r\nno line end"});
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Output().endsWith("\r\n\r\nfirst\r\nno line end\r\n"));
}

TEST_F(FingerTest, CancelEndsTheRequestAndEnablesTheCommands) {
    CLoopbackServer::Script script;
    script.acceptOnly = true;
    StartServer(script);
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    // Waits until the server has the whole request, so the cancel below meets a connection that is
    // open and waiting for a reply.
    ASSERT_TRUE(WaitFor([this] { return m_pServer->Received().endsWith("\r\n"); }));

    EXPECT_FALSE(Enabled(ID_FINGER));
    EXPECT_TRUE(Enabled(ID_CANCEL_ACTION));
    EXPECT_TRUE(Enabled(ID_CLEAR_WINDOW));
    // A second Finger while one runs does nothing and says nothing.
    const QByteArray before = m_pFrame->TranscriptText();
    m_pFrame->OnCommand(ID_FINGER);
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    EXPECT_EQ(m_pFrame->TranscriptText(), before);
    // The text alone would not show a silent second connection, so the server's own count is
    // checked too.
    EXPECT_EQ(m_pServer->Connections(), 1);

    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
    EXPECT_FALSE(m_pFrame->Engine().HoldsOpenRequest(QueryTypeOf(EQueryKind::Finger)));
    EXPECT_TRUE(Output().endsWith("\r\n\r\n<*>  Finger query cancelled.\r\n\r\n"));
    EXPECT_TRUE(Enabled(ID_FINGER));
    // The closing reaches the server a little after the cancel, so it is waited for and not read
    // at once.
    EXPECT_TRUE(WaitFor([this] { return m_pServer->ClientClosed(); }));
    // Cancel with nothing running changes nothing.
    const QByteArray after = m_pFrame->TranscriptText();
    m_pFrame->OnCancelAction();
    EXPECT_EQ(m_pFrame->TranscriptText(), after);
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(FingerTest, EventsOfAnEndedSocketAreDroppedSilently) {
    // The server answers at once; cancelling right after the connection leaves the socket's
    // events queued behind the cancel.
    StartServer({QByteArray("data\r\n").repeated(1000)});
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitFor([this] { return m_pServer->Connections() == 1; }));
    // Some data must have been read before the cancel, so the request is ended in the middle of a
    // reply of 6000 bytes.
    ASSERT_TRUE(WaitFor([this] { return m_pFrame->TranscriptText().contains("data"); }));
    m_pFrame->OnCancelAction();
    // Start another request at once: the old socket's late events must not touch it.
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());
    // googletest evaluates the streamed text when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_recorder.m_boxes.empty()) << m_recorder.m_boxes.front().strText.toStdString();
    // Two connections show that the second request really went out and did not end on an event of
    // the first.
    EXPECT_EQ(m_pServer->Connections(), 2);
}

// 10061 is the Winsock code for a refused connection. The header is already written by then, so it
// stays in the transcript beside the message.
TEST_F(FingerTest, RefusedConnectionEndsTheRequestAndTellsTheUser) {
    wstest::MapService("finger", ClosedLoopbackPort());
    Type(IDC_FINGER_SERVER, QStringLiteral("127.0.0.1"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(m_pFrame->Engine().HoldsOpenRequest(QueryTypeOf(EQueryKind::Finger)));
    EXPECT_TRUE(Enabled(ID_FINGER));
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_recorder.m_boxes[0].strText,
              QStringLiteral("WinSock error 10061: Connection refused\n"));
    EXPECT_TRUE(Output().startsWith("\r\n\r\n<*>  Attempting FINGER to 127.0.0.1, "));
}

// Shows both limits from each side: a host of 99 characters passes and one of 100 does not; a
// query of 97 passes and one of 98 does not.
TEST_F(FingerTest, InputChecksRefuseBeforeAnythingStarts) {
    struct Case {
        QString strHost;
        QString strQuery;
        const char* pszMessage; // nullptr: accepted
    };
    const Case cases[] = {
        {QString(), QStringLiteral("alice"), "You must enter a host name or IP address"},
        {QString(100, 'h'), QString(), "Host name or IP address is too long"},
        {QStringLiteral("127.0.0.1"), QString(98, 'u'), "User name is too long"},
        {QString(99, 'h'), QString(97, 'u'), nullptr},
    };
    wstest::MapService("finger", ClosedLoopbackPort());
    // Gives the longest accepted host an address, so the last case gets past the lookup and ends
    // at the closed port.
    wstest::MapHost(QString(99, 'h').toLatin1().constData(), "127.0.0.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszMessage ? c.pszMessage : "accepted");
        m_recorder.m_boxes.clear();
        m_pFrame->OnClearWindow();
        Type(IDC_FINGER_SERVER, c.strHost);
        Type(IDC_QUERY, c.strQuery);
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
        if (c.pszMessage != nullptr) {
            ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
            EXPECT_EQ(m_recorder.m_boxes[0].strText, QString::fromLatin1(c.pszMessage));
            EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONINFORMATION);
            // A refused input must leave no header behind, because the checks come before anything
            // is written.
            EXPECT_TRUE(m_pFrame->TranscriptText().isEmpty());
        } else {
            // The longest host and query pass the checks; the closed port then refuses.
            EXPECT_TRUE(m_pFrame->TranscriptText().contains("<*>  Attempting FINGER to "));
            ASSERT_TRUE(WaitIdle());
        }
        EXPECT_FALSE(m_pFrame->Engine().IsSocketBusy());
    }
}

// A name that cannot be resolved gets its own message with an exclamation icon, apart from the
// numbered Winsock error of a refused connection. The header is still written first.
TEST_F(FingerTest, UnresolvableHostFailsToConnect) {
    wstest::MapHost("no-such-host.invalid", nullptr);
    Type(IDC_FINGER_SERVER, QStringLiteral("no-such-host.invalid"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_recorder.m_boxes[0].strText,
              QStringLiteral("Stream connect attempt failed - Check Host Name or IP Address"));
    EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONEXCLAMATION);
    EXPECT_FALSE(m_pFrame->Engine().HoldsOpenRequest(QueryTypeOf(EQueryKind::Finger)));
    EXPECT_TRUE(Output().startsWith("\r\n\r\n<*>  Attempting FINGER to no-such-host.invalid, "));
}

// Calls PrepareQuery directly, so the lists and defaults are checked without any request being
// sent.
TEST_F(FingerTest, PrepareQueryKeepsSortedHistoriesAndFillsDefaults) {
    m_pFrame->Engine().SetDefaultServer(QueryTypeOf(EQueryKind::Whois),
                                        QStringLiteral("whois.example"));
    QComboBox* pWhois = m_pFrame->InputBar()->Combo(IDC_WHOIS_SERVER);
    // The empty Whois box shows its default, which joins the list only at the next query.
    Type(IDC_WHOIS_SERVER, QString());
    // The first call finds the box empty and fills in the default, but has nothing typed to add,
    // so the list stays at 0. The second call finds whois.example in the box and adds it.
    m_pFrame->PrepareQuery();
    EXPECT_EQ(pWhois->currentText(), QStringLiteral("whois.example"));
    EXPECT_EQ(m_pFrame->m_strWhoisServer, QStringLiteral("whois.example"));
    EXPECT_EQ(pWhois->count(), 0);
    m_pFrame->PrepareQuery();
    EXPECT_EQ(pWhois->count(), 1);

    // Four hosts give three entries: ALPHA matches Alpha without regard to case, and the first
    // spelling stays. Sorting then puts beta between Alpha and zeta, whatever order they were
    // typed in.
    for (const char* pszHost : {"zeta", "Alpha", "ALPHA", "beta"}) {
        Type(IDC_FINGER_SERVER, QString::fromLatin1(pszHost));
        m_pFrame->PrepareQuery();
    }
    QComboBox* pHosts = m_pFrame->InputBar()->Combo(IDC_FINGER_SERVER);
    ASSERT_EQ(pHosts->count(), 3);
    EXPECT_EQ(pHosts->itemText(0), QStringLiteral("Alpha"));
    EXPECT_EQ(pHosts->itemText(1), QStringLiteral("beta"));
    EXPECT_EQ(pHosts->itemText(2), QStringLiteral("zeta"));
    // The frame's own count and array must agree with the list in the box, position by position.
    EXPECT_EQ(m_pFrame->m_nHosts, 3);
    EXPECT_EQ(m_pFrame->m_astrHosts[1], QStringLiteral("beta"));
    // Adding to the list leaves the typed text alone.
    EXPECT_EQ(pHosts->currentText(), QStringLiteral("beta"));

    // The two-digit padding makes text order the same as number order, from user00 to user44.
    for (int i = 0; i < 45; ++i) {
        Type(IDC_QUERY, QStringLiteral("user%1").arg(i, 2, 10, QLatin1Char('0')));
        m_pFrame->PrepareQuery();
    }
    // The history stops growing at MAX_HISTORY. With user39 still at index 39, the names after it
    // have not pushed out earlier ones.
    EXPECT_EQ(m_pFrame->m_nNames, MAX_HISTORY);
    EXPECT_EQ(m_pFrame->m_astrNames[39], QStringLiteral("user39"));
}

// ctime's text is 24 characters long without its line end, and the stamp must come without that
// line end because the header adds its own.
TEST_F(FingerTest, TimeStampHasTheCtimeForm) {
    const QString strStamp = QString::fromLatin1(CQueryEngine::GetTimeStamp());
    EXPECT_EQ(strStamp.size(), 24);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1$").arg(QString::fromLatin1(TIME_STAMP)))
                    .match(strStamp)
                    .hasMatch());
}

} // namespace
