// SPDX-License-Identifier: MIT
// The CAP, NUM and SCRL panes on an X server without any lock lights under /sys/class/leds (as
// in a virtual machine or a remote session): the server's keyboard indicators tell the state.

#include "frame/KeyboardIndicators.h"
#include "DesktopFixture.h"
#include "frame/StatusBar.h"
#include "support/FrameFixture.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

// The status bar's timer runs late on a loaded machine; the bound is generous.
constexpr int STATUS_TIMEOUT_MS = 20000;

class XKeyboardIndicatorsTest : public FrameTest {
protected:
    void SetUp() override {
        if (!DesktopSkipReason().isEmpty())
            GTEST_SKIP() << "needs an X display: " << DesktopSkipReason().toStdString();
        FrameTest::SetUp();
        m_pDisplay = CKeyboardIndicators::ApplicationXDisplay();
        ASSERT_NE(m_pDisplay, nullptr);
    }
    void TearDown() override {
        if (m_pDisplay != nullptr)
            Lock(LockMask | NumLockMask(), false);
        FrameTest::TearDown();
    }
    unsigned NumLockMask() const { return XkbKeysymToModifiers(m_pDisplay, XK_Num_Lock); }
    // Locks or unlocks modifiers as the lock keys do; the indicators follow them.
    void Lock(unsigned nMask, bool bLock) {
        XkbLockModifiers(m_pDisplay, XkbUseCoreKbd, nMask, bLock ? nMask : 0);
        XSync(m_pDisplay, False);
    }

    Display* m_pDisplay = nullptr;
};

TEST_F(XKeyboardIndicatorsTest, TheServersIndicatorsGiveTheLockStates) {
    ASSERT_NE(NumLockMask(), 0u);
    QTemporaryDir noLights;
    ASSERT_TRUE(noLights.isValid());
    CKeyboardIndicators indicators(noLights.path());
    EXPECT_TRUE(indicators.IsKnown(CKeyboardIndicators::CAPS_LOCK));
    EXPECT_TRUE(indicators.IsKnown(CKeyboardIndicators::NUM_LOCK));

    const struct {
        unsigned nCaps, nNum;
    } states[] = {{LockMask, 0}, {0, NumLockMask()}, {LockMask, NumLockMask()}, {0, 0}};
    for (const auto& state : states) {
        SCOPED_TRACE(testing::Message() << "caps " << state.nCaps << " num " << state.nNum);
        Lock(LockMask | NumLockMask(), false);
        Lock(state.nCaps | state.nNum, true);
        EXPECT_EQ(indicators.IsOn(CKeyboardIndicators::CAPS_LOCK), state.nCaps != 0);
        EXPECT_EQ(indicators.IsOn(CKeyboardIndicators::NUM_LOCK), state.nNum != 0);
    }

    // The window's status bar follows within a tick of its timer.
    m_pFrame->show();
    Lock(LockMask, true);
    CStatusBar* pStatus = m_pFrame->StatusBar();
    EXPECT_TRUE(WaitFor([pStatus] { return pStatus->PaneText(1) == QStringLiteral("CAP"); },
                        STATUS_TIMEOUT_MS));
    EXPECT_EQ(pStatus->PaneText(2), QString());
    Lock(LockMask, false);
    EXPECT_TRUE(WaitFor([pStatus] { return pStatus->PaneText(1).isEmpty(); }, STATUS_TIMEOUT_MS));
}

} // namespace
