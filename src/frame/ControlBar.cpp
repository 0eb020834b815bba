#include "frame/ControlBar.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>

CControlBar::CControlBar(unsigned nID, const QString& strCaption, QWidget* pParent)
    : QToolBar(strCaption, pParent), m_nID(nID) {
    setObjectName(QString::number(nID));
    connect(this, &QToolBar::topLevelChanged, this, &CControlBar::OnTopLevelChanged);
}

int CControlBar::CaptionHeight() const {
    return fontMetrics().height() + 4;
}

void CControlBar::OnTopLevelChanged(bool bFloating) {
    // The floating bar's window has no frame of its own; the bar draws its caption above its
    // contents.
    setContentsMargins(0, bFloating ? CaptionHeight() : 0, 0, 0);
    adjustSize();
}

bool CControlBar::event(QEvent* pEvent) {
    // A prompt travels up to the main window only within one window; a floating bar is a
    // window of its own, so it hands the prompt on.
    if (pEvent->type() == QEvent::StatusTip && isWindow() && parentWidget() != nullptr) {
        QApplication::sendEvent(parentWidget(), pEvent);
        return true;
    }
    return QToolBar::event(pEvent);
}

void CControlBar::paintEvent(QPaintEvent* pEvent) {
    QToolBar::paintEvent(pEvent);
    if (!isFloating())
        return;
    QPainter painter(this);
    const QRect rcCaption(1, 1, width() - 2, CaptionHeight() - 1);
    painter.fillRect(rcCaption, palette().brush(QPalette::Active, QPalette::Highlight));
    painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    painter.drawText(
        rcCaption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(windowTitle(), Qt::ElideRight, rcCaption.width() - 8));
}
