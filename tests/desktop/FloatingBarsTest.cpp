// SPDX-License-Identifier: MIT
// Floating bars under a real window manager: dragged out by the grip with the pointer (xdotool
// drives the X server's pointer), docked again, and brought back floating by a new start. Each
// time the floating bar must be mapped on the screen, not only visible to Qt. The tests wait for
// the window manager and the application at every step, never for a fixed time: under load
// either can lag by seconds.

#include "DesktopFixture.h"
#include "frame/BarLayout.h"
#include "frame/ControlBar.h"
#include "frame/ToolBar.h"
#include "support/FrameFixture.h"
#include "ui/CaptionWidth.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QWindow>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Bounds for what the window manager and the application do at their own pace; a loaded machine
// (or a sanitizer build) takes seconds where an idle one takes milliseconds.
constexpr int SETTLE_TIMEOUT_MS = 20000;
// How long a window's place and a bar's grip stay unchanged before they count as settled.
constexpr int STEADY_MS = 150;

::Display* XDisplay() {
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 != nullptr ? pX11->display() : nullptr;
}

// Runs the event loop until the value is there and has stayed the same for STEADY_MS.
bool WaitUntilSteady(const std::function<std::optional<QRect>()>& value) {
    std::optional<QRect> last;
    QElapsedTimer steady;
    return WaitFor(
        [&] {
            const std::optional<QRect> now = value();
            if (!now || now != last) {
                last = now;
                steady.start();
                return false;
            }
            return steady.hasExpired(STEADY_MS);
        },
        SETTLE_TIMEOUT_MS);
}

// The mouse events the application has taken from the X server, as its windows got them.
class CMouseWatch : public QObject {
public:
    CMouseWatch() { qApp->installEventFilter(this); }
    ~CMouseWatch() override { qApp->removeEventFilter(this); }
    CMouseWatch(const CMouseWatch&) = delete;
    CMouseWatch& operator=(const CMouseWatch&) = delete;

    // True once an event of this kind at this point on the screen has come since Forget().
    bool Seen(QEvent::Type eType, QPoint ptGlobal) const {
        return std::find(m_events.begin(), m_events.end(), std::pair(eType, ptGlobal)) !=
               m_events.end();
    }
    void Forget() { m_events.clear(); }

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        const QEvent::Type eType = pEvent->type();
        if (pObject->isWindowType() && pEvent->spontaneous() &&
            (eType == QEvent::MouseMove || eType == QEvent::MouseButtonPress ||
             eType == QEvent::MouseButtonRelease))
            m_events.emplace_back(eType,
                                  static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint());
        return false;
    }

private:
    std::vector<std::pair<QEvent::Type, QPoint>> m_events;
};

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
        ASSERT_TRUE(WaitFor([this] { return IsMapped(m_pFrame.get()); }, SETTLE_TIMEOUT_MS));
        // Mapped is not yet placed: the manager frames the window and moves it below its title
        // bar, and Qt learns that later still. Points on the screen mean nothing until then.
        ASSERT_TRUE(WaitUntilSteady([this]() -> std::optional<QRect> {
            if (!IsPlaced(m_pFrame.get()))
                return std::nullopt;
            return m_pFrame->geometry();
        })) << "the window manager did not settle the window";
    }

    // Mapped and viewable on the X server: the window manager has put it on the screen.
    static bool IsMapped(const QWidget* pWidget) {
        const QWindow* pWindow = pWidget->window()->windowHandle();
        ::Display* pDisplay = XDisplay();
        if (pWindow == nullptr || pDisplay == nullptr)
            return false;
        XWindowAttributes attributes{};
        return XGetWindowAttributes(pDisplay, pWindow->winId(), &attributes) != 0 &&
               attributes.map_state == IsViewable;
    }

    // Framed by the manager (it has told the window its frame extents), mapped, and where Qt
    // believes it to be.
    static bool IsPlaced(const QWidget* pWidget) {
        const QWidget* pTop = pWidget->window();
        ::Display* pDisplay = XDisplay();
        if (pTop->windowHandle() == nullptr || pDisplay == nullptr || !IsMapped(pTop))
            return false;
        const Window window = pTop->windowHandle()->winId();
        Atom atomType = None;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        const bool bFramed =
            XGetWindowProperty(pDisplay, window, XInternAtom(pDisplay, "_NET_FRAME_EXTENTS", False),
                               0, 4, False, XA_CARDINAL, &atomType, &nFormat, &nItems, &nAfter,
                               &pData) == Success &&
            nItems == 4;
        if (pData != nullptr)
            XFree(pData);
        int nX = 0, nY = 0;
        Window child = None;
        return bFramed &&
               XTranslateCoordinates(pDisplay, window, DefaultRootWindow(pDisplay), 0, 0, &nX, &nY,
                                     &child) != 0 &&
               pTop->mapToGlobal(QPoint(0, 0)) == QPoint(nX, nY);
    }

    static std::optional<QPoint> PointerOnServer() {
        ::Display* pDisplay = XDisplay();
        if (pDisplay == nullptr)
            return std::nullopt;
        Window root = None, child = None;
        int nRootX = 0, nRootY = 0, nX = 0, nY = 0;
        unsigned nMask = 0;
        if (!XQueryPointer(pDisplay, DefaultRootWindow(pDisplay), &root, &child, &nRootX, &nRootY,
                           &nX, &nY, &nMask))
            return std::nullopt;
        return QPoint(nRootX, nRootY);
    }

    // Runs one pointer action with xdotool and waits until the application has taken the event
    // it makes: one step at a time, so no step is merged into the next or lost behind a window
    // that is still being made.
    static void PointerStep(const QStringList& astrArgs, QEvent::Type eType, QPoint ptAt,
                            CMouseWatch* pWatch) {
        const bool bMotion = eType == QEvent::MouseMove;
        // A move to where the pointer already is makes no event.
        const bool bNoEvent = bMotion && PointerOnServer() == ptAt;
        pWatch->Forget();
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), astrArgs);
        ASSERT_TRUE(WaitFor([&xdotool] { return xdotool.state() == QProcess::NotRunning; },
                            SETTLE_TIMEOUT_MS))
            << astrArgs.join(' ').toStdString();
        ASSERT_EQ(xdotool.exitCode(), 0) << astrArgs.join(' ').toStdString();
        ASSERT_TRUE(WaitFor(
            [&] {
                return (!bMotion || PointerOnServer() == ptAt) &&
                       (bNoEvent || pWatch->Seen(eType, ptAt));
            },
            SETTLE_TIMEOUT_MS))
            << astrArgs.join(' ').toStdString() << ": the application did not take the event";
    }

    // Presses the pointer on the bar's grip and drags it out of the window, step by step.
    static void DragByGrip(QToolBar* pBar) {
        // The grip is where it is drawn only once the window is placed and its bars laid out.
        ASSERT_TRUE(WaitUntilSteady([pBar]() -> std::optional<QRect> {
            if (!pBar->isVisible() || pBar->isFloating() || !IsPlaced(pBar))
                return std::nullopt;
            return QRect(pBar->mapToGlobal(HandleCenter(pBar)), pBar->size());
        })) << "the bar did not settle in its window";
        QPoint pt = pBar->mapToGlobal(HandleCenter(pBar));
        CMouseWatch watch;
        const auto move = [&watch](QPoint ptTo) {
            PointerStep(
                {QStringLiteral("mousemove"), QString::number(ptTo.x()), QString::number(ptTo.y())},
                QEvent::MouseMove, ptTo, &watch);
        };
        move(pt);
        PointerStep({QStringLiteral("mousedown"), QStringLiteral("1")}, QEvent::MouseButtonPress,
                    pt, &watch);
        for (int i = 0; i < 8; ++i) {
            pt += QPoint(40, 50);
            move(pt);
        }
        PointerStep({QStringLiteral("mouseup"), QStringLiteral("1")}, QEvent::MouseButtonRelease,
                    pt, &watch);
    }

    // Floating in its framed window (so the drag is over, however late the window sees the
    // button's release) and on the screen.
    void ExpectFloatingAndMapped(CControlBar* pBar) {
        EXPECT_TRUE(
            WaitFor([pBar] { return pBar->isFloating() && pBar->HasCaption() && IsMapped(pBar); },
                    SETTLE_TIMEOUT_MS))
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
        EXPECT_TRUE(WaitFor([pBar] { return !pBar->isFloating() && pBar->isVisible(); },
                            SETTLE_TIMEOUT_MS));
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
