// SPDX-License-Identifier: MIT
// Floating bars under a real window manager: dragged out by the grip with the pointer (xdotool
// drives the X server's pointer), docked again, and brought back floating by a new start. Each
// time the floating bar must be mapped on the screen, not only visible to Qt.

#include "DesktopFixture.h"
#include "frame/BarLayout.h"
#include "frame/ControlBar.h"
#include "frame/ToolBar.h"
#include "support/FrameFixture.h"
#include "ui/CaptionWidth.h"

#include <QGuiApplication>
#include <QProcess>
#include <QWindow>
#include <X11/Xlib.h>

namespace {

class FloatingBarsTest : public FrameTest {
protected:
    void SetUp() override {
        if (!DesktopSkipReason().isEmpty())
            GTEST_SKIP() << "needs an X display with a window manager: "
                         << DesktopSkipReason().toStdString();
        FrameTest::SetUp();
        ShowOnDesktop();
    }
    void ShowOnDesktop() {
        m_pFrame->move(40, 40);
        m_pFrame->show();
        ASSERT_TRUE(WaitFor([this] { return IsMapped(m_pFrame.get()); }));
    }

    // Mapped and viewable on the X server: the window manager has put it on the screen.
    static bool IsMapped(const QWidget* pWidget) {
        const QWindow* pWindow = pWidget->window()->windowHandle();
        auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (pWindow == nullptr || pX11 == nullptr)
            return false;
        XWindowAttributes attributes{};
        return XGetWindowAttributes(pX11->display(), pWindow->winId(), &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    // Presses the pointer on the bar's grip and drags it out of the window, step by step.
    static void DragByGrip(QToolBar* pBar) {
        const QPoint ptGrip = pBar->mapToGlobal(HandleCenter(pBar));
        QStringList astrArgs = {
            QStringLiteral("mousemove"), QString::number(ptGrip.x()), QString::number(ptGrip.y()),
            QStringLiteral("sleep"),     QStringLiteral("0.1"),       QStringLiteral("mousedown"),
            QStringLiteral("1"),         QStringLiteral("sleep"),     QStringLiteral("0.05")};
        for (int i = 0; i < 8; ++i)
            astrArgs << QStringLiteral("mousemove_relative") << QStringLiteral("--")
                     << QStringLiteral("40") << QStringLiteral("50") << QStringLiteral("sleep")
                     << QStringLiteral("0.02");
        astrArgs << QStringLiteral("mouseup") << QStringLiteral("1");
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), astrArgs);
        // The window takes the drag while the pointer moves.
        ASSERT_TRUE(WaitFor([&xdotool] { return xdotool.state() == QProcess::NotRunning; }, 10000));
        ASSERT_EQ(xdotool.exitCode(), 0);
    }

    // Floating in its framed window (so the drag is over, however late the window sees the
    // button's release) and on the screen.
    void ExpectFloatingAndMapped(CControlBar* pBar) {
        EXPECT_TRUE(WaitFor(
            [pBar] { return pBar->isFloating() && pBar->HasCaption() && IsMapped(pBar); }, 5000))
            << "floating " << pBar->isFloating() << ", framed " << pBar->HasCaption()
            << ", visible to Qt " << pBar->isVisible() << ", mapped " << IsMapped(pBar);
        // Wide enough for the manager to show the caption ("Stop") whole.
        EXPECT_GE(pBar->width(), CaptionWidth(pBar, 4));
    }
};

TEST_F(FloatingBarsTest, BarsDraggedOutByTheGripStayOnTheScreen) {
    CControlBar* bars[] = {m_pFrame->StopBar(), m_pFrame->QueryInputBar()};
    for (int i = 0; i < 24; ++i) {
        CControlBar* pBar = bars[i % 2];
        SCOPED_TRACE(testing::Message() << "drag " << i + 1 << " of bar " << pBar->BarID());
        DragByGrip(pBar);
        ExpectFloatingAndMapped(pBar);
        m_pFrame->OnCommand(ID_RESTORE_TOOLBARS);
        EXPECT_TRUE(WaitFor([pBar] { return !pBar->isFloating() && pBar->isVisible(); }));
    }
}

TEST_F(FloatingBarsTest, ABarFloatingAtCloseComesBackOnTheScreen) {
    m_pFrame->m_bRememberToolbar = TRUE;
    DragByGrip(m_pFrame->StopBar());
    ExpectFloatingAndMapped(m_pFrame->StopBar());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(testing::Message() << "start " << i + 1);
        m_pFrame->close();
        m_pFrame = NewFrame();
        ASSERT_EQ(m_pFrame->m_bRememberToolbar, 1);
        ShowOnDesktop();
        ExpectFloatingAndMapped(m_pFrame->StopBar());
    }
}

} // namespace
