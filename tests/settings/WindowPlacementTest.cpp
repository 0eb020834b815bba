// SPDX-License-Identifier: MIT
// The window placement in "Settings"/"WindowPos" and the bar layout under "General".

#include "settings/WindowPlacement.h"
#include "settings/BarState.h"
#include "support/FrameFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Checks how a window's placement travels between the profile text, a WINDOWPLACEMENT and a live
// window, and how the bar layout is stored beside it. Fields flattens a placement into eleven
// numbers, so one comparison covers the whole structure, and long long holds its signed and
// unsigned members alike. The first tests call the parsing, writing and clamping functions
// directly; the last two go through a whole frame, which is destroyed before the file is read. The
// tests that store something share one profile file, and the cached copy is dropped wherever the
// file must be read anew.
std::vector<long long> Fields(const WINDOWPLACEMENT& wp) {
    return {wp.length,         wp.flags,          wp.showCmd,        wp.ptMinPositionX,
            wp.ptMinPositionY, wp.ptMaxPositionX, wp.ptMaxPositionY, wp.rcNormalLeft,
            wp.rcNormalTop,    wp.rcNormalRight,  wp.rcNormalBottom};
}

TEST(WindowPlacementTest, WindowPosTextsAreReadAsTheFormatReadsThem) {
    struct SCase {
        const char* pszText;
        bool bRead;
        std::vector<long long> fields; // length first
    };
    // The text holds ten numbers and no length. The parser supplies that itself: eleven fields of
    // four bytes make 44.
    const std::vector<long long> typical = {44, 2, 3, -1, -1, -8, -8, 10, 20, 630, 470};
    // All ten numbers must be there, but whatever follows the tenth is ignored. Signed fields
    // saturate where unsigned ones wrap: in the last row -1 turns flags into UINT_MAX, while
    // 99999999999 ends as INT_MAX on the right and -99999999999 as INT_MIN at the bottom.
    const SCase aCases[] = {
        {"2,3,-1,-1,-8,-8,10,20,630,470", true, typical},
        {"2,3,-1,-1,-8,-8,10,20,630,470 and then some", true, typical},
        {"2,3,-1,-1,-8,-8,10,20,630,470,99", true, typical},
        {" 2,\t3, -1,-1,-8,-8,10,20,630,\n470", true, typical}, // white space before a number
        {"+2,3,-1,-1,-8,-8,10,20,630,470", true, typical},
        {"2 ,3,-1,-1,-8,-8,10,20,630,470", false, {}}, // white space before a comma
        {"2,3,-1,-1", false, {}},
        {"2,3,-1,-1,-8,-8,10,20,630", false, {}},
        {"2,3,-1,-1,-8,-8,10,20,630,", false, {}},
        {"2,3,-1,-1,-8,-8,10,20,630,x", false, {}},
        {"2;3;-1;-1;-8;-8;10;20;630;470", false, {}},
        {"", false, {}},
        // Unsigned fields take a negative number modulo 2^32; nothing is validated.
        {"-1,0,0,0,0,0,0,0,99999999999,-99999999999",
         true,
         {44, UINT_MAX, 0, 0, 0, 0, 0, 0, 0, INT_MAX, INT_MIN}},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszText);
        WINDOWPLACEMENT wp;
        // Marker values: a refused text must leave 7 and 1234 standing, an accepted one must
        // replace them.
        wp.length = 7;
        wp.rcNormalLeft = 1234;
        const std::vector<long long> untouched = Fields(wp);
        EXPECT_EQ(ParseWindowPos(QString::fromLatin1(c.pszText), &wp), c.bRead);
        EXPECT_EQ(Fields(wp), c.bRead ? c.fields : untouched);
    }
}

TEST(WindowPlacementTest, WindowPosIsWrittenAndReadThroughTheProfile) {
    testprofile::Remove();
    WINDOWPLACEMENT wp;
    EXPECT_FALSE(ReadWindowPlacement(&wp));

    wp.flags = WPF_RESTORETOMAXIMIZED;
    wp.showCmd = SW_SHOWMAXIMIZED;
    wp.ptMinPositionX = wp.ptMinPositionY = -1;
    wp.ptMaxPositionX = wp.ptMaxPositionY = -4;
    wp.rcNormalLeft = -10;
    wp.rcNormalTop = 20;
    wp.rcNormalRight = 630;
    wp.rcNormalBottom = 470;
    WriteWindowPlacement(&wp);
    // SectionLines reads the file itself, so the cached profile has to be saved first.
    ASSERT_TRUE(AfxGetProfile().Save());
    EXPECT_EQ(testprofile::SectionLines("Settings"),
              QList<QByteArray>{"WindowPos=2,3,-1,-1,-4,-4,-10,20,630,470"});

    // Drops the cached profile, so that the placement below comes from the file and not from
    // memory.
    AfxResetProfile();
    WINDOWPLACEMENT read;
    // The comparison includes the length, so the read has to fill it in over this 0.
    read.length = 0;
    ASSERT_TRUE(ReadWindowPlacement(&read));
    EXPECT_EQ(Fields(read), Fields(wp));
    testprofile::Remove();
}

TEST(WindowPlacementTest, PlacementRoundTripsThroughAWindow) {
    // Positions are taken relative to the available area, which need not start at 0,0 when panels
    // or further screens are present.
    const QRect rcScreen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    WINDOWPLACEMENT wp;
    wp.rcNormalLeft = rcScreen.x() + 10;
    wp.rcNormalTop = rcScreen.y() + 20;
    // Right and bottom lie one past the last pixel, so right minus left is the width itself.
    wp.rcNormalRight = wp.rcNormalLeft + 300;
    wp.rcNormalBottom = wp.rcNormalTop + 200;
    ASSERT_TRUE(SetWindowPlacement(&window, &wp));
    EXPECT_EQ(window.geometry(), QRect(rcScreen.x() + 10, rcScreen.y() + 20, 300, 200));
    WINDOWPLACEMENT got;
    ASSERT_TRUE(GetWindowPlacement(&window, &got));
    EXPECT_EQ(got.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(got.rcNormalRight - got.rcNormalLeft, 300);
    EXPECT_EQ(got.rcNormalBottom - got.rcNormalTop, 200);

    // Maximised, and a window left minimised that would be restored maximised: both come back
    // maximised over the same normal rectangle.
    for (unsigned nShow : {SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED}) {
        SCOPED_TRACE(nShow);
        QWidget maximised;
        WINDOWPLACEMENT wpMax = wp;
        wpMax.showCmd = nShow;
        // Matters for the minimised round: the flag is what makes that window come back maximised.
        wpMax.flags = WPF_RESTORETOMAXIMIZED;
        ASSERT_TRUE(SetWindowPlacement(&maximised, &wpMax));
        EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(maximised.windowState() & Qt::WindowMinimized);
    }

    // A rectangle wholly off every screen is brought onto the primary one.
    WINDOWPLACEMENT wpAway = wp;
    // Only the horizontal edges move, by the same distance, so the width stays 100300 - 100000 =
    // 300 and must survive the move.
    wpAway.rcNormalLeft = 100000;
    wpAway.rcNormalRight = 100300;
    QWidget away;
    ASSERT_TRUE(SetWindowPlacement(&away, &wpAway));
    EXPECT_TRUE(rcScreen.intersects(away.geometry()));
    EXPECT_EQ(away.width(), 300);

    // A child is not a window.
    QWidget child(&window);
    EXPECT_FALSE(GetWindowPlacement(&child, &got));
    EXPECT_FALSE(SetWindowPlacement(&child, &wp));
}

TEST(WindowPlacementTest, ARectangleIsClampedWithItsFrameIntoTheArea) {
    const QRect rcArea(0, 0, 800, 600);
    // QMargins takes left, top, right, bottom.
    const QMargins frame(4, 30, 4, 4); // a title bar of 30 pixels
    struct SCase {
        const char* pszName;
        // Wider than int, because the difference of two stored edges can overflow one: 2147483647
        // - (-2147483647) is 4294967294.
        long long nLeft, nTop, nWidth, nHeight;
        QRect expected;
    };
    const SCase aCases[] = {
        {"inside stays", 100, 100, 300, 200, QRect(100, 100, 300, 200)},
        {"title bar above the top", 100, 0, 300, 200, QRect(100, 30, 300, 200)},
        {"larger than the area", 0, 0, 2147483647, 2147483647, QRect(4, 30, 792, 566)},
        {"far off to the left and up", -5000, -5000, 300, 200, QRect(4, 30, 300, 200)},
        {"past the right and bottom", 700, 550, 300, 200, QRect(496, 396, 300, 200)},
    };
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        // Both the given and the expected rectangle exclude the frame, which must fit around them.
        // The largest size is therefore 800 - 4 - 4 = 792 by 600 - 30 - 4 = 566, and a 300 by 200
        // window pushed right and down stops at 800 - 4 - 300 = 496 and 600 - 4 - 200 = 396.
        EXPECT_EQ(ClampToScreenArea(c.nLeft, c.nTop, c.nWidth, c.nHeight, rcArea, frame),
                  c.expected);
    }
}

// The cases that need a window.
class WindowPlacementFrameTest : public FrameTest {};

TEST_F(WindowPlacementFrameTest, AStoredPlacementIsClampedToTheScreenAndSavedSo) {
    const QRect rcScreen = QGuiApplication::primaryScreen()->availableGeometry();
    // In turn: a far too large size, a width that overflows an int, a rectangle reaching off to
    // the left and top, and a maximised window whose normal rectangle starts above the screen.
    const char* const apszStored[] = {
        "0,1,-1,-1,-1,-1,0,0,2147483647,2147483647",
        "0,1,-1,-1,-1,-1,-2147483647,-2147483647,2147483647,2147483647",
        "0,1,-1,-1,-1,-1,-500,-400,100,100",
        "0,3,-1,-1,-1,-1,10,-300,400,200",
    };
    for (const char* pszStored : apszStored) {
        SCOPED_TRACE(pszStored);
        testprofile::Write(QByteArray("[Preferences]\nRememberWindow=1\n[Settings]\nWindowPos=") +
                           pszStored + "\n");
        m_pFrame = NewFrame(false);
        m_pFrame->OnSaveOptions();
        m_pFrame.reset();
        const QList<QByteArray> lines = testprofile::SectionLines("Settings");
        ASSERT_EQ(lines.size(), 1);
        WINDOWPLACEMENT wp;
        // The key and its equals sign, "WindowPos=", take up the first 10 characters.
        ASSERT_TRUE(ParseWindowPos(QString::fromLatin1(lines[0].mid(10)), &wp))
            << lines[0].toStdString();
        // QRect counts its second corner as inside, whereas the stored right and bottom lie one
        // past the edge, hence the 1 taken off.
        const QRect rcSaved(QPoint(wp.rcNormalLeft, wp.rcNormalTop),
                            QPoint(wp.rcNormalRight - 1, wp.rcNormalBottom - 1));
        EXPECT_TRUE(rcScreen.contains(rcSaved))
            << lines[0].toStdString() << " on " << rcScreen.width() << "x" << rcScreen.height();
    }
}

TEST_F(WindowPlacementFrameTest, SaveOptionsStoresPlacementAndBarLayout) {
    m_pFrame->setGeometry(40, 50, 500, 400);
    // The bar is found by its object name, which is the command number written in decimal.
    QToolBar* pBar = m_pFrame->findChild<QToolBar*>(QString::number(ID_INPUT_BAR));
    ASSERT_NE(pBar, nullptr);
    pBar->hide();
    m_pFrame->OnSaveOptions();
    m_pFrame.reset();
    // The corners follow from the geometry set above: 40 + 500 = 540 and 50 + 400 = 450.
    EXPECT_EQ(testprofile::SectionLines("Settings"),
              QList<QByteArray>{"WindowPos=0,1,-1,-1,-1,-1,40,50,540,450"});
    ASSERT_EQ(testprofile::SectionLines("General").size(), 2); // the layout and the status bar

    m_pFrame = NewFrame(false);
    pBar = m_pFrame->findChild<QToolBar*>(QString::number(ID_INPUT_BAR));
    // The new frame shows the bar at first, so its being hidden below can only come from
    // LoadBarState.
    ASSERT_FALSE(pBar->isHidden());
    ASSERT_TRUE(LoadBarState(m_pFrame.get(), BAR_STATE_SECTION));
    EXPECT_TRUE(pBar->isHidden());

    // Nothing usable stored: the layout stays.
    testprofile::Write("[General]\nBarState=not base64 !\n");
    // Shown again beforehand, so that a layout applied in spite of the bad text would have
    // something to change.
    pBar->show();
    EXPECT_FALSE(LoadBarState(m_pFrame.get(), BAR_STATE_SECTION));
    EXPECT_FALSE(pBar->isHidden());
}

} // namespace
