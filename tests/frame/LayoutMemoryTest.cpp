// SPDX-License-Identifier: MIT
// What the window remembers between runs: the bar layout when RememberToolbar is exactly 1, the
// placement when RememberWindow is not 0; the caption; and the close that saves it all.

#include "BarLayout.h"
#include "frame/MainMenu.h"
#include "frame/StatusBar.h"
#include "frame/ToolBar.h"
#include "settings/WindowPlacement.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"

#include <QPointer>

namespace {

// Each test puts a live frame into a state that differs from the defaults, lets it write the test
// profile, then checks the frame built from that profile. Where a test loops over cases that save
// through the frame, it first removes the profile and restarts, so that nothing stored by the
// previous case leaks in. RearrangeBars and HasDefaultLayout serve as opposites: the first leaves
// the layout that the second must reject. The frame behind m_pFrame is replaced along the way, so
// bars are fetched through it again after each restart.
class LayoutMemoryTest : public FrameTest {
protected:
    // Moves the bars away from the default layout: the Stop bar to the bottom, the input bar
    // hidden, the Actions toolbar floating.
    void RearrangeBars() {
        ShowFrame();
        m_pFrame->addToolBar(Qt::BottomToolBarArea, m_pFrame->StopBar());
        m_pFrame->OnCommand(ID_TOGGLE_INPUT_BAR);
        DragOut(m_pFrame->ToolBar());
        // A failed ASSERT leaves only this helper, not the test that called it, and needs a
        // function returning void.
        ASSERT_TRUE(m_pFrame->ToolBar()->isFloating());
    }
    bool HasDefaultLayout() const {
        // Order counts as well as row: the Actions toolbar comes before the Stop bar in the first
        // row, and the input bar has the second to itself.
        return Rows(*m_pFrame, Qt::TopToolBarArea) ==
                   BarRows{{ID_ACTIONS_TOOLBAR, ID_STOP_BAR}, {ID_INPUT_BAR}} &&
               !m_pFrame->ToolBar()->isFloating();
    }
};

TEST_F(LayoutMemoryTest, StoredLayoutComesBackOnlyWhenRememberToolbarIsExactlyOne) {
    // "2" and "-1" are not zero and still must give the default layout. "1x" counts as 1, which
    // the check of m_bRememberToolbar below confirms.
    const struct {
        const char* pszStored;
        bool bRestored;
    } cases[] = {{"0", false}, {"1", true}, {"2", false}, {"-1", false}, {"1x", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszStored);
        testprofile::Remove();
        Restart();
        RearrangeBars();
        m_pFrame->OnCommand(ID_SAVE_OPTIONS);
        // The old frame goes before the preference is written, so it cannot save its own value
        // over the one under test.
        m_pFrame.reset();
        // The preference as a user may have written it by hand.
        AfxGetProfile().WriteProfileString(QStringLiteral("Preferences"),
                                           QStringLiteral("RememberToolbar"),
                                           QString::fromLatin1(c.pszStored));
        ASSERT_TRUE(AfxGetProfile().Save());
        m_pFrame = NewFrame();
        if (c.bRestored) {
            EXPECT_EQ(m_pFrame->m_bRememberToolbar, 1);
            EXPECT_TRUE(m_pFrame->ToolBar()->isFloating());
            // isHidden reads the bar's own flag, so the answer does not depend on the frame being
            // on screen, as isVisible would.
            EXPECT_TRUE(m_pFrame->QueryInputBar()->isHidden());
            EXPECT_EQ(Rows(*m_pFrame, Qt::BottomToolBarArea), (BarRows{{ID_STOP_BAR}}));
            EXPECT_FALSE(Checked(ID_TOGGLE_INPUT_BAR));
        } else {
            EXPECT_TRUE(HasDefaultLayout());
            EXPECT_FALSE(m_pFrame->QueryInputBar()->isHidden());
        }
        // The layout is saved at every close, remembered or not.
        EXPECT_FALSE(testprofile::SectionLines("General").isEmpty());
    }
}

TEST_F(LayoutMemoryTest, AHiddenStatusBarStaysHiddenWhenTheLayoutIsRemembered) {
    ShowFrame();
    // The same preference governs the status bar; it is set before the save so that the next start
    // reads it as 1.
    m_pFrame->m_bRememberToolbar = TRUE;
    m_pFrame->OnCommand(ID_VIEW_STATUS_BAR);
    ASSERT_TRUE(m_pFrame->statusBar()->isHidden());
    m_pFrame->OnSaveOptions();
    Restart();
    ShowFrame();
    EXPECT_TRUE(m_pFrame->statusBar()->isHidden());
    EXPECT_FALSE(Checked(ID_VIEW_STATUS_BAR));
}

TEST_F(LayoutMemoryTest, AnUnreadableOrMissingLayoutGivesTheDefaultOne) {
    for (const char* pszLayout : {"", "not a layout", "AAAA"}) {
        SCOPED_TRACE(pszLayout);
        // RememberToolbar=1 makes the frame try the stored layout. With any other number the
        // default would appear anyway and the case would prove nothing.
        ASSERT_TRUE(testprofile::Write(QByteArray("[Preferences]\nRememberToolbar=1\n[General]\n"
                                                  "BarState=") +
                                       pszLayout + "\n"));
        Restart();
        EXPECT_TRUE(HasDefaultLayout());
    }
}

TEST_F(LayoutMemoryTest, AStoredLayoutCannotPutTheInputBarOnASide) {
    // addToolBar moves a bar the window already has, so the saved layout really holds the input
    // bar on the left.
    m_pFrame->addToolBar(Qt::LeftToolBarArea, m_pFrame->QueryInputBar());
    m_pFrame->m_bRememberToolbar = TRUE;
    m_pFrame->OnSaveOptions();
    Restart();
    EXPECT_EQ(m_pFrame->toolBarArea(m_pFrame->QueryInputBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(Rows(*m_pFrame, Qt::LeftToolBarArea).empty());
}

TEST_F(LayoutMemoryTest, StoredPlacementComesBackWhenRememberWindowIsNotZero) {
    const QRect rcPlaced(40, 30, 520, 380);
    // Unlike RememberToolbar, 2 works here just as 1 does.
    for (int nRemember : {0, 1, 2}) {
        SCOPED_TRACE(nRemember);
        testprofile::Remove();
        Restart();
        m_pFrame->setGeometry(rcPlaced);
        m_pFrame->m_bRememberWindow = nRemember;
        m_pFrame->OnSaveOptions();
        m_pFrame.reset();
        m_pFrame = NewFrame(false);
        // The number survives as it was: 2 comes back as 2, not reduced to 1.
        EXPECT_EQ(m_pFrame->m_bRememberWindow, nRemember);
        if (nRemember != 0)
            EXPECT_EQ(m_pFrame->geometry(), rcPlaced);
        else
            EXPECT_NE(m_pFrame->geometry(), rcPlaced);
    }
}

TEST_F(LayoutMemoryTest, CaptionIsSetOnTheFirstShowingOnly) {
    EXPECT_EQ(m_pFrame->windowTitle(), QStringLiteral("wendrel"));
    EXPECT_FALSE(m_pFrame->m_bTitleSet);
    ShowFrame();
    EXPECT_EQ(m_pFrame->windowTitle(), QStringLiteral("The Wendrel/32"));
    EXPECT_TRUE(m_pFrame->m_bTitleSet);

    // A text the frame would not set by itself, so a second setting of the caption would show.
    m_pFrame->setWindowTitle(QStringLiteral("changed since"));
    m_pFrame->showMinimized();
    m_pFrame->showNormal();
    m_pFrame->hide();
    m_pFrame->show();
    EXPECT_EQ(m_pFrame->windowTitle(), QStringLiteral("changed since"));
}

TEST_F(LayoutMemoryTest, ClosingSavesEverythingAndAsksNothing) {
    CLoopbackServer server({"Login: alice\r\n"});
    wstest::MapService("finger", server.Port());
    // 0 stands for calling close() directly; the other value goes through the menu command.
    for (const unsigned nHow : {0u, ID_APP_EXIT}) {
        SCOPED_TRACE(nHow);
        testprofile::Remove();
        Restart();
        ShowFrame();
        Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
        m_pFrame->OnCommand(ID_FINGER);
        // The query must have ended before the close, so that an idle window is closed and the
        // host has been used.
        ASSERT_TRUE(WaitFor([this] { return !m_pFrame->Engine().IsSocketBusy(); }));
        m_pFrame->m_bClearScreen = TRUE;
        m_pFrame->OnCommand(ID_TOGGLE_CANCEL_BUTTON);

        // QPointer turns null when the widget is destroyed, which tells a hidden window from a
        // deleted one. The frame belongs to m_pFrame, so closing must not delete it.
        QPointer<QWidget> pWindow = m_pFrame.get();
        if (nHow == 0)
            EXPECT_TRUE(m_pFrame->close());
        else
            m_pFrame->OnCommand(nHow);
        // Nothing asked; the window is gone from the screen but not destroyed.
        EXPECT_TRUE(m_recorder.m_boxes.empty());
        EXPECT_FALSE(m_pFrame->isVisible());
        EXPECT_FALSE(pWindow.isNull());

        const QByteArray profile = testprofile::Read();
        EXPECT_TRUE(testprofile::SectionLines("Hosts").contains("0=127.0.0.1")) << profile.data();
        EXPECT_TRUE(testprofile::SectionLines("Preferences").contains("ClearScreen=1"));
        EXPECT_EQ(testprofile::SectionLines("Settings").size(), 1);
        // The bars' layout, and whether the status bar shows.
        EXPECT_EQ(testprofile::SectionLines("General").size(), 2);
        EXPECT_TRUE(testprofile::SectionLines("General").contains("StatusBar=1"));

        // The next start finds what was saved, the bar hidden by the user too.
        m_pFrame->m_bRememberToolbar = TRUE;
        // The close stored the layout, but a start applies it only when the preference is 1, hence
        // this second save.
        m_pFrame->OnSaveOptions();
        Restart();
        EXPECT_EQ(Combo(IDC_FINGER_SERVER)->itemText(0), QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(m_pFrame->StopBar()->isHidden());
    }
}

} // namespace
