// SPDX-License-Identifier: MIT
// What a screen reader is told of the window and its dialogs, read through Qt's accessibility
// interfaces as the desktop's accessibility bridge reads them.

#include "frame/KeyboardIndicators.h"
#include "frame/StatusBar.h"
#include "support/DialogAnswer.h"
#include "support/FrameFixture.h"
#include "view/FindDialog.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Reads names, roles, values and relations through QAccessible from the live widgets of a frame,
// and compares them with the text the user sees. The tests ask either for one object's name or for
// a walk of a whole window's accessible tree that gathers controls without one. That walk passes
// over whatever is invisible, so a window has to be on show before it is searched; a hidden one
// would give an empty list and pass unexamined.
class AccessibilityTest : public FrameTest {
protected:
    void SetUp() override {
        // Accessibility goes on before the base fixture's set-up and off only after its tear-down,
        // so the fixture's work at both ends runs with it active.
        QAccessible::setActive(true);
        FrameTest::SetUp();
    }
    void TearDown() override {
        FrameTest::TearDown();
        QAccessible::setActive(false);
    }

    static QAccessibleInterface* Interface(QObject* pObject) {
        return QAccessible::queryAccessibleInterface(pObject);
    }
    static QString Name(QObject* pObject) {
        QAccessibleInterface* pIface = Interface(pObject);
        // The marker keeps an object that has no accessible interface apart from one whose name is
        // empty.
        return pIface != nullptr ? pIface->text(QAccessible::Name) : QStringLiteral("<none>");
    }

    // The controls a user reaches in the tree below pIface that a screen reader would announce
    // without a name, each as "role class".
    static void CollectNameless(QAccessibleInterface* pIface, QStringList* pastrNameless) {
        // An invisible node ends the walk for its whole subtree.
        if (pIface == nullptr || pIface->state().invisible)
            return;
        static const QAccessible::Role CONTROLS[] = {
            QAccessible::PushButton,  QAccessible::Button,      QAccessible::CheckBox,
            QAccessible::RadioButton, QAccessible::ComboBox,    QAccessible::EditableText,
            QAccessible::SpinBox,     QAccessible::List,        QAccessible::Slider,
            QAccessible::ToolBar,     QAccessible::PageTabList, QAccessible::ButtonMenu};
        const QAccessible::Role eRole = pIface->role();
        const bool bControl =
            std::find(std::begin(CONTROLS), std::end(CONTROLS), eRole) != std::end(CONTROLS);
        // A name of nothing but spaces counts as missing.
        if (bControl && pIface->text(QAccessible::Name).trimmed().isEmpty())
            pastrNameless->append(
                QStringLiteral("%1 %2")
                    .arg(int(eRole))
                    .arg(QString::fromLatin1(pIface->object()->metaObject()->className())));
        // A control's children are visited even when the control itself has a name, so the line
        // edit inside a named combo box is still checked.
        for (int i = 0; i < pIface->childCount(); ++i)
            CollectNameless(pIface->child(i), pastrNameless);
    }
    static QStringList Nameless(QWidget* pWindow) {
        QStringList astr;
        CollectNameless(Interface(pWindow), &astr);
        return astr;
    }
};

TEST_F(AccessibilityTest, InputBoxesAreNamedByTheirLabelsAndLinkedToThem) {
    ShowFrame();
    // One box with text and one emptied, so the comparison of values below meets both cases.
    Type(IDC_QUERY, QStringLiteral("example.com"));
    Type(IDC_FINGER_SERVER, QString());
    const struct {
        int nId;
        const char* pszName;
    } aBoxes[] = {
        {IDC_QUERY, "Query"},
        {IDC_FINGER_SERVER, "Finger Server"},
        {IDC_WHOIS_SERVER, "Whois Server"},
        {IDC_PH_SERVER, "Ph Server"},
    };
    for (const auto& box : aBoxes) {
        SCOPED_TRACE(box.pszName);
        QComboBox* pBox = Combo(box.nId);
        QAccessibleInterface* pIface = Interface(pBox);
        ASSERT_NE(pIface, nullptr);
        EXPECT_EQ(pIface->role(), QAccessible::ComboBox);
        EXPECT_EQ(pIface->text(QAccessible::Name), QLatin1String(box.pszName));
        EXPECT_EQ(pIface->text(QAccessible::Value), pBox->currentText());
        // The line that has the focus when the user types is named so too.
        EXPECT_EQ(Name(pBox->lineEdit()), QLatin1String(box.pszName));
        // The label says whose it is, and the box by whom it is labelled.
        const auto labels = pIface->relations(QAccessible::Label);
        // Fatal on purpose: front() on an empty list would be undefined.
        ASSERT_EQ(labels.size(), 1);
        auto* pLabel = qobject_cast<QLabel*>(labels.front().first->object());
        ASSERT_NE(pLabel, nullptr);
        EXPECT_EQ(pLabel->text().trimmed(), QLatin1String(box.pszName));
        EXPECT_EQ(pLabel->buddy(), pBox);
    }
}

TEST_F(AccessibilityTest, TheTranscriptAndTheLockPanesAreNamed) {
    ShowFrame();
    EXPECT_EQ(Name(m_pFrame->GetTranscriptView()), QStringLiteral("Transcript"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Truncation lets a second call replace the earlier state, and the file is closed when the
    // lambda returns, so the next update reads the finished text. A failed ASSERT in here leaves
    // only the lambda, not the test.
    const auto setLight = [&dir](const char* pszName, const char* pszBrightness) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(pszName)));
        QFile file(dir.path() + QLatin1Char('/') + QString::fromLatin1(pszName) +
                   QStringLiteral("/brightness"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pszBrightness);
    };
    // Caps gets "1" and Num "0", while Scroll gets no folder at all: on, off and unknown in one
    // update.
    setLight("input3::capslock", "1\n");
    setLight("input3::numlock", "0\n");
    CKeyboardIndicators indicators(dir.path());
    CStatusBar* pStatus = m_pFrame->StatusBar();
    pStatus->UpdateIndicators(indicators);
    // Pane 0 is the message pane; a lock no keyboard shows is named by its key alone.
    const QStringList astrExpected = {QStringLiteral("Caps Lock on"),
                                      QStringLiteral("Num Lock off"),
                                      QStringLiteral("Scroll Lock")};
    QStringList astrNames;
    // Each pane's label is found by its object name, which is the pane's ID in decimal.
    for (int i = 1; i <= 3; ++i)
        astrNames.append(Name(pStatus->findChild<QLabel*>(QString::number(pStatus->PaneID(i)))));
    EXPECT_EQ(astrNames, astrExpected);

    // The same indicators object is used again, so the changed name proves that the light is read
    // anew at the update and not kept from construction.
    setLight("input3::capslock", "0\n");
    pStatus->UpdateIndicators(indicators);
    EXPECT_EQ(Name(pStatus->findChild<QLabel*>(QString::number(pStatus->PaneID(1)))),
              QStringLiteral("Caps Lock off"));
}

TEST_F(AccessibilityTest, EveryControlOfTheWindowAndItsDialogsHasAName) {
    ShowFrame();
    EXPECT_EQ(Nameless(m_pFrame.get()), QStringList());

    const struct {
        unsigned nCommand;
        const char* pszDialog;
    } aDialogs[] = {
        {ID_PREFERENCES, "Preferences"},
        {ID_WINSOCK_INFO, "WinSock Info"},
        {ID_APP_ABOUT, "About"},
        {ID_CHOOSE_FONT, "Font"},
        {ID_FILE_PRINT, "Print"},
        {ID_FILE_PRINT_SETUP, "Print Setup"},
        {ID_FILE_PRINT_PREVIEW, "Print Preview"},
    };
    for (const auto& dialog : aDialogs) {
        SCOPED_TRACE(dialog.pszDialog);
        QStringList astrNameless;
        CDialogAnswer answer([&astrNameless](QDialog* pDialog) {
            // Shown here because the walk would otherwise stop at the invisible dialog itself.
            pDialog->show();
            astrNameless = Nameless(pDialog);
            pDialog->hide();
            return int(QDialog::Rejected);
        });
        m_pFrame->OnCommand(dialog.nCommand);
        // Without this count, a command that opened no dialog would leave the list empty and pass.
        EXPECT_EQ(answer.m_nDialogs, 1);
        EXPECT_EQ(astrNameless, QStringList());
    }

    // Find is modeless.
    m_pFrame->OnCommand(ID_EDIT_FIND);
    CFindDialog* pFind = m_pFrame->GetTranscriptView()->FindDialog();
    ASSERT_NE(pFind, nullptr);
    // The walk must wait for the dialog to be visible, or it would find nothing to report.
    ASSERT_TRUE(WaitFor([pFind] { return pFind->isVisible(); }));
    EXPECT_EQ(Nameless(pFind), QStringList());
    pFind->close();
}

} // namespace
