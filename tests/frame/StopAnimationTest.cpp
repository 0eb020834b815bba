// SPDX-License-Identifier: MIT
// The Stop button's falling star: it moves on one image per timer tick while a query runs,
// wraps from the last image to the first, and rests on image 0 when nothing runs.

#include "frame/ToolBar.h"
#include "support/FrameFixture.h"
#include "support/LoopbackServer.h"

#include <QAction>
#include <set>

namespace {

class StopAnimationTest : public FrameTest {
protected:
    int StopImage() const {
        unsigned nID = 0, nStyle = 0;
        int iImage = -1;
        m_pFrame->StopBar()->GetButtonInfo(0, &nID, &nStyle, &iImage);
        EXPECT_EQ(nID, ID_CANCEL_ACTION);
        EXPECT_EQ(nStyle, TBBS_BUTTON);
        return iImage;
    }
    void StartHangingFinger(CLoopbackServer& server) {
        wstest::MapService("finger", server.Port());
        Combo(IDC_FINGER_SERVER)->setEditText(QStringLiteral("127.0.0.1"));
        m_pFrame->OnCommand(ID_FINGER);
        ASSERT_TRUE(m_pFrame->Engine().IsAnyQueryBusy());
    }
    static CLoopbackServer::Script Hanging() {
        CLoopbackServer::Script script;
        script.acceptOnly = true;
        return script;
    }
};

TEST_F(StopAnimationTest, EachTickShowsTheNextImageWhileAQueryRunsAndWraps) {
    ASSERT_NE(m_pFrame->m_nAnimTimer, 0u);
    EXPECT_EQ(StopImage(), 0);
    CLoopbackServer server(Hanging());
    StartHangingFinger(server);

    QAction* pButton = m_pFrame->StopBar()->EntryAction(0);
    std::vector<int> seen;
    std::vector<qint64> icons;
    for (int i = 0; i < 10; ++i) {
        m_pFrame->OnTimer(m_pFrame->m_nAnimTimer);
        seen.push_back(StopImage());
        icons.push_back(pButton->icon().cacheKey());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1, 2}));
    // The button shows the image it names: eight different ones, then the
    // first of them again.
    EXPECT_EQ(std::set<qint64>(icons.begin(), icons.begin() + 8).size(), 8u);
    EXPECT_EQ(icons[8], icons[0]);

    // A tick of another timer changes nothing.
    m_pFrame->OnTimer(m_pFrame->m_nAnimTimer + 1000);
    EXPECT_EQ(StopImage(), 2);

    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    ASSERT_FALSE(m_pFrame->Engine().IsAnyQueryBusy());
    m_pFrame->OnTimer(m_pFrame->m_nAnimTimer);
    EXPECT_EQ(StopImage(), 0);
    m_pFrame->OnTimer(m_pFrame->m_nAnimTimer);
    EXPECT_EQ(StopImage(), 0);
}

TEST_F(StopAnimationTest, TheWindowsTimerAnimatesARunningQueryAndThenRests) {
    CLoopbackServer server(Hanging());
    StartHangingFinger(server);
    std::set<int> seen;
    ASSERT_TRUE(WaitFor(
        [&] {
            seen.insert(StopImage());
            return seen.size() >= 3;
        },
        10000));
    m_pFrame->OnCommand(ID_CANCEL_ACTION);
    ASSERT_TRUE(WaitFor([this] { return StopImage() == 0; }, 10000));
}

} // namespace
