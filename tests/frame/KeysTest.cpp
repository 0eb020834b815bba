// SPDX-License-Identifier: MIT
// The accelerator keys, pressed as the window system delivers them: offered to the shortcuts
// first, then to the control with the focus. The frame takes them before an input box does.

#include "BarLayout.h"
#include "query/WhoisReferral.h"
#include "support/DialogAnswer.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"
#include "view/FindDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QWindow>
#include <QtTest/QTest>
#include <utility>
#include <vector>

namespace {

class KeysTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ShowFrame();
    }
    // A key, with its text, pressed and released on the control with the focus.
    static void Press(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        QTest::keyClick(pFocus, static_cast<Qt::Key>(nKey), modifiers);
    }
    // A key as the window system delivers it: to the window, which gives it to the open menu or
    // to the control with the focus. A modifier key alone is pressed and released.
    void WindowKey(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* pWindow = m_pFrame->windowHandle();
        ASSERT_NE(pWindow, nullptr);
        if (nKey == Qt::Key_Alt) {
            QTest::keyPress(pWindow, Qt::Key_Alt, modifiers);
            QTest::keyRelease(pWindow, Qt::Key_Alt, modifiers);
        } else {
            QTest::keyClick(pWindow, static_cast<Qt::Key>(nKey), modifiers);
        }
        QApplication::processEvents();
    }
    QLineEdit* QueryEdit() const { return Combo(IDC_QUERY)->lineEdit(); }
    // Selects the first occurrence of a text in the transcript pane.
    void SelectInTranscript(const QString& strText) {
        CWendrelView* pView = m_pFrame->GetTranscriptView();
        pView->moveCursor(QTextCursor::Start);
        ASSERT_TRUE(pView->find(strText));
    }
};

TEST_F(KeysTest, EditingKeysActOnTheBoxWithTheFocus) {
    struct Case {
        const char* pszName;
        int nKey;
        Qt::KeyboardModifiers modifiers;
        int nSelStart, nSelLength; // a selection in "alice"; -1: the caret at 2
        const char* pszText;       // the box afterwards
        const char* pszClipboard;  // the clipboard afterwards
    };
    const Qt::KeyboardModifiers CTRL = Qt::ControlModifier, SHIFT = Qt::ShiftModifier,
                                NONE = Qt::NoModifier;
    const Case cases[] = {
        {"Del at a bare caret", Qt::Key_Delete, NONE, -1, 0, "alce", "clip"},
        {"Del on a selection", Qt::Key_Delete, NONE, 1, 3, "ae", "clip"},
        {"keypad Del", Qt::Key_Delete, Qt::KeypadModifier, 1, 3, "ae", "clip"},
        {"Ctrl+V", Qt::Key_V, CTRL, -1, 0, "alclipice", "clip"},
        {"Shift+Insert", Qt::Key_Insert, SHIFT, 0, 5, "clip", "clip"},
        {"Ctrl+X", Qt::Key_X, CTRL, 1, 3, "ae", "lic"},
        {"Shift+Del", Qt::Key_Delete, SHIFT, 1, 3, "ae", "lic"},
        {"Ctrl+C on the box's selection", Qt::Key_C, CTRL, 1, 3, "alice", "lic"},
        {"Ctrl+Insert on the box's selection", Qt::Key_Insert, CTRL, 1, 3, "alice", "lic"},
        // Without a selection of the box, Copy copies the transcript's.
        {"Ctrl+C at a bare caret", Qt::Key_C, CTRL, -1, 0, "alice", "Quick Tips"},
    };
    for (bool bFloating : {false, true}) {
        SCOPED_TRACE(bFloating ? "floating input bar" : "docked input bar");
        if (bFloating) {
            DragOut(m_pFrame->QueryInputBar());
            ASSERT_TRUE(m_pFrame->QueryInputBar()->isFloating());
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.pszName);
            SelectInTranscript(QStringLiteral("Quick Tips"));
            QApplication::clipboard()->setText(QStringLiteral("clip"));
            QLineEdit* pOther = Combo(IDC_FINGER_SERVER)->lineEdit();
            pOther->setText(QStringLiteral("host.example"));
            pOther->selectAll();
            QLineEdit* pEdit = QueryEdit();
            pEdit->setText(QStringLiteral("alice"));
            Focus(pEdit);
            if (c.nSelStart < 0)
                pEdit->setCursorPosition(2);
            else
                pEdit->setSelection(c.nSelStart, c.nSelLength);
            Press(c.nKey, c.modifiers);
            EXPECT_EQ(pEdit->text(), QString::fromLatin1(c.pszText));
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.pszClipboard));
            // Only the box with the focus is edited.
            EXPECT_EQ(pOther->text(), QStringLiteral("host.example"));
            EXPECT_EQ(m_pFrame->TranscriptText(), QByteArray(STARTUP_TEXT));
        }
    }
}

TEST_F(KeysTest, SelectAllAndUndoInABoxReplaceItsOldText) {
    // A new query typed over the old one, with Ctrl+A first, holds only the new text.
    QLineEdit* pEdit = QueryEdit();
    pEdit->setText(QStringLiteral("name=example.com"));
    Focus(pEdit);
    pEdit->setCursorPosition(0);
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_S);
    EXPECT_EQ(pEdit->text(), QStringLiteral("s"));
    const struct {
        int nKey;
        Qt::KeyboardModifiers modifiers;
    } undoKeys[] = {{Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::AltModifier}};
    for (const auto& key : undoKeys) {
        SCOPED_TRACE(key.nKey);
        pEdit->setText(QStringLiteral("alice"));
        pEdit->setCursorPosition(5);
        Press(Qt::Key_S);
        ASSERT_EQ(pEdit->text(), QStringLiteral("alices"));
        Press(key.nKey, key.modifiers);
        EXPECT_EQ(pEdit->text(), QStringLiteral("alice"));
    }
    // The transcript's selection is not touched by the box's Select All.
    EXPECT_FALSE(m_pFrame->GetTranscriptView()->textCursor().hasSelection());
}

TEST_F(KeysTest, EditMenuCommandsActOnTheBoxWithTheFocusAndOnAllBoxesOtherwise) {
    QLineEdit* pEdit = QueryEdit();
    pEdit->setText(QStringLiteral("alice"));
    Focus(pEdit);
    pEdit->setCursorPosition(0);
    m_pFrame->Action(ID_EDIT_SELECT_ALL)->trigger();
    EXPECT_EQ(pEdit->selectedText(), QStringLiteral("alice"));
    EXPECT_FALSE(m_pFrame->GetTranscriptView()->textCursor().hasSelection());
    m_pFrame->Action(ID_EDIT_COPY)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alice"));
    pEdit->setCursorPosition(1);
    m_pFrame->Action(ID_DELETE)->trigger();
    EXPECT_EQ(pEdit->text(), QStringLiteral("aice"));

    // With the focus in the transcript, Delete takes the selected text of every box, and
    // Select All selects the whole transcript.
    Focus(m_pFrame->GetTranscriptView());
    pEdit->selectAll();
    Combo(IDC_WHOIS_SERVER)->lineEdit()->setText(QStringLiteral("whois.example"));
    Combo(IDC_WHOIS_SERVER)->lineEdit()->setSelection(0, 6);
    m_pFrame->Action(ID_DELETE)->trigger();
    EXPECT_EQ(pEdit->text(), QString());
    EXPECT_EQ(Combo(IDC_WHOIS_SERVER)->lineEdit()->text(), QStringLiteral("example"));
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_pFrame->GetTranscriptView()->textCursor().selectedText().size(),
              m_pFrame->GetTranscriptView()->toPlainText().size());
}

TEST_F(KeysTest, EditMenuChosenByKeyOrMouseActsOnTheBoxThatHadTheFocus) {
    QMenuBar* pBar = m_pFrame->menuBar();
    QAction* pEditMenu = pBar->actions().at(1);
    ASSERT_EQ(pEditMenu->text(), QStringLiteral("&Edit"));
    QMenu* pEdit = pEditMenu->menu();
    // Chooses an item of the Edit menu as a user does: with Alt+E and the item's letter, or with
    // two clicks.
    const auto choose = [&](bool bMouse, unsigned nID, int nLetter) {
        if (bMouse) {
            QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pEditMenu).center());
            ASSERT_TRUE(WaitFor([pEdit] { return QApplication::activePopupWidget() == pEdit; }));
            // The pointer travels over the menu to the item, as a hand does: a menu opened with
            // the mouse takes no click from a pointer that has not moved since (Qt 6.8).
            const QPoint ptItem = pEdit->actionGeometry(m_pFrame->Action(nID)).center();
            for (int i = 8; i >= 0; --i)
                QTest::mouseMove(pEdit, ptItem + QPoint(i, 0));
            QTest::mouseClick(pEdit, Qt::LeftButton, {}, ptItem);
        } else {
            WindowKey(Qt::Key_E, Qt::AltModifier);
            ASSERT_EQ(QApplication::activePopupWidget(), pEdit);
            WindowKey(nLetter);
        }
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    };
    for (bool bMouse : {false, true}) {
        SCOPED_TRACE(bMouse ? "mouse" : "keys");
        SelectInTranscript(QStringLiteral("Quick Tips"));
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        QueryEdit()->setText(QStringLiteral("alice"));
        Focus(QueryEdit());
        QueryEdit()->setCursorPosition(2);
        choose(bMouse, ID_EDIT_SELECT_ALL, Qt::Key_S);
        EXPECT_EQ(QueryEdit()->selectedText(), QStringLiteral("alice"));
        choose(bMouse, ID_EDIT_COPY, Qt::Key_C);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alice"));
        // The box keeps the focus and its selection; the transcript's is as it was.
        EXPECT_TRUE(WaitFor([this] { return QueryEdit()->hasFocus(); }));
        EXPECT_EQ(QueryEdit()->selectedText(), QStringLiteral("alice"));
        EXPECT_EQ(m_pFrame->GetTranscriptView()->textCursor().selectedText(),
                  QStringLiteral("Quick Tips"));
    }

    // On a floating input bar the box is in a window of its own: a click on the window's menu
    // makes the window active and moves the focus into it, but the box is still the one being
    // worked in. A click into the transcript then makes the transcript the target again.
    DragOut(m_pFrame->QueryInputBar());
    ASSERT_TRUE(m_pFrame->QueryInputBar()->isFloating());
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    Focus(QueryEdit());
    QueryEdit()->selectAll();
    m_pFrame->activateWindow();
    ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == m_pFrame.get(); }));
    ASSERT_FALSE(QueryEdit()->hasFocus());
    choose(true, ID_EDIT_COPY, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alice"));
    CWendrelView* pView = m_pFrame->GetTranscriptView();
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    SelectInTranscript(QStringLiteral("Quick Tips"));
    choose(true, ID_EDIT_COPY, Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Quick Tips"));
}

TEST_F(KeysTest, TheTranscriptTakesKeyboardSelectionAndMovesButIsNeverEdited) {
    CWendrelView* pView = m_pFrame->GetTranscriptView();
    for (int i = 0; i < 100; ++i)
        m_pFrame->TranscriptText() += QByteArray("line ") + QByteArray::number(i) + "\r\n";
    m_pFrame->Engine().RefreshTranscript();
    pView->CatchUp();
    Focus(pView);
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(pView->textCursor().position(), 0);
    EXPECT_EQ(pView->FirstVisibleLine(), 0);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(pView->textCursor().selectedText(), QStringLiteral("\u2029 Quick Tips:\u2029"));
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(pView->textCursor().position(), pView->document()->characterCount() - 1);
    EXPECT_GT(pView->FirstVisibleLine(), 50);

    struct Key {
        int nKey;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_X, Qt::ControlModifier},    {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Z, Qt::ControlModifier},    {Qt::Key_Backspace, Qt::AltModifier},
        {Qt::Key_F6, Qt::NoModifier},        {Qt::Key_Q, Qt::NoModifier},
        {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier},
    };
    const QByteArray transcript = m_pFrame->TranscriptText();
    const QString strShown = pView->toPlainText();
    QApplication::clipboard()->setText(QStringLiteral("PASTED"));
    QueryEdit()->setText(QStringLiteral("alice"));
    for (const Key& key : keys) {
        SCOPED_TRACE(testing::Message() << "key " << key.nKey << " modifiers " << key.modifiers);
        SelectInTranscript(QStringLiteral("Quick Tips"));
        Press(key.nKey, key.modifiers);
        EXPECT_EQ(m_pFrame->TranscriptText(), transcript);
        EXPECT_EQ(pView->toPlainText(), strShown);
        EXPECT_EQ(QueryEdit()->text(), QStringLiteral("alice"));
    }
}

TEST_F(KeysTest, EnterInABoxRunsItsQueryAndEscCancelsIt) {
    CLoopbackServer::Script script;
    script.acceptOnly = true;
    CLoopbackServer server(script);
    wstest::MapService("finger", server.Port());
    wstest::MapService("csnet-ns", server.Port());
    wstest::MapPort(WHOIS_PORT, server.Port());
    Combo(IDC_QUERY)->setEditText(QStringLiteral("alice"));
    for (int nId : {IDC_FINGER_SERVER, IDC_WHOIS_SERVER, IDC_PH_SERVER})
        Combo(nId)->setEditText(QStringLiteral("127.0.0.1"));
    const auto headers = [this] { return m_pFrame->TranscriptText().count("<*>  Attempting"); };

    // Esc with nothing running does nothing.
    Focus(QueryEdit());
    Press(Qt::Key_Escape);
    EXPECT_EQ(m_pFrame->TranscriptText(), QByteArray(STARTUP_TEXT));

    const struct {
        int nBox;
        int nKey;
        EQueryKind eKind;
        const char* pszCancelLine;
    } cases[] = {
        {IDC_QUERY, Qt::Key_Return, EQueryKind::Finger, "Finger query cancelled."},
        {IDC_FINGER_SERVER, Qt::Key_Enter, EQueryKind::Finger, "Finger query cancelled."},
        {IDC_WHOIS_SERVER, Qt::Key_Return, EQueryKind::Whois, "Whois query cancelled."},
        {IDC_PH_SERVER, Qt::Key_Return, EQueryKind::Ph, "Ph query cancelled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBox);
        const auto nHeaders = headers();
        Focus(Combo(c.nBox));
        Press(c.nKey, c.nKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(c.eKind)));
        EXPECT_EQ(headers(), nHeaders + 1);
        // The socket is taken: Enter in another box runs nothing while this query runs.
        Focus(Combo(c.nBox == IDC_WHOIS_SERVER ? IDC_PH_SERVER : IDC_WHOIS_SERVER));
        Press(Qt::Key_Return);
        EXPECT_EQ(headers(), nHeaders + 1);

        Focus(m_pFrame->GetTranscriptView());
        Press(Qt::Key_Escape);
        EXPECT_FALSE(m_pFrame->Engine().IsAnyQueryBusy());
        EXPECT_TRUE(m_pFrame->TranscriptText().endsWith(QByteArray(c.pszCancelLine) + "\r\n\r\n"));
    }
    // Enter and Esc are not taken from elsewhere in the window.
    Focus(m_pFrame->GetTranscriptView());
    const auto nHeaders = headers();
    Press(Qt::Key_Return);
    EXPECT_EQ(headers(), nHeaders);
}

TEST_F(KeysTest, EscLeavingTheMenuBarIsTheMenuBarsAndCancelsNothing) {
    CLoopbackServer::Script script;
    script.acceptOnly = true;
    CLoopbackServer server(script);
    wstest::MapService("finger", server.Port());
    Combo(IDC_QUERY)->setEditText(QStringLiteral("alice"));
    Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
    const QByteArray cancelled("Finger query cancelled.");

    // Alt+A opens the Action menu, Esc closes it, a second Esc leaves the menu bar; Alt alone
    // enters the menu bar and Esc leaves it. Each Esc is the menu bar's.
    const std::vector<std::vector<std::pair<int, Qt::KeyboardModifiers>>> sequences = {
        {{Qt::Key_A, Qt::AltModifier}, {Qt::Key_Escape, {}}, {Qt::Key_Escape, {}}},
        {{Qt::Key_Alt, Qt::AltModifier}, {Qt::Key_Escape, {}}},
    };
    for (QWidget* pFocus : {static_cast<QWidget*>(QueryEdit()),
                            static_cast<QWidget*>(m_pFrame->GetTranscriptView())}) {
        for (const auto& keys : sequences) {
            SCOPED_TRACE(testing::Message() << pFocus->metaObject()->className() << ", first key "
                                            << keys.front().first);
            // A Finger query runs.
            m_pFrame->OnCommand(ID_CLEAR_WINDOW);
            Focus(QueryEdit());
            WindowKey(Qt::Key_Return);
            ASSERT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
            Focus(pFocus);
            WindowKey(keys.front().first, keys.front().second);
            EXPECT_NE(m_pFrame->menuBar()->activeAction(), nullptr) << "the menu bar is entered";
            for (size_t i = 1; i < keys.size(); ++i)
                WindowKey(keys[i].first, keys[i].second);
            EXPECT_TRUE(WaitFor([pFocus] { return pFocus->hasFocus(); }));
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
            EXPECT_FALSE(m_pFrame->TranscriptText().contains(cancelled));
        }
    }
    // Esc in the window itself cancels.
    Focus(QueryEdit());
    WindowKey(Qt::Key_Escape);
    EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
    EXPECT_TRUE(m_pFrame->TranscriptText().endsWith(cancelled + "\r\n\r\n"));
}

TEST_F(KeysTest, CtrlFFindsAndF3RepeatsTheLastSearchEitherWayWithoutTheDialog) {
    CWendrelView* pView = m_pFrame->GetTranscriptView();
    m_pFrame->TranscriptText() += "one Two\r\ntwo three\r\nTWO\r\n";
    m_pFrame->Engine().RefreshTranscript();
    pView->CatchUp();
    const auto selectionStart = [pView] { return pView->textCursor().selectionStart(); };
    const int nFirst = static_cast<int>(pView->toPlainText().indexOf("Two"));

    // Before any search, F3 and Shift+F3 open Find as Ctrl+F does, from the transcript or a box.
    for (const auto& key :
         {std::make_pair(Qt::Key_F3, Qt::NoModifier), std::make_pair(Qt::Key_F3, Qt::ShiftModifier),
          std::make_pair(Qt::Key_F, Qt::ControlModifier)}) {
        SCOPED_TRACE(testing::Message() << key.first << " " << key.second);
        for (QWidget* pFocus : {static_cast<QWidget*>(pView), static_cast<QWidget*>(QueryEdit())}) {
            if (pView->FindDialog() != nullptr)
                pView->FindDialog()->reject();
            Focus(pFocus);
            WindowKey(key.first, key.second);
            ASSERT_NE(pView->FindDialog(), nullptr);
            EXPECT_TRUE(pView->FindDialog()->isVisible());
        }
    }
    // One search with the dialog: "two", any case, upwards from the end.
    CFindDialog* pDlg = pView->FindDialog();
    pView->moveCursor(QTextCursor::End);
    pDlg->m_pFindWhat->setText(QStringLiteral("two"));
    pDlg->m_pUp->setChecked(true);
    pDlg->m_pFindNext->click();
    const int nLast = static_cast<int>(pView->toPlainText().lastIndexOf("TWO"));
    ASSERT_EQ(selectionStart(), nLast);
    pDlg->reject();
    // Typed into the dialog but not searched for: not the last search.
    pDlg->m_pFindWhat->setText(QStringLiteral("three"));

    // F3 goes on the same way, Shift+F3 the other way, from a box too; the dialog stays closed.
    Focus(pView);
    WindowKey(Qt::Key_F3);
    EXPECT_EQ(selectionStart(), nLast - 10);
    WindowKey(Qt::Key_F3);
    EXPECT_EQ(selectionStart(), nFirst);
    Focus(QueryEdit());
    WindowKey(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selectionStart(), nLast - 10);
    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // Nothing more that way: said so, the selection stays.
    WindowKey(Qt::Key_F3);
    WindowKey(Qt::Key_F3);
    EXPECT_EQ(selectionStart(), nFirst);
    ASSERT_EQ(m_recorder.m_boxes.size(), 1u);
    EXPECT_EQ(m_recorder.m_boxes[0].strText, "Cannot find \"two\"");
    EXPECT_FALSE(pDlg->isVisible());

    // With Match case, F3 finds only what matches the case.
    pDlg->m_pFindWhat->setText(QStringLiteral("TWO"));
    pDlg->m_pMatchCase->setChecked(true);
    pDlg->m_pDown->setChecked(true);
    pView->moveCursor(QTextCursor::Start);
    pDlg->m_pFindNext->click();
    ASSERT_EQ(selectionStart(), nLast);
    pView->moveCursor(QTextCursor::Start);
    Focus(pView);
    WindowKey(Qt::Key_F3);
    EXPECT_EQ(selectionStart(), nLast);
}

TEST_F(KeysTest, CtrlQQuitsAsFileExitDoes) {
    Combo(IDC_WHOIS_SERVER)->setEditText(QStringLiteral("whois.example"));
    Focus(QueryEdit());
    WindowKey(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(m_pFrame->isVisible());
    EXPECT_TRUE(m_recorder.m_boxes.empty());
    // Everything saved, as on every close.
    EXPECT_TRUE(testprofile::Read().contains("[Preferences]")) << testprofile::Read().data();
}

TEST_F(KeysTest, AnOpenMenuKeepsItsKeys) {
    CDialogAnswer answer([](QDialog*) { return static_cast<int>(QDialog::Rejected); });
    QueryEdit()->setText(QStringLiteral("alice"));
    Focus(QueryEdit());
    QueryEdit()->selectAll();
    // Opened from the menu bar, as a click does: keys the menu does not use go on to the bar.
    QMenu* pFile = m_pFrame->menuBar()->actions().first()->menu();
    ASSERT_NE(pFile, nullptr);
    m_pFrame->menuBar()->setActiveAction(pFile->menuAction());
    ASSERT_TRUE(WaitFor([pFile] { return QApplication::activePopupWidget() == pFile; }));
    const struct {
        int nKey;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_S, Qt::ControlModifier}, {Qt::Key_P, Qt::ControlModifier},
                {Qt::Key_F3, Qt::AltModifier},    {Qt::Key_F, Qt::ControlModifier},
                {Qt::Key_F3, Qt::NoModifier},     {Qt::Key_Q, Qt::ControlModifier},
                {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_X, Qt::ControlModifier}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.nKey);
        QTest::keyPress(pFile, static_cast<Qt::Key>(key.nKey), key.modifiers);
    }
    EXPECT_EQ(answer.m_nDialogs, 0);
    EXPECT_EQ(m_pFrame->GetTranscriptView()->FindDialog(), nullptr);
    EXPECT_EQ(QueryEdit()->text(), QStringLiteral("alice"));
    EXPECT_TRUE(m_pFrame->isVisible());
    // The menu still shows each item's key.
    EXPECT_TRUE(
        m_pFrame->Action(ID_FILE_SAVE_AS_TEXT)->text().endsWith(QStringLiteral("\tCtrl+S")));
    pFile->close();
}

TEST_F(KeysTest, KeysInADialogOfTheWindowStayTheDialogs) {
    QDialog dialog(m_pFrame.get());
    auto* pEdit = new QLineEdit(QStringLiteral("abc"), &dialog);
    dialog.show();
    Focus(pEdit);
    pEdit->setCursorPosition(1);
    Press(Qt::Key_Delete);
    EXPECT_EQ(pEdit->text(), QStringLiteral("ac"));

    SelectInTranscript(QStringLiteral("Quick Tips"));
    pEdit->selectAll();
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ac"));
}

} // namespace
