// SPDX-License-Identifier: MIT
// The CAP, NUM and SCRL panes follow the keyboards' lock lights as the system lists them; a
// light that no keyboard has leaves its pane empty.

#include "frame/KeyboardIndicators.h"
#include "frame/StatusBar.h"
#include "support/FrameFixture.h"

#include <QTemporaryDir>

namespace {

class KeyboardIndicatorsTest : public FrameTest {
protected:
    void SetLight(const QString& strName, const char* pszBrightness) {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(strName));
        QFile file(m_dir.path() + QLatin1Char('/') + strName + QStringLiteral("/brightness"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pszBrightness);
    }
    QTemporaryDir m_dir;
};

TEST_F(KeyboardIndicatorsTest, PanesShowTheLocksThatAreOn) {
    ASSERT_TRUE(m_dir.isValid());
    SetLight(QStringLiteral("input3::capslock"), "1\n");
    SetLight(QStringLiteral("input3::numlock"), "0\n");
    // A second keyboard: one light on anywhere is on.
    SetLight(QStringLiteral("input7::numlock"), "255\n");
    SetLight(QStringLiteral("input7::capslock"), "0\n");
    SetLight(QStringLiteral("phy0-led"), "1\n");
    CKeyboardIndicators indicators(m_dir.path());

    EXPECT_TRUE(indicators.IsKnown(CKeyboardIndicators::CAPS_LOCK));
    EXPECT_TRUE(indicators.IsKnown(CKeyboardIndicators::NUM_LOCK));
    EXPECT_FALSE(indicators.IsKnown(CKeyboardIndicators::SCROLL_LOCK));
    CStatusBar* pStatus = m_pFrame->StatusBar();
    pStatus->UpdateIndicators(indicators);
    EXPECT_EQ(pStatus->PaneText(1), QStringLiteral("CAP"));
    EXPECT_EQ(pStatus->PaneText(2), QStringLiteral("NUM"));
    EXPECT_EQ(pStatus->PaneText(3), QString());

    // The lights are read at every update; new ones after a rescan.
    SetLight(QStringLiteral("input3::capslock"), "0\n");
    SetLight(QStringLiteral("input3::scrolllock"), "1\n");
    pStatus->UpdateIndicators(indicators);
    EXPECT_EQ(pStatus->PaneText(1), QString());
    EXPECT_EQ(pStatus->PaneText(3), QString());
    indicators.Rescan();
    pStatus->UpdateIndicators(indicators);
    EXPECT_EQ(pStatus->PaneText(3), QStringLiteral("SCRL"));

    // No lights at all (a remote session): every pane empty, nothing known.
    CKeyboardIndicators none(m_dir.path() + QStringLiteral("/missing"));
    pStatus->UpdateIndicators(none);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(pStatus->PaneText(i), QString()) << i;
    EXPECT_FALSE(none.IsKnown(CKeyboardIndicators::CAPS_LOCK));
}

} // namespace
