#include "frame/ControlBar.h"

#include <QApplication>
#include <QEvent>

namespace {
// While a bar is dragged its window bypasses the window manager; it gets its frame only when
// the drag is over.
constexpr Qt::WindowFlags UNFRAMED = Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint;
} // namespace

CControlBar::CControlBar(unsigned nID, const QString& strCaption, QWidget* pParent)
    : QToolBar(strCaption, pParent), m_nID(nID) {
    setObjectName(QString::number(nID));
}

bool CControlBar::HasCaption() const {
    return isFloating() && (windowFlags() & UNFRAMED) == Qt::WindowFlags();
}

void CControlBar::FrameFloatingWindow() {
    if (!isFloating() || isHidden() || (windowFlags() & Qt::X11BypassWindowManagerHint) ||
        HasCaption())
        return;
    // Floating, the bar is as large as its contents, not as its row was.
    const QPoint ptWindow = pos();
    setWindowFlags((windowFlags() & ~UNFRAMED) | Qt::Tool | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setGeometry(QRect(ptWindow, sizeHint()));
    show();
}

bool CControlBar::event(QEvent* pEvent) {
    // A prompt travels up to the main window only within one window; a floating bar is a
    // window of its own, so it hands the prompt on.
    if (pEvent->type() == QEvent::StatusTip && isWindow() && parentWidget() != nullptr) {
        QApplication::sendEvent(parentWidget(), pEvent);
        return true;
    }
    const bool bResult = QToolBar::event(pEvent);
    // The toolbar shows its floating window unframed, after a drag, a restored layout or a
    // toggle; the frame follows once it is shown.
    if (pEvent->type() == QEvent::Show && isFloating() && !HasCaption())
        QMetaObject::invokeMethod(this, &CControlBar::FrameFloatingWindow, Qt::QueuedConnection);
    return bResult;
}
