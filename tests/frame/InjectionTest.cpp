// SPDX-License-Identifier: MIT
// A text that holds a line break never goes out as request lines of its own: the input boxes
// keep the first line of what is pasted into them, and every command refuses what is left.

#include "query/WhoisReferral.h"
#include "settings/ComboInputBox.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

namespace {

// Puts texts with line breaks or NULs into the frame's input boxes and checks the recorded message
// boxes, the transcript and what a loopback server receives. The first test sets the texts
// directly, so the check made when a query starts has to catch them; the second goes through the
// clipboard, so the cutting done on paste is what counts. Both map the query ports to the loopback
// server, where anything sent would show up.
class InjectionTest : public FrameTest {
protected:
    // The combo box owns the returned edit, and Qt returns null here for a box that is not
    // editable.
    QLineEdit* Edit(int nId) { return m_pFrame->InputBar()->Combo(nId)->lineEdit(); }
};

TEST_F(InjectionTest, TextsWithALineBreakAreRefusedBeforeAnythingIsSent) {
    struct SCase {
        const char* pszName;
        EQueryKind eKind;
        int nServerBox;
        QString strServer;
        QString strQuery;
        const char* pszMessage;
    };
    const QString strLocal = QStringLiteral("127.0.0.1");
    // Each row spoils either the server or the query, never both, so the message shows which field
    // was refused. Rows with a NUL pass their length, because a plain C string would end there:
    // "smith\0quit" is 5 + 1 + 4 = 10 bytes.
    const SCase aCases[] = {
        {"finger query", EQueryKind::Finger, IDC_FINGER_SERVER, strLocal, "foo\r\nQUIT",
         "User name contains a line break or NUL character"},
        {"finger host", EQueryKind::Finger, IDC_FINGER_SERVER, "127.0.0.1\nevil", "alice",
         "Host name or IP address contains a line break or NUL character"},
        {"whois query", EQueryKind::Whois, IDC_WHOIS_SERVER, strLocal, "foo\r\nQUIT",
         "Whois query contains a line break or NUL character"},
        {"whois server", EQueryKind::Whois, IDC_WHOIS_SERVER, "127.0.0.1\rx", "foo",
         "Server address contains a line break or NUL character"},
        {"ph query", EQueryKind::Ph, IDC_PH_SERVER, strLocal, "smith\nquit",
         "Ph query contains a line break or NUL character"},
        {"ph query with NUL", EQueryKind::Ph, IDC_PH_SERVER, strLocal,
         QString::fromUtf8("smith\0quit", 10), "Ph query contains a line break or NUL character"},
        {"ph server", EQueryKind::Ph, IDC_PH_SERVER, QString::fromUtf8("127.0.0.1\0x", 11), "smith",
         "Server address contains a line break or NUL character"},
    };
    CLoopbackServer server({"never sent\r\n"});
    // Finger and Ph are redirected by service name, Whois by port number.
    wstest::MapService("finger", server.Port());
    wstest::MapService("csnet-ns", server.Port());
    wstest::MapPort(WHOIS_PORT, server.Port());
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        // Boxes and transcript are emptied for each row, so the single box and the empty output
        // expected below belong to this row alone.
        m_recorder.m_boxes.clear();
        m_pFrame->OnClearWindow();
        // Set as a program would: no paste, so nothing cuts the text first.
        Type(c.nServerBox, c.strServer);
        Type(IDC_QUERY, c.strQuery);
        m_pFrame->OnQuery(QueryTypeOf(c.eKind));
        // Must be an ASSERT, since the next lines index the first box.
        ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
        EXPECT_EQ(m_recorder.m_boxes[0].strText, QString::fromLatin1(c.pszMessage));
        EXPECT_EQ(m_recorder.m_boxes[0].nType, MB_ICONINFORMATION);
        // The refusal comes before the query's header line is written, so the transcript stays
        // empty.
        EXPECT_TRUE(Output().isEmpty()) << Output().toStdString();
        EXPECT_FALSE(m_pFrame->Engine().IsSocketBusy());
    }
    // Events still queued run first, so the connection count is not read ahead of them.
    QApplication::processEvents();
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(InjectionTest, APasteKeepsItsFirstLineOnly) {
    struct SCase {
        const char* pszName;
        QString strBefore;
        // A negative value selects the whole text instead of placing the caret.
        int nCursor;
        QString strPasted;
        QString strAfter;
        int nCursorAfter;
    };
    // Breaks at the start are skipped, so "\r\njsmith\r\n" gives "jsmith" and not an empty text.
    // The caret ends after what was inserted: "x\ny" pasted at 1 in "ab" inserts "x", giving "axb"
    // with the caret at 1 + 1 = 2.
    const SCase aCases[] = {
        {"two lines", "", 0, "foo\r\nINJECTED", "foo", 3},
        {"a copied line with its breaks", "", 0, "\r\njsmith\r\n", "jsmith", 6},
        {"into the middle", "ab", 1, "x\ny", "axb", 2},
        {"a NUL ends the line", "q", 1, QString::fromUtf8("a\0b", 3), "qa", 2},
        {"over a selection", "old", -1, "new\nline", "new", 3},
        {"one line passes as it is", "a", 1, "b c", "ab c", 4},
    };
    m_pFrame->show();
    QLineEdit* pEdit = Edit(IDC_QUERY);
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        Type(IDC_QUERY, c.strBefore);
        if (c.nCursor < 0)
            pEdit->selectAll();
        else
            pEdit->setCursorPosition(c.nCursor);
        QApplication::clipboard()->setText(c.strPasted);
        pEdit->paste();
        EXPECT_EQ(pEdit->text(), c.strAfter);
        EXPECT_EQ(pEdit->cursorPosition(), c.nCursorAfter);
    }

    // What the box shows is what goes out.
    CLoopbackServer server({"ok\r\n"});
    wstest::MapPort(WHOIS_PORT, server.Port());
    // The last row left "ab c" in the box, and the paste below would be added to it.
    Type(IDC_QUERY, "");
    Type(IDC_WHOIS_SERVER, "127.0.0.1");
    QApplication::clipboard()->setText("foo\r\nINJECTED");
    pEdit->paste();
    m_pFrame->OnQuery(QueryTypeOf(EQueryKind::Whois));
    // The query runs on the event loop, so the received bytes are complete only once the socket is
    // free.
    ASSERT_TRUE(WaitFor([&] { return !m_pFrame->Engine().IsSocketBusy(); }));
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // The "\r\n" here ends the request itself; the pasted break and the text after it are gone.
    EXPECT_EQ(server.Received(), QByteArray("foo\r\n"));
}

} // namespace
