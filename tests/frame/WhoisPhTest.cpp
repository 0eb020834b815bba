// SPDX-License-Identifier: MIT
// Whois and Ph from the window to servers on this machine and back into the transcript.

#include "query/WhoisReferral.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"
#include "support/PhServer.h"
#include "support/TimeStamp.h"
#include "support/WaitFor.h"

#include <QRegularExpression>

namespace {

// Sends Whois and Ph requests from the window to servers on this machine and checks both ends: the
// bytes the server received and the transcript the user sees. Ports, services and host names are
// mapped to the loopback servers before a request starts. The request then runs in the background,
// and the tests wait until the engine's socket is free. Whois, Ph and Finger share that socket, so
// one running request holds up the others. Refused input is recognised by a message box with an
// untouched transcript.
class WhoisPhTest : public FrameTest {
protected:
    bool WaitIdle() {
        return WaitFor([this] { return !m_pFrame->Engine().IsSocketBusy(); });
    }
    // The transcript is the header, with the time stamp, and then exactly the reply.
    void ExpectTranscript(const QString& strHeader, const QByteArray& reply) {
        // The header is escaped because "<*>" and the parentheses around the query would otherwise
        // act as pattern syntax. Latin-1 turns each byte into one character, so the reply is
        // compared byte for byte.
        const QString strPattern =
            QStringLiteral("^\r\n\r\n") + QRegularExpression::escape(strHeader) +
            QStringLiteral(", ") + QString::fromLatin1(TIME_STAMP) + QStringLiteral("\r\n\r\n") +
            QRegularExpression::escape(QString::fromLatin1(reply)) + QStringLiteral("$");
        EXPECT_TRUE(QRegularExpression(strPattern).match(QString::fromLatin1(Output())).hasMatch())
            << Output().toStdString();
    }
    void ExpectRefused(const char* pszMessage) {
        // Callers clear the recorder and the window first, or a box or text from an earlier case
        // would be counted here. A failed assertion leaves only this helper, not the test that
        // called it.
        ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
        EXPECT_EQ(m_recorder.m_boxes[0].strText, QString::fromLatin1(pszMessage));
        EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONINFORMATION);
        // An empty transcript shows that the refusal came before even the header was written.
        EXPECT_TRUE(Output().isEmpty()) << Output().toStdString();
        EXPECT_FALSE(m_pFrame->Engine().IsSocketBusy());
    }
    // Two entries share the name Smith, so a query by name can give two matches, while an e-mail
    // address or a phone number picks out one.
    static std::vector<CPhServer::Entry> Directory() {
        return {{"Smith, Alice", "alice@example.edu", "555-0100"},
                {"Smith, Bob", "bob@example.edu", "555-0101"},
                {"Jones, Carol", "carol@example.edu", "555-0199"}};
    }
};

TEST_F(WhoisPhTest, WhoisSendsTheQueryLineToTheDefaultServerAndShowsTheReplyUntilClose) {
    const QByteArray reply = "% IANA WHOIS server\r\n\r\nrefer:        whois.example\r\n"
                             "domain:       EXAMPLE\r\n";
    CLoopbackServer server({reply});
    wstest::MapPort(WHOIS_PORT, server.Port());
    m_pFrame->Engine().SetDefaultServer(QueryTypeOf(EQueryKind::Whois),
                                        QStringLiteral("127.0.0.1"));
    // One server only: the referral tests follow the reply's "refer:".
    m_pFrame->m_bFollowWhoisReferrals = FALSE;
    // With the server box empty the request goes to the default server set above, and the box is
    // expected to show that server afterwards.
    Type(IDC_WHOIS_SERVER, QString());
    Type(IDC_QUERY, QStringLiteral("example"));
    m_pFrame->OnCommand(ID_WHOIS);
    // The command has returned while the query is still running, so the reply has to be waited
    // for.
    EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Whois)));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(WaitFor([&] { return server.ClientClosed(); }));
    EXPECT_EQ(server.Received(), QByteArray("example\r\n"));
    ExpectTranscript(QStringLiteral("<*>  Attempting WHOIS (Query=example) on server 127.0.0.1"),
                     reply);
    EXPECT_EQ(m_pFrame->InputBar()->Combo(IDC_WHOIS_SERVER)->currentText(),
              QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(WhoisPhTest, WhileWhoisRunsTheOtherRequestsWaitAndCancelEndsIt) {
    CLoopbackServer::Script script;
    script.acceptOnly = true;
    CLoopbackServer server(script);
    wstest::MapPort(WHOIS_PORT, server.Port());
    Type(IDC_WHOIS_SERVER, QStringLiteral("127.0.0.1"));
    Type(IDC_QUERY, QStringLiteral("example"));
    m_pFrame->OnCommand(ID_WHOIS);
    // Once the whole line has arrived the server stays silent, so Whois holds the socket for all
    // the checks that follow.
    ASSERT_TRUE(WaitFor([&] { return server.Received().endsWith("\r\n"); }));

    for (unsigned nID : {ID_FINGER, ID_WHOIS, ID_PH})
        EXPECT_FALSE(Enabled(nID)) << nID;
    // These do not need the shared socket, or, like Cancel Action, act on the query that holds it.
    for (unsigned nID : {ID_DNS_LOOKUP, ID_PING, ID_CANCEL_ACTION})
        EXPECT_TRUE(Enabled(nID)) << nID;
    const QByteArray before = m_pFrame->TranscriptText();
    // Ph is tried both as a command and by a direct call, which does not go through the command;
    // neither may start a request or write a header.
    m_pFrame->OnCommand(ID_PH);
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Ph));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Finger));
    EXPECT_EQ(m_pFrame->TranscriptText(), before);
    EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Whois)));
    EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Ph)));

    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_TRUE(Output().endsWith("\r\n\r\n<*>  Whois query cancelled.\r\n\r\n"));
    EXPECT_FALSE(m_pFrame->Engine().IsSocketBusy());
    EXPECT_TRUE(Enabled(ID_PH));
    // The engine is free at once, but the server notices the closed connection a little later, so
    // this needs a wait.
    EXPECT_TRUE(WaitFor([&] { return server.ClientClosed(); }));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(WhoisPhTest, WhoisRefusesWhatWouldNotFitBeforeAnythingStarts) {
    struct Case {
        QString strServer;
        QString strQuery;
        const char* pszMessage; // nullptr: accepted
    };
    // The largest accepted lengths are 99 bytes for the server and 97 for the query, which with
    // its line end also makes 99. The first case has both a long server and an empty query, and
    // the message about the server shows which check comes first.
    const Case cases[] = {
        // The server is checked before the query.
        {QString(100, 's'), QString(), "Server address is too long"},
        {QStringLiteral("127.0.0.1"), QString(), "You must provide text for the Whois query"},
        {QStringLiteral("127.0.0.1"), QString(98, 'q'), "Whois query is too long"},
        // Lengths count the bytes of the request: 49 two-byte letters are 98.
        {QStringLiteral("127.0.0.1"), QString(49, QChar(0xE9)), "Whois query is too long"},
        {QString(99, 's'), QString(97, 'q'), nullptr},
    };
    CLoopbackServer server({"ok\r\n"});
    wstest::MapPort(WHOIS_PORT, server.Port());
    // The longest accepted name has to resolve to this machine, or the last case could not reach
    // the server.
    wstest::MapHost(QString(99, 's').toLatin1().constData(), "127.0.0.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszMessage != nullptr ? c.pszMessage : "accepted");
        m_recorder.m_boxes.clear();
        m_pFrame->OnClearWindow();
        Type(IDC_WHOIS_SERVER, c.strServer);
        Type(IDC_QUERY, c.strQuery);
        // The direct call brings each refusal up without asking whether the command is enabled.
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Whois));
        if (c.pszMessage != nullptr) {
            ExpectRefused(c.pszMessage);
            continue;
        }
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(m_recorder.m_boxes.empty());
        // All 97 letters and the line end arrive, so nothing was cut off at the limit.
        EXPECT_TRUE(server.Received().endsWith(QByteArray(97, 'q') + "\r\n"));
        EXPECT_TRUE(Output().endsWith("\r\n\r\nok\r\n"));
    }
}

// One Ph request: the radio button to select, the text typed, and the line expected on the wire
// without its line end. For a name, "smith" becomes "query name=smith"; a command such as "status"
// goes out as typed.
struct PhCase {
    int nType;
    const char* pszQuery;
    const char* pszRequest;
};

TEST_F(WhoisPhTest, PhSendsTheQueryTypeAndEndsAtTheFinalLineWhileTheServerStaysOpen) {
    const PhCase cases[] = {
        {IDC_PH_NAME, "smith", "query name=smith"},
        {IDC_PH_EMAIL, "carol@example.edu", "query email=carol@example.edu"},
        {IDC_PH_PHONE, "555-0101", "query phone=555-0101"},
        {IDC_PH_COMMAND, "status", "status"},
        {IDC_PH_COMMAND, "siteinfo", "siteinfo"},
        {IDC_PH_NAME, "nobody", "query name=nobody"},
    };
    for (const PhCase& c : cases) {
        SCOPED_TRACE(c.pszRequest);
        // Each case gets its own server, so Received holds this request alone. The service has to
        // be mapped again each time because the port changes.
        CPhServer server({Directory(), {}});
        wstest::MapService("csnet-ns", server.Port());
        m_pFrame->OnClearWindow();
        m_pFrame->InputBar()->CheckRadio(c.nType);
        Type(IDC_PH_SERVER, QStringLiteral("127.0.0.1"));
        Type(IDC_QUERY, QString::fromLatin1(c.pszQuery));
        m_pFrame->OnCommand(ID_PH);
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Ph)));
        ASSERT_TRUE(WaitIdle());
        // The client ends the connection; the server would have kept it.
        ASSERT_TRUE(WaitFor([&] { return server.ClientClosed(); }));
        EXPECT_EQ(server.Received(), QByteArray(c.pszRequest) + "\r\n");
        // The header quotes the request as built, prefix included, not the text that was typed.
        // The expected reply is worked out from the same directory the server was given.
        ExpectTranscript(QStringLiteral("<*>  Attempting Ph Query (%1) on server 127.0.0.1")
                             .arg(QString::fromLatin1(c.pszRequest)),
                         CPhServer::Answer(c.pszRequest, Directory()));
        EXPECT_FALSE(m_pFrame->Engine().HoldsOpenRequest(QueryTypeOf(EQueryKind::Ph)));
        EXPECT_TRUE(m_recorder.m_boxes.empty());
    }
}

TEST_F(WhoisPhTest, PhShowsTheMatchesAndNothingAfterTheFinalLine) {
    // The second argument is a line sent after the final one. It looks like an ordinary result
    // line, so only the end of the reply can keep it out of the transcript.
    CPhServer server({Directory(), "-200:9:      name: Not Shown\r\n"});
    wstest::MapService("csnet-ns", server.Port());
    Type(IDC_PH_SERVER, QStringLiteral("127.0.0.1"));
    Type(IDC_QUERY, QStringLiteral("smith"));
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Ph));
    ASSERT_TRUE(WaitIdle());
    const QByteArray out = Output();
    // Neither "102:" nor the lines with a leading minus end the reply; "200:Ok." without the minus
    // does.
    EXPECT_TRUE(out.contains("\r\n\r\n102:There were 2 matches to your request.\r\n"
                             "-200:1:      name: Smith, Alice\r\n"
                             "-200:1:     email: alice@example.edu\r\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("-200:2:      name: Smith, Bob\r\n"));
    EXPECT_TRUE(out.endsWith("-200:2:     phone: 555-0101\r\n200:Ok.\r\n"));
    EXPECT_FALSE(out.contains("Not Shown"));
    // The next Ph request runs at once.
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Ph));
    ASSERT_TRUE(WaitIdle());
    // The same server took both requests, each on a connection of its own.
    EXPECT_EQ(server.Connections(), 2);
    EXPECT_TRUE(m_recorder.m_boxes.empty());
}

TEST_F(WhoisPhTest, PhRefusesWhatWouldNotFitBeforeAnythingStarts) {
    struct Case {
        int nType;
        QString strServer;
        QString strQuery;
        const char* pszMessage; // nullptr: accepted
        const char* pszAnswer;
    };
    // The limit of 97 bytes applies to the built request, not to the typed text. "query name="
    // takes 11 bytes, so 86 letters make 97 and pass while 87 make 98 and are refused; a command
    // has no prefix and may use all 97 itself.
    const Case cases[] = {
        {IDC_PH_NAME, QStringLiteral("127.0.0.1"), QString(), "You must provide text to Ph query",
         nullptr},
        {IDC_PH_NAME, QString(100, 's'), QStringLiteral("smith"), "Server address is too long",
         nullptr},
        // "query name=" and the query take 98 bytes: no room for the line end.
        {IDC_PH_NAME, QStringLiteral("127.0.0.1"), QString(87, 'q'), "Ph query is too long",
         nullptr},
        {IDC_PH_COMMAND, QStringLiteral("127.0.0.1"), QString(98, 'q'), "Ph query is too long",
         nullptr},
        {IDC_PH_NAME, QString(99, 's'), QString(86, 'q'), nullptr, "501:No matches to your query."},
        {IDC_PH_COMMAND, QStringLiteral("127.0.0.1"), QString(97, 'q'), nullptr,
         "514:Unknown command."},
    };
    CPhServer server({Directory(), {}});
    wstest::MapService("csnet-ns", server.Port());
    wstest::MapHost(QString(99, 's').toLatin1().constData(), "127.0.0.1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszMessage != nullptr ? c.pszMessage : "accepted");
        // Without this, boxes and text left by the case before would upset the count of one box
        // and the empty transcript.
        m_recorder.m_boxes.clear();
        m_pFrame->OnClearWindow();
        m_pFrame->InputBar()->CheckRadio(c.nType);
        Type(IDC_PH_SERVER, c.strServer);
        Type(IDC_QUERY, c.strQuery);
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Ph));
        if (c.pszMessage != nullptr) {
            ExpectRefused(c.pszMessage);
            continue;
        }
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(m_recorder.m_boxes.empty());
        // The blank line in front ties the answer directly to the header, so this single line is
        // the whole reply.
        EXPECT_TRUE(Output().endsWith(QByteArray("\r\n\r\n") + c.pszAnswer + "\r\n"))
            << Output().toStdString();
    }
}

TEST_F(WhoisPhTest, ConnectionFailuresAreReported) {
    {
        SCOPED_TRACE("Ph server that does not resolve");
        wstest::MapHost("no-ph.test", nullptr);
        Type(IDC_PH_SERVER, QStringLiteral("no-ph.test"));
        // No radio button is chosen here, so the "query name=" expected in the header relies on
        // the name type being selected from the start.
        Type(IDC_QUERY, QStringLiteral("smith"));
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Ph));
        // The name resolves in the background; the request runs until the answer comes.
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Ph)));
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
        EXPECT_EQ(m_recorder.m_boxes[0].strText,
                  QStringLiteral("Stream connect attempt failed - Check Server Address"));
        EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONEXCLAMATION);
        // Unlike refused input, a failed connection leaves its header in the transcript, because
        // the request had already begun.
        EXPECT_TRUE(Output().startsWith(
            "\r\n\r\n<*>  Attempting Ph Query (query name=smith) on server no-ph.test, "));
        EXPECT_FALSE(m_pFrame->Engine().IsSocketBusy());
    }
    {
        SCOPED_TRACE("Whois server that refuses the connection");
        // The failure above left its box in the recorder, and exactly one is expected below.
        m_recorder.m_boxes.clear();
        wstest::MapPort(WHOIS_PORT, ClosedLoopbackPort());
        Type(IDC_WHOIS_SERVER, QStringLiteral("127.0.0.1"));
        // The Query box still holds "smith" from the block above; with an empty box Whois would be
        // refused before it tried to connect.
        m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Whois));
        ASSERT_TRUE(WaitIdle());
        ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
        // 10061 is the WinSock number for a refused connection, and the text is expected with it
        // whatever the platform's own number is.
        EXPECT_EQ(m_recorder.m_boxes[0].strText,
                  QStringLiteral("WinSock error 10061: Connection refused\n"));
        // The failed connection has given the socket back, so Whois can be started again.
        EXPECT_TRUE(Enabled(ID_WHOIS));
    }
}

} // namespace
