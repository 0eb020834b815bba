// The accelerator keys, pressed as the window system delivers them: offered to the shortcuts
// first, then to the control with the focus. The frame takes them before an input box does.

#include "WindowFixture.h"

#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCursor>

// Qt's own entry for a key event's shortcut pass, the one its test library uses.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* pObject, ulong nTimestamp, int nKey,
                                               Qt::KeyboardModifiers modifiers,
                                               const QString& strText, bool bAutoRepeat,
                                               ushort nCount);

namespace {

class KeysTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ShowFrame();
    }
    // Gives the keyboard focus to a control, activating its window first.
    static void Focus(QWidget* pWidget) {
        pWidget->window()->activateWindow();
        pWidget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitFor([pWidget] { return pWidget->hasFocus(); }));
    }
    static void Press(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      const QString& strText = QString()) {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        if (qt_sendShortcutOverrideEvent(pFocus, 0, nKey, modifiers, strText, false, 1))
            return;
        QKeyEvent press(QEvent::KeyPress, nKey, modifiers, strText);
        QApplication::sendEvent(pFocus, &press);
        QKeyEvent release(QEvent::KeyRelease, nKey, modifiers, strText);
        QApplication::sendEvent(pFocus, &release);
    }
    QLineEdit* QueryEdit() const { return Combo(IDC_QUERY)->lineEdit(); }
    // Selects the first occurrence of a text in the transcript pane.
    void SelectInTranscript(const QString& strText) {
        CWendrelView* pView = m_pFrame->GetTranscriptView();
        pView->moveCursor(QTextCursor::Start);
        ASSERT_TRUE(pView->find(strText));
    }
};

TEST_F(KeysTest, DelDeletesTheSelectedTextOfTheBoxesAndNothingAtABareCaret) {
    for (bool bFloating : {false, true}) {
        SCOPED_TRACE(bFloating ? "floating input bar" : "docked input bar");
        if (bFloating) {
            DragOut(m_pFrame->QueryInputBar());
            ASSERT_TRUE(m_pFrame->QueryInputBar()->isFloating());
        }
        QLineEdit* pEdit = QueryEdit();
        pEdit->setText(QStringLiteral("alice"));
        Focus(pEdit);
        pEdit->setCursorPosition(2);
        Press(Qt::Key_Delete);
        // The box on its own would have deleted the character after the caret.
        EXPECT_EQ(pEdit->text(), QStringLiteral("alice"));

        pEdit->setSelection(1, 3);
        Press(Qt::Key_Delete);
        EXPECT_EQ(pEdit->text(), QStringLiteral("ae"));

        // The keypad's Del is the same key; the selection of another box goes too.
        Combo(IDC_FINGER_SERVER)->lineEdit()->setText(QStringLiteral("host.example"));
        Combo(IDC_FINGER_SERVER)->lineEdit()->selectAll();
        pEdit->selectAll();
        Press(Qt::Key_Delete, Qt::KeypadModifier);
        EXPECT_EQ(pEdit->text(), QString());
        EXPECT_EQ(Combo(IDC_FINGER_SERVER)->lineEdit()->text(), QString());
    }
}

TEST_F(KeysTest, CopyKeysCopyTheTranscriptSelectionWhileTypingInABox) {
    const struct {
        int nKey;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ControlModifier}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.nKey);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        SelectInTranscript(QStringLiteral("Quick Tips"));
        QueryEdit()->setText(QStringLiteral("alice"));
        Focus(QueryEdit());
        QueryEdit()->selectAll();
        Press(key.nKey, key.modifiers);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Quick Tips"));
        EXPECT_EQ(QueryEdit()->text(), QStringLiteral("alice"));
    }
}

TEST_F(KeysTest, EditingKeysThatReachTheTranscriptChangeNothing) {
    struct Key {
        int nKey;
        Qt::KeyboardModifiers modifiers;
        const char* pszText;
    };
    // Accelerators: taken from a box too.
    const Key accelerators[] = {
        {Qt::Key_V, Qt::ControlModifier, ""}, {Qt::Key_Insert, Qt::ShiftModifier, ""},
        {Qt::Key_X, Qt::ControlModifier, ""}, {Qt::Key_Delete, Qt::ShiftModifier, ""},
        {Qt::Key_Z, Qt::ControlModifier, ""}, {Qt::Key_Backspace, Qt::AltModifier, ""},
        {Qt::Key_A, Qt::ControlModifier, ""}, {Qt::Key_F6, Qt::NoModifier, ""},
        {Qt::Key_F6, Qt::ShiftModifier, ""},
    };
    // Typing: only the read-only transcript refuses it.
    const Key typing[] = {{Qt::Key_Q, Qt::NoModifier, "q"},
                          {Qt::Key_Backspace, Qt::NoModifier, ""},
                          {Qt::Key_Return, Qt::NoModifier, "\r"}};
    CWendrelView* pView = m_pFrame->GetTranscriptView();
    const QByteArray transcript = m_pFrame->TranscriptText();
    const QString strShown = pView->toPlainText();
    QApplication::clipboard()->setText(QStringLiteral("PASTED"));
    auto check = [&](QWidget* pFocus, const Key& key) {
        SCOPED_TRACE(testing::Message() << pFocus->metaObject()->className() << " key " << key.nKey
                                        << " modifiers " << key.modifiers);
        QueryEdit()->setText(QStringLiteral("alice"));
        SelectInTranscript(QStringLiteral("Quick Tips"));
        Focus(pFocus);
        QueryEdit()->selectAll();
        Press(key.nKey, key.modifiers, QString::fromLatin1(key.pszText));
        EXPECT_EQ(m_pFrame->TranscriptText(), transcript);
        EXPECT_EQ(pView->toPlainText(), strShown);
        EXPECT_EQ(QueryEdit()->text(), QStringLiteral("alice"));
    };
    for (const Key& key : accelerators) {
        check(pView, key);
        check(QueryEdit(), key);
    }
    for (const Key& key : typing)
        check(pView, key);

    // Plain typing in a box still types.
    Focus(QueryEdit());
    QueryEdit()->setCursorPosition(5);
    Press(Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    EXPECT_EQ(QueryEdit()->text(), QStringLiteral("alices"));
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
