// SPDX-License-Identifier: MIT
// The program's help: a page for every command, links that lead somewhere, and the help
// commands and keys opening the page for where the user is.

#include "ui/Help.h"
#include "frame/HelpTopics.h"
#include "frame/ToolBar.h"
#include "support/FrameFixture.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QWhatsThis>
#include <QtTest/QTest>

namespace {

// Drives the main frame through its commands, actions and key presses, then reads which help page
// came up from the source of the help browser belonging to a given owner widget. The tests that
// need focus, a menu or the tool bar show the frame first, while the first test only walks the
// frame's actions and the page texts. A topic is a page's file name without its ending, and that
// is the form in which pages are compared.
class HelpTest : public FrameTest {
protected:
    // What's-this mode belongs to the whole application, so a test that stopped early could hand
    // it on to the next one. It is ended before the base class takes its own fixture down.
    void TearDown() override {
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
        FrameTest::TearDown();
    }
    // Cuts the five characters of ".html" from the page's file name, so "index.html" gives
    // "index". A missing or hidden browser gives a marker text instead, so the comparison fails
    // with a readable message and no null pointer is followed.
    QString ShownTopic(const QWidget* pOwner) const {
        const QTextBrowser* pBrowser = FindHelpBrowser(pOwner);
        if (pBrowser == nullptr || !pBrowser->window()->isVisible())
            return QStringLiteral("<no help window>");
        return pBrowser->source().fileName().chopped(5);
    }
    static void PressOn(QWidget* pTarget, int nKey, Qt::KeyboardModifiers modifiers) {
        QTest::keyPress(pTarget, static_cast<Qt::Key>(nKey), modifiers);
    }
};

TEST_F(HelpTest, EveryCommandOfTheWindowHasAPageAndEveryLinkLeadsToOne) {
    for (QAction* pAction : m_pFrame->findChildren<QAction*>()) {
        const unsigned nID = pAction->data().toUInt();
        // An action without data reads as 0, which covers separators and other actions that carry
        // no command ID.
        if (nID == 0)
            continue;
        SCOPED_TRACE(nID);
        const QString strTopic = HelpTopicForCommand(nID);
        EXPECT_FALSE(strTopic.isEmpty());
        EXPECT_TRUE(HelpPageExists(strTopic)) << strTopic.toStdString();
        // And a prompt for what's-this mode.
        EXPECT_FALSE(pAction->whatsThis().isEmpty());
    }
    const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    for (const QString& strTopic : HelpTopics()) {
        SCOPED_TRACE(strTopic.toStdString());
        const QString strPage = HelpPageText(strTopic);
        ASSERT_FALSE(strPage.isEmpty());
        EXPECT_TRUE(strPage.contains(QStringLiteral("<h2>")));
        for (auto it = link.globalMatch(strPage); it.hasNext();) {
            const QString strTarget = it.next().captured(1);
            // The ending is asserted first because the next line cuts five characters without
            // looking at them: "using-help.html" becomes "using-help". A link such as
            // "index.html#top" would stop the test here.
            ASSERT_TRUE(strTarget.endsWith(QStringLiteral(".html"))) << strTarget.toStdString();
            EXPECT_TRUE(HelpPageExists(strTarget.chopped(5))) << strTarget.toStdString();
        }
    }
}

TEST_F(HelpTest, HelpCommandsAndF1OpenThePageForWhereTheUserIs) {
    ShowFrame();
    m_pFrame->OnCommand(ID_HELP_INDEX);
    EXPECT_EQ(ShownTopic(m_pFrame.get()), QStringLiteral("index"));
    m_pFrame->OnCommand(ID_HELP_USING);
    EXPECT_EQ(ShownTopic(m_pFrame.get()), QStringLiteral("using-help"));

    const struct {
        QWidget* pFocus;
        const char* pszTopic;
    } contexts[] = {
        {Combo(IDC_PH_SERVER), "input-bar"},
        {m_pFrame->InputBar()->Radio(IDC_PH_EMAIL), "input-bar"},
        {m_pFrame->GetTranscriptView(), "transcript"},
    };
    // The commands above leave "using-help" on show, so the first row passes only if F1 really
    // changes the page.
    for (const auto& context : contexts) {
        SCOPED_TRACE(context.pszTopic);
        Focus(context.pFocus);
        PressOn(context.pFocus, Qt::Key_F1, Qt::NoModifier);
        EXPECT_EQ(ShownTopic(m_pFrame.get()), QString::fromLatin1(context.pszTopic));
    }
}

TEST_F(HelpTest, F1InAnOpenMenuShowsThePageOfTheHighlightedItem) {
    ShowFrame();
    QMenu* pEdit = nullptr;
    for (QAction* pMenu : m_pFrame->menuBar()->actions()) {
        // The text includes the mnemonic's ampersand, so a changed access key in the title would
        // also make this search fail.
        if (pMenu->text() == QStringLiteral("&Edit"))
            pEdit = pMenu->menu();
    }
    ASSERT_NE(pEdit, nullptr);
    pEdit->popup(m_pFrame->mapToGlobal(QPoint(10, 10)));
    // popup() returns at once, unlike exec(), so the test waits for the menu before it sends keys
    // to it.
    ASSERT_TRUE(WaitFor([pEdit] { return pEdit->isVisible(); }));
    pEdit->setActiveAction(m_pFrame->Action(ID_CLEAR_HISTORY));
    PressOn(pEdit, Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(ShownTopic(m_pFrame.get()), QStringLiteral("clear-history"));
    // F1 must also close the menu, not just open the page.
    EXPECT_FALSE(pEdit->isVisible());
}

TEST_F(HelpTest, ShiftF1AndTheHelpButtonEnterWhatsThisModeWithThePrompts) {
    ShowFrame();
    Focus(Combo(IDC_QUERY));
    PressOn(Combo(IDC_QUERY), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // Left by hand so that the second check can only pass if the button enters the mode again.
    QWhatsThis::leaveWhatsThisMode();

    CToolBar* pBar = m_pFrame->ToolBar();
    QAction* pHelpButton = pBar->EntryAction(pBar->GetCount() - 1);
    // The help button is looked up as the last entry. This check stops the test before it triggers
    // some other command if the bar's order changes.
    ASSERT_EQ(pHelpButton->data().toUInt(), ID_CONTEXT_HELP);
    pHelpButton->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();

    // What a click in that mode shows: each control's prompt.
    EXPECT_EQ(pBar->widgetForAction(pBar->EntryAction(0))->whatsThis(),
              QStringLiteral("Perform a Finger query"));
    EXPECT_EQ(Combo(IDC_QUERY)->whatsThis(), QStringLiteral("Text on which to perform query"));
    EXPECT_EQ(m_pFrame->InputBar()->Radio(IDC_PH_COMMAND)->whatsThis(),
              QStringLiteral("Send query text exactly as shown"));
}

TEST_F(HelpTest, HelpOfAModalDialogIsUsableAndGoesWithTheDialog) {
    // Allocated on the heap because the test deletes it itself further down. If an assertion
    // returns earlier, the frame deletes it as its parent.
    auto* pDialog = new QDialog(m_pFrame.get());
    pDialog->setModal(true);
    // show() with the modal flag set blocks the frame's input yet returns at once, where exec()
    // would hold the test in a loop of its own.
    pDialog->show();
    ShowHelp(pDialog, QStringLiteral("preferences"));
    EXPECT_EQ(ShownTopic(pDialog), QStringLiteral("preferences"));
    QTextBrowser* pBrowser = FindHelpBrowser(pDialog);
    ASSERT_NE(pBrowser, nullptr);
    // A window of the dialog's own, which the dialog's modality does not block.
    EXPECT_TRUE(pBrowser->window()->isWindow());
    EXPECT_EQ(pBrowser->window()->parentWidget(), pDialog);
    // Topics are names of pages, nothing else.
    for (const char* pszTopic : {"no-such-topic", "../help/index", ":/help/about", ""}) {
        // An unknown name, two paths and an empty name must each fall back to the index page. The
        // first pass also has to move away from "preferences".
        ShowHelp(pDialog, QString::fromLatin1(pszTopic));
        EXPECT_EQ(ShownTopic(pDialog), QStringLiteral("index")) << pszTopic;
    }
    // QPointer turns null when its object is destroyed, so it can be asked after the delete.
    // pBrowser would dangle by then and must not be used.
    const QPointer<QWidget> pHelpWindow = pBrowser->window();
    delete pDialog;
    EXPECT_TRUE(pHelpWindow.isNull());
    EXPECT_EQ(ShownTopic(m_pFrame.get()), QStringLiteral("<no help window>"));
}

} // namespace
