// SPDX-License-Identifier: MIT
#include "frame/ControlBar.h"

#include "ui/AccessibleNames.h"
#include "ui/CaptionWidth.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#include <algorithm>

namespace {
// While a bar is dragged its window bypasses the window manager; it gets its frame only when
// the drag is over.
constexpr Qt::WindowFlags UNFRAMED = Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
} // namespace

CControlBar::CControlBar(unsigned nID, const QString& strCaption, QWidget* pParent)
    : QToolBar(strCaption, pParent), m_nID(nID) {
    setObjectName(QString::number(nID));
    NameToolBar(this, strCaption);
}

bool CControlBar::HasCaption() const {
    return isFloating() && (windowFlags() & UNFRAMED) == Qt::WindowFlags();
}

void CControlBar::FrameFloatingWindow() {
    if (!isFloating() || (windowFlags() & Qt::X11BypassWindowManagerHint) || HasCaption())
        return;
    // The toolbar shows its floating window unframed (after a drag, a restored layout or a
    // toggle). The frame is set here, before the window is mapped: changing the flags of a
    // mapped window unmaps and maps it again, and a window manager that is still handling the
    // unmap can leave the bar withdrawn. So the widget's flags are changed without the
    // re-parenting that setWindowFlags does, and its window gets them while still unmapped.
    const Qt::WindowFlags flags =
        (windowFlags() & ~UNFRAMED) | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    overrideWindowFlags(flags);
    if (QWindow* pWindow = windowHandle())
        pWindow->setFlags(flags);
    // Floating, the bar is as large as its contents, not as its row was, and wide enough for
    // its caption beside the icon and the buttons of its title bar.
    resize(std::max(sizeHint().width(), CaptionWidth(this, 4)), sizeHint().height());
    m_bFramedInRelease = m_bInRelease;
}

bool CControlBar::event(QEvent* pEvent) {
    // A prompt travels up to the main window only within one window; a floating bar is a
    // window of its own, so it hands the prompt on.
    if (pEvent->type() == QEvent::StatusTip && isWindow() && parentWidget() != nullptr) {
        QApplication::sendEvent(parentWidget(), pEvent);
        return true;
    }
    // The show event comes before the window is mapped.
    if (pEvent->type() == QEvent::Show)
        FrameFloatingWindow();
    if (pEvent->type() != QEvent::MouseButtonRelease)
        return QToolBar::event(pEvent);
    // The toolbar ends its drag on the release and shows itself floating, framed above.
    m_bInRelease = true;
    m_bFramedInRelease = false;
    const bool bHandled = QToolBar::event(pEvent);
    m_bInRelease = false;
    if (m_bFramedInRelease) {
        m_bFramedInRelease = false;
        emit DroppedFloating();
    }
    return bHandled;
}
