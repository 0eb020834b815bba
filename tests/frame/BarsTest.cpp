// SPDX-License-Identifier: MIT
// The four bars of the main window: their entries, prompts and tooltips, the default layout,
// docking next to another bar, Restore Toolbars and the Options menu's toggles.

#include "BarLayout.h"
#include "frame/MainMenu.h"
#include "frame/StatusBar.h"
#include "frame/ToolBar.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Drives a real main frame and reads back what a user would see. Commands go in through OnCommand,
// triggered actions, button clicks or synthetic mouse events, and results come out of the status
// bar's pane texts, the actions' states, the transcript and the bars' positions. Rows turns those
// positions into lists of bar ids, so a layout compares as a value, and DragOut makes a bar float.
// Tests that drag bars or check real visibility call ShowFrame first. The pure layout tests do
// without it, because Rows activates the layout itself and asks isHidden, not isVisible.
class BarsTest : public FrameTest {};

// One expected toolbar entry. A null pszTip marks a gap, for which only the separator's id, style
// and action are checked.
struct Entry {
    unsigned nID;
    const char* pszTip; // nullptr for a gap
};

// Runs both button bars through one loop, comparing each entry with a table row. The input bar is
// no CToolBar in this table, so its name and caption are checked at the end.
TEST_F(BarsTest, ToolbarsHoldTheirButtonsInOrderWithTipsPromptsAndSizes) {
    // Twenty rows: sixteen buttons in five groups, with four gaps between them. The order matters,
    // as row i is compared with the bar's entry i.
    const Entry actions[] = {
        {ID_FINGER, "Finger"},
        {ID_WHOIS, "Whois Query"},
        {ID_PH, "Ph Query"},
        {ID_SEPARATOR, nullptr},
        {ID_DNS_LOOKUP, "DNS Lookup"},
        {ID_DNS_RECORDS, "DNS Records"},
        {ID_PING, "Ping"},
        {ID_RDAP_LOOKUP, "RDAP Lookup"},
        {ID_SEPARATOR, nullptr},
        {ID_CLEAR_WINDOW, "Clear Window"},
        {ID_REMOVE_ENTRY, "Remove Entry"},
        {ID_PREFERENCES, "Preferences"},
        {ID_SEPARATOR, nullptr},
        {ID_EDIT_FIND, "Find"},
        {ID_FILE_PRINT, "Print"},
        {ID_CHOOSE_FONT, "Change Font"},
        {ID_SEPARATOR, nullptr},
        {ID_WINSOCK_INFO, "WinSock Info"},
        {ID_APP_ABOUT, "About"},
        {ID_CONTEXT_HELP, "Help"},
    };
    const Entry stop[] = {{ID_CANCEL_ACTION, "Cancel Action"}};
    const struct {
        CToolBar* pBar;
        const Entry* pEntries;
        // Must match the length of the array behind pEntries, since the pointer carries no size
        // and the loop reads this many rows.
        int nEntries;
        unsigned nBarID;
        const char* pszCaption;
    } bars[] = {
        {m_pFrame->ToolBar(), actions, 20, ID_ACTIONS_TOOLBAR, "Actions"},
        {m_pFrame->StopBar(), stop, 1, ID_STOP_BAR, "Stop"},
    };
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.pszCaption);
        // The object name is the bar's id in decimal. QMainWindow saves and restores toolbar
        // positions by object name, so a changed name loses a bar's saved place.
        EXPECT_EQ(bar.pBar->objectName(), QString::number(bar.nBarID));
        EXPECT_EQ(bar.pBar->windowTitle(), QString::fromLatin1(bar.pszCaption));
        EXPECT_EQ(bar.pBar->iconSize(), QSize(24, 24));
        // Stops the test on a wrong count, so the loop below never asks the bar for an entry it
        // lacks.
        ASSERT_EQ(bar.pBar->GetCount(), bar.nEntries);
        // Advances on buttons only, so gaps take no image: DNS Lookup is entry 4 but expects image
        // 3. It starts at 0 again for each bar, so Cancel Action expects image 0.
        int iNextImage = 0;
        for (int i = 0; i < bar.nEntries; ++i) {
            SCOPED_TRACE(i);
            const Entry& expected = bar.pEntries[i];
            unsigned nID = 0, nStyle = 0;
            // Image numbers start at 0, so -1 makes a call that leaves the value unset fail the
            // check.
            int iImage = -1;
            bar.pBar->GetButtonInfo(i, &nID, &nStyle, &iImage);
            EXPECT_EQ(nID, expected.nID);
            QAction* pAction = bar.pBar->EntryAction(i);
            if (expected.pszTip == nullptr) {
                EXPECT_EQ(nStyle, TBBS_SEPARATOR);
                EXPECT_TRUE(pAction->isSeparator());
                // Leaves before iNextImage is raised and before the tip, prompt and icon checks,
                // none of which apply to a gap.
                continue;
            }
            // The buttons take the bitmap's images in order.
            EXPECT_EQ(iImage, iNextImage++);
            EXPECT_EQ(pAction->toolTip(), QString::fromLatin1(expected.pszTip));
            const char* pszPrompt = CommandPrompt(expected.nID);
            // Needed before the comparison: fromLatin1 of a null pointer gives a null string,
            // which equals an empty status tip, so a command without any prompt would pass.
            ASSERT_NE(pszPrompt, nullptr);
            EXPECT_EQ(pAction->statusTip(), QString::fromLatin1(pszPrompt));
            EXPECT_FALSE(pAction->icon().isNull());
            // A 24-pixel icon in a 32-pixel button leaves 4 pixels on each side.
            EXPECT_EQ(bar.pBar->widgetForAction(pAction)->size(), QSize(32, 32));
            // The button runs through the same routing as the menu item.
            const std::vector<QAction*> routed = m_pFrame->Actions(expected.nID);
            // Searches by pointer, so another action that merely has the same command id does not
            // count.
            EXPECT_NE(std::find(routed.begin(), routed.end(), pAction), routed.end());
        }
    }
    // The loop compares tips with CommandPrompt's own answer, so this literal also pins the
    // wording of one prompt.
    EXPECT_EQ(m_pFrame->StopBar()->EntryAction(0)->statusTip(),
              QStringLiteral("Cancel a pending request or action"));
    EXPECT_EQ(m_pFrame->QueryInputBar()->objectName(), QStringLiteral("59400"));
    EXPECT_EQ(m_pFrame->QueryInputBar()->windowTitle(), QStringLiteral("Query Input"));
}

// Pane 0 carries the changing text, and the other three are the key indicators. Each hover must
// replace the idle text and each leave must bring it back.
TEST_F(BarsTest, StatusBarHasItsPanesAndShowsPromptsAndTheIdleText) {
    ShowFrame();
    CStatusBar* pStatus = m_pFrame->StatusBar();
    ASSERT_EQ(pStatus->PaneCount(), 4);
    const unsigned anPanes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                ID_INDICATOR_SCRL};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pStatus->PaneID(i), anPanes[i]);
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("For Help, press F1"));

    // sendEvent delivers the event before it returns, so the pane can be read on the next line
    // without waiting and without moving the real pointer.
    auto hover = [](QWidget* pWidget) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), pWidget->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(pWidget, &enter);
    };
    auto leave = [](QWidget* pWidget) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(pWidget, &event);
    };
    // Enter and leave events go to widgets, so the test needs the button that the toolbar made for
    // the action. Entry 0 is Finger.
    QWidget* pFingerButton =
        m_pFrame->ToolBar()->widgetForAction(m_pFrame->ToolBar()->EntryAction(0));
    hover(pFingerButton);
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("Perform a Finger query"));
    leave(pFingerButton);
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("For Help, press F1"));
    hover(Combo(IDC_WHOIS_SERVER));
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("Internet Address of Whois Server"));
    leave(Combo(IDC_WHOIS_SERVER));

    // A floating bar is a window of its own; its prompts still reach the status bar.
    DragOut(m_pFrame->StopBar());
    // Without this stop the checks below could pass on a bar that is still docked and prove
    // nothing about floating ones.
    ASSERT_TRUE(m_pFrame->StopBar()->isFloating());
    QWidget* pStopButton =
        m_pFrame->StopBar()->widgetForAction(m_pFrame->StopBar()->EntryAction(0));
    hover(pStopButton);
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("Cancel a pending request or action"));
    leave(pStopButton);
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("For Help, press F1"));
}

// Holds two queries open at once so that the pane's text stays still while it is checked, then
// ends them in two ways: the Finger query by Cancel Action, the lookup by its answer.
TEST_F(BarsTest, StatusBarSaysWhichQueriesRunUntilTheyEnd) {
    CLoopbackServer::Script script;
    // With no reply from the server, the Finger query stays busy until it is cancelled below.
    script.acceptOnly = true;
    CLoopbackServer server(script);
    wstest::MapService("finger", server.Port());
    wstest::MapAddress("192.0.2.7", "seven.test");
    // Must be set before the lookup starts, or the lookup could end before its text is read.
    wstest::HoldLookups(true);
    ShowFrame();
    CStatusBar* pStatus = m_pFrame->StatusBar();

    Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
    m_pFrame->OnCommand(ID_FINGER);
    ASSERT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("Finger query to 127.0.0.1..."));
    // A second query joins; the first keeps the host it started with.
    Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("192.0.2.7"));
    Combo(IDC_FINGER_SERVER)->setFocus();
    m_pFrame->OnCommand(ID_DNS_LOOKUP);
    ASSERT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)));
    EXPECT_EQ(pStatus->PaneText(0),
              QStringLiteral("Finger query to 127.0.0.1...; DNS lookup of 192.0.2.7..."));

    // A prompt shows over it while the mouse is on a control, and it comes back after.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(Combo(IDC_QUERY), &enter);
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("Text on which to perform query"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Combo(IDC_QUERY), &leave);
    EXPECT_EQ(pStatus->PaneText(0),
              QStringLiteral("Finger query to 127.0.0.1...; DNS lookup of 192.0.2.7..."));

    // Cancel Action ends the Finger query and leaves the lookup running, so only the first part of
    // the text goes.
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("DNS lookup of 192.0.2.7..."));
    // The lookup ends by itself once answered.
    wstest::HoldLookups(false);
    // The answer reaches the engine through the event loop, so the test has to wait here, unlike
    // after Cancel Action, whose effect is read at once.
    EXPECT_TRUE(
        WaitFor([this] { return !m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::DnsLookup)); }));
    EXPECT_EQ(pStatus->PaneText(0), QStringLiteral("For Help, press F1"));
}

// Starts a query from its toolbar button, checks what that disables, stops it from the stop bar,
// and then clears the transcript, with no menu involved.
TEST_F(BarsTest, ButtonsRunTheirCommandsAndFollowTheEnabling) {
    CLoopbackServer::Script script;
    script.acceptOnly = true;
    CLoopbackServer server(script);
    wstest::MapService("finger", server.Port());
    Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
    // Finds an entry by the command id in its action's data, so the test does not depend on
    // positions. Null means that the bar has no such entry.
    auto button = [](CToolBar* pBar, unsigned nID) {
        for (int i = 0; i < pBar->GetCount(); ++i) {
            if (pBar->EntryAction(i)->data().toUInt() == nID)
                return pBar->EntryAction(i);
        }
        return static_cast<QAction*>(nullptr);
    };

    button(m_pFrame->ToolBar(), ID_FINGER)->trigger();
    ASSERT_TRUE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
    // A running Finger query also blocks Whois, as both need the engine's socket. A DNS lookup
    // does not, so its button stays enabled.
    EXPECT_FALSE(Enabled(button(m_pFrame->ToolBar(), ID_FINGER)));
    EXPECT_FALSE(Enabled(button(m_pFrame->ToolBar(), ID_WHOIS)));
    EXPECT_TRUE(Enabled(button(m_pFrame->ToolBar(), ID_DNS_LOOKUP)));
    EXPECT_TRUE(Enabled(button(m_pFrame->StopBar(), ID_CANCEL_ACTION)));

    auto* pStop = qobject_cast<QToolButton*>(
        m_pFrame->StopBar()->widgetForAction(button(m_pFrame->StopBar(), ID_CANCEL_ACTION)));
    ASSERT_NE(pStop, nullptr);
    // Clicks the widget itself, not its action. A disabled button ignores click(), so this also
    // shows that the button was usable.
    pStop->click();
    EXPECT_FALSE(m_pFrame->Engine().IsBusy(QueryTypeOf(EQueryKind::Finger)));
    EXPECT_TRUE(m_pFrame->TranscriptText().endsWith("<*>  Finger query cancelled.\r\n\r\n"));
    EXPECT_TRUE(Enabled(button(m_pFrame->ToolBar(), ID_FINGER)));

    button(m_pFrame->ToolBar(), ID_CLEAR_WINDOW)->trigger();
    EXPECT_TRUE(m_pFrame->TranscriptText().isEmpty());
}

// The state before any command: each inner list is one row from left to right, and the rows run
// from top to bottom.
TEST_F(BarsTest, DefaultLayoutIsActionsThenStopInOneRowAndTheInputBarBelow) {
    EXPECT_EQ(Rows(*m_pFrame, Qt::TopToolBarArea),
              (BarRows{{ID_ACTIONS_TOOLBAR, ID_STOP_BAR}, {ID_INPUT_BAR}}));
    EXPECT_TRUE(Rows(*m_pFrame, Qt::BottomToolBarArea).empty());
    // Directly after it, in its row.
    EXPECT_EQ(m_pFrame->StopBar()->y(), m_pFrame->ToolBar()->y());
    EXPECT_GT(m_pFrame->QueryInputBar()->y(), m_pFrame->ToolBar()->y());
    EXPECT_FALSE(m_pFrame->StatusBar()->isHidden());
    EXPECT_TRUE(m_pFrame->InputBar()->Radio(IDC_PH_NAME)->isChecked());
}

// Each case arranges the three bars, docks the stop bar next to the actions bar and compares the
// rows of the actions bar's side. The stop bar always starts on a different side, so the call has
// to move it across.
TEST_F(BarsTest, DockBarNextToPutsTheBarDirectlyAfterTheLeftBarInItsRow) {
    // The lambdas below capture these pointers by reference. They must therefore stay variables
    // that the loop can set again for each new frame; captured by value they would point at the
    // bars of the first one.
    CToolBar* pActions = m_pFrame->ToolBar();
    CToolBar* pStop = m_pFrame->StopBar();
    CControlBar* pInput = m_pFrame->QueryInputBar();
    const struct {
        const char* pszName;
        std::function<void()> arrange; // the layout before, with pStop somewhere
        // The side whose rows are compared after docking, which is where the actions bar was put.
        Qt::ToolBarArea eSide;
        BarRows rows;
    } cases[] = {
        {"left bar's row is the last",
         [&] {
             // addToolBar moves a bar the window already has to the end of the given side. This
             // leaves the input bar alone in the first row and the actions bar alone in the last.
             m_pFrame->addToolBar(Qt::TopToolBarArea, pInput);
             m_pFrame->addToolBarBreak(Qt::TopToolBarArea);
             m_pFrame->addToolBar(Qt::TopToolBarArea, pActions);
             m_pFrame->addToolBar(Qt::BottomToolBarArea, pStop);
         },
         Qt::TopToolBarArea,
         {{ID_INPUT_BAR}, {ID_ACTIONS_TOOLBAR, ID_STOP_BAR}}},
        {"a bar follows in the row",
         [&] {
             // Gives one row of actions bar and input bar, so the stop bar has to go in between
             // them and not at the row's end.
             m_pFrame->addToolBarBreak(Qt::TopToolBarArea);
             m_pFrame->addToolBar(Qt::TopToolBarArea, pActions);
             m_pFrame->addToolBar(Qt::TopToolBarArea, pInput);
             m_pFrame->addToolBar(Qt::BottomToolBarArea, pStop);
         },
         Qt::TopToolBarArea,
         {{ID_ACTIONS_TOOLBAR, ID_STOP_BAR, ID_INPUT_BAR}}},
        {"a row follows",
         [&] {
             // Gives the actions bar and the input bar a row each. Docking must keep the break
             // between them, or the input bar would move up into the first row.
             m_pFrame->addToolBar(Qt::BottomToolBarArea, pStop);
             m_pFrame->addToolBar(Qt::TopToolBarArea, pActions);
             m_pFrame->addToolBarBreak(Qt::TopToolBarArea);
             m_pFrame->addToolBar(Qt::TopToolBarArea, pInput);
         },
         Qt::TopToolBarArea,
         {{ID_ACTIONS_TOOLBAR, ID_STOP_BAR}, {ID_INPUT_BAR}}},
        {"left side",
         [&] {
             // On the left side a row is a column: Rows groups those bars by x and sorts them by
             // y, so the stop bar must end up below the actions bar.
             m_pFrame->addToolBar(Qt::LeftToolBarArea, pActions);
             m_pFrame->addToolBar(Qt::TopToolBarArea, pStop);
         },
         Qt::LeftToolBarArea,
         {{ID_ACTIONS_TOOLBAR, ID_STOP_BAR}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each case starts from a fresh default layout, since the bars' order and breaks left by
        // one case would change the next. The bars belong to the frame, so their pointers are
        // fetched again before arrange uses them.
        Restart();
        pActions = m_pFrame->ToolBar();
        pStop = m_pFrame->StopBar();
        pInput = m_pFrame->QueryInputBar();
        c.arrange();
        m_pFrame->DockBarNextTo(pStop, pActions);
        EXPECT_EQ(Rows(*m_pFrame, c.eSide), c.rows);
        EXPECT_FALSE(pStop->isFloating());
    }
}

// Checks that the main window's layout still reacts to size changes once a bar has been dragged
// out and dropped.
TEST_F(BarsTest, AfterABarIsDroppedFloatingTheWindowStillLaysItselfOut) {
    ShowFrame();
    DragOut(m_pFrame->StopBar());
    ASSERT_TRUE(m_pFrame->StopBar()->isFloating());
    // A wider window: the input bar's row and the transcript follow its width.
    m_pFrame->resize(m_pFrame->width() + 80, m_pFrame->height() + 40);
    QWidget* pTranscript = m_pFrame->GetTranscriptView();
    // The new sizes may arrive with later events, so the widths are polled. The input bar is alone
    // in its row and must span the whole window, as must the transcript.
    EXPECT_TRUE(WaitFor([&] {
        return m_pFrame->QueryInputBar()->width() == m_pFrame->width() &&
               pTranscript->width() == m_pFrame->width();
    })) << "input bar "
        << m_pFrame->QueryInputBar()->width() << ", transcript " << pTranscript->width()
        << ", window " << m_pFrame->width();
    // And the status bar hidden from the menu gives its room back.
    const int nHeight = pTranscript->height();
    m_pFrame->OnCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(WaitFor([&] { return pTranscript->height() > nHeight; }));
}

// Puts each bar into a different state first: actions floating, input bar at the bottom, stop bar
// hidden, status bar hidden. One command must then mend the first three.
TEST_F(BarsTest, RestoreToolbarsShowsAndRedocksTheBarsAndLeavesTheStatusBar) {
    ShowFrame();
    DragOut(m_pFrame->ToolBar());
    ASSERT_TRUE(m_pFrame->ToolBar()->isFloating());
    m_pFrame->addToolBar(Qt::BottomToolBarArea, m_pFrame->QueryInputBar());
    m_pFrame->OnCommand(ID_TOGGLE_CANCEL_BUTTON);
    m_pFrame->OnCommand(ID_VIEW_STATUS_BAR);
    ASSERT_TRUE(m_pFrame->StopBar()->isHidden());

    m_pFrame->OnCommand(ID_RESTORE_TOOLBARS);
    EXPECT_FALSE(m_pFrame->ToolBar()->isFloating());
    EXPECT_FALSE(m_pFrame->StopBar()->isHidden());
    EXPECT_TRUE(m_pFrame->ToolBar()->isVisible());
    EXPECT_EQ(Rows(*m_pFrame, Qt::TopToolBarArea),
              (BarRows{{ID_ACTIONS_TOOLBAR, ID_STOP_BAR}, {ID_INPUT_BAR}}));
    EXPECT_TRUE(Rows(*m_pFrame, Qt::BottomToolBarArea).empty());
    // The status bar was hidden by the user and is no toolbar, so it stays hidden and its menu
    // item unchecked.
    EXPECT_TRUE(m_pFrame->StatusBar()->isHidden());
    EXPECT_TRUE(Checked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(Checked(ID_TOGGLE_CANCEL_BUTTON));
    EXPECT_FALSE(Checked(ID_VIEW_STATUS_BAR));
}

// Needs the shown frame, because isVisible is false for every child of a hidden window.
TEST_F(BarsTest, TogglesHideAndShowTheirBarsWithCheckMarks) {
    ShowFrame();
    const struct {
        unsigned nID;
        QWidget* pBar;
    } toggles[] = {
        {ID_VIEW_TOOLBAR, m_pFrame->ToolBar()},
        {ID_TOGGLE_INPUT_BAR, m_pFrame->QueryInputBar()},
        {ID_TOGGLE_CANCEL_BUTTON, m_pFrame->StopBar()},
        {ID_VIEW_STATUS_BAR, m_pFrame->StatusBar()},
    };
    // Each round hides a bar through OnCommand and shows it again through the menu action, which
    // covers both routes. The showing also matters for the next round, which expects all the other
    // bars to be visible.
    for (const auto& toggle : toggles) {
        SCOPED_TRACE(toggle.nID);
        EXPECT_TRUE(Checked(toggle.nID));
        m_pFrame->OnCommand(toggle.nID);
        EXPECT_FALSE(toggle.pBar->isVisible());
        EXPECT_FALSE(Checked(toggle.nID));
        // The others keep their state.
        for (const auto& other : toggles) {
            if (other.nID != toggle.nID) {
                EXPECT_TRUE(other.pBar->isVisible());
            }
        }
        m_pFrame->Action(toggle.nID)->trigger();
        EXPECT_TRUE(toggle.pBar->isVisible());
        EXPECT_TRUE(Checked(toggle.nID));
    }
    // A floating bar toggles as well.
    DragOut(m_pFrame->QueryInputBar());
    ASSERT_TRUE(m_pFrame->QueryInputBar()->isFloating());
    m_pFrame->OnCommand(ID_TOGGLE_INPUT_BAR);
    EXPECT_FALSE(m_pFrame->QueryInputBar()->isVisible());
    EXPECT_FALSE(Checked(ID_TOGGLE_INPUT_BAR));
    m_pFrame->OnCommand(ID_TOGGLE_INPUT_BAR);
    EXPECT_TRUE(m_pFrame->QueryInputBar()->isVisible());
    // Hiding must not dock the bar: it comes back as the floating window it was.
    EXPECT_TRUE(m_pFrame->QueryInputBar()->isFloating());
}

// Compares the allowed sides of the three toolbars, then follows the input bar from docked to
// floating and back.
TEST_F(BarsTest, QueryInputBarDocksTopOrBottomOnlyAndMayFloat) {
    CControlBar* pInput = m_pFrame->QueryInputBar();
    EXPECT_TRUE(pInput->isAreaAllowed(Qt::TopToolBarArea));
    EXPECT_TRUE(pInput->isAreaAllowed(Qt::BottomToolBarArea));
    EXPECT_FALSE(pInput->isAreaAllowed(Qt::LeftToolBarArea));
    EXPECT_FALSE(pInput->isAreaAllowed(Qt::RightToolBarArea));
    EXPECT_TRUE(pInput->isFloatable());
    for (QToolBar* pBar : {static_cast<QToolBar*>(m_pFrame->ToolBar()),
                           static_cast<QToolBar*>(m_pFrame->StopBar())}) {
        EXPECT_EQ(pBar->allowedAreas(), Qt::AllToolBarAreas);
        EXPECT_TRUE(pBar->isFloatable());
    }

    ShowFrame();
    DragOut(pInput);
    ASSERT_TRUE(pInput->isFloating());
    // Floating, the bar is a framed window with its caption, and keeps its controls.
    EXPECT_TRUE(WaitFor([pInput] { return pInput->HasCaption(); }));
    EXPECT_TRUE(pInput->isVisible());
    EXPECT_TRUE(pInput->isAncestorOf(Combo(IDC_QUERY)));
    EXPECT_EQ(pInput->windowTitle(), QStringLiteral("Query Input"));
    // Docked again, it is a plain part of the window.
    m_pFrame->OnCommand(ID_RESTORE_TOOLBARS);
    EXPECT_FALSE(pInput->isWindow());
    EXPECT_FALSE(pInput->HasCaption());
    EXPECT_TRUE(pInput->isVisible());
}

} // namespace
