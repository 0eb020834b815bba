// SPDX-License-Identifier: MIT
// The main window on a screen smaller than its natural size: 1280x900 pixels at twice the scale.

#include "support/FrameFixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

namespace {

class SmallScreenTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        const QScreen* pScreen = QGuiApplication::primaryScreen();
        ASSERT_EQ(pScreen->geometry().size() * pScreen->devicePixelRatio(), QSize(1280, 900));
    }
};

TEST_F(SmallScreenTest, AFirstStartFitsTheWindowIntoTheScreen) {
    const QRect rcArea = QGuiApplication::primaryScreen()->availableGeometry();
    testprofile::Remove();
    // The window takes the size the program gives it.
    m_pFrame = NewFrame(false);
    m_pFrame->show();
    ASSERT_TRUE(WaitFor([this] { return m_pFrame->isVisible(); }));
    EXPECT_TRUE(rcArea.contains(m_pFrame->frameGeometry()))
        << m_pFrame->frameGeometry().width() << "x" << m_pFrame->frameGeometry().height() << " on "
        << rcArea.width() << "x" << rcArea.height();
}

TEST_F(SmallScreenTest, AStoredPlacementWiderThanTheScreenIsNarrowedToIt) {
    // The bars' natural width is more than this screen's: the window still goes no wider.
    testprofile::Write(
        "[Preferences]\nRememberWindow=1\n[Settings]\nWindowPos=0,1,-1,-1,-1,-1,0,0,1314,300\n");
    m_pFrame = NewFrame(false);
    ASSERT_GT(m_pFrame->sizeHint().width(), m_pFrame->screen()->availableGeometry().width());
    ShowFrame();
    EXPECT_LE(m_pFrame->width(), m_pFrame->screen()->availableGeometry().width());
}

TEST_F(SmallScreenTest, TheInputBarScrollsToTheControlThatGetsTheFocus) {
    testprofile::Remove();
    m_pFrame = NewFrame(false);
    ShowFrame();
    auto* pArea = m_pFrame->findChild<QScrollArea*>(QStringLiteral("InputBarArea"));
    ASSERT_NE(pArea, nullptr);
    ASSERT_LT(pArea->width(), m_pFrame->InputBar()->width());
    // The whole bar is above the scroll bar.
    EXPECT_GE(pArea->viewport()->height(), m_pFrame->InputBar()->height());
    // Tab from the last box goes on to the Ph query type, off to the right.
    Focus(m_pFrame->InputBar()->Combo(IDC_PH_SERVER));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* pFocus = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QRadioButton*>(pFocus) != nullptr);
    const QRect rcShown(pFocus->mapTo(pArea->viewport(), QPoint(0, 0)), pFocus->size());
    EXPECT_TRUE(pArea->viewport()->rect().contains(rcShown));
    // Tab goes round the controls; the strip around the bar takes no turn.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), pArea);
        EXPECT_NE(QApplication::focusWidget(), pArea->viewport());
    }
}

} // namespace
