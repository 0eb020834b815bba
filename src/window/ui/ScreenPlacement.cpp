// SPDX-License-Identifier: MIT
#include "ui/ScreenPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Places a window by plain rectangle arithmetic: the centring function works out where the framed
// window would lie over its owner, and KeepRectOnScreen then shifts that rectangle, without
// resizing it, into the usable screen area.
QRect KeepRectOnScreen(const QRect& rcFrame, const QRect& rcAvailable) {
    QRect rc = rcFrame;
    if (rc.right() > rcAvailable.right())
        rc.moveRight(rcAvailable.right());
    if (rc.bottom() > rcAvailable.bottom())
        rc.moveBottom(rcAvailable.bottom());
    // Left and top come last so that they win when the frame is too large: 150 wide at 20 in an
    // area from 0 to 99, it first moves to -50, then to 0.
    if (rc.left() < rcAvailable.left())
        rc.moveLeft(rcAvailable.left());
    if (rc.top() < rcAvailable.top())
        rc.moveTop(rcAvailable.top());
    return rc;
}

void CentreOverOwnerOnScreen(QWidget* pWindow, const QWidget* pOwner) {
    const QRect rcOwner = pOwner->window()->frameGeometry();
    // Before it is first shown the window has no frame yet; the owner's stands in for it.
    const QWidget* pOwnerWindow = pOwner->window();
    const QMargins frame(pOwnerWindow->geometry().left() - rcOwner.left(),
                         pOwnerWindow->geometry().top() - rcOwner.top(),
                         rcOwner.right() - pOwnerWindow->geometry().right(),
                         rcOwner.bottom() - pOwnerWindow->geometry().bottom());
    // With a frame of 1 left, right and below and 30 above, a 400 by 300 window counts as 402 by
    // 331.
    const QSize sizeFrame = pWindow->size().grownBy(frame);
    QRect rcFrame(rcOwner.center() - QPoint(sizeFrame.width() / 2, sizeFrame.height() / 2),
                  sizeFrame);
    const QScreen* pScreen = QGuiApplication::screenAt(rcOwner.center());
    if (pScreen == nullptr)
        pScreen = pOwnerWindow->screen();
    if (pScreen != nullptr)
        rcFrame = KeepRectOnScreen(rcFrame, pScreen->availableGeometry());
    // A window's position is that of its frame.
    pWindow->move(rcFrame.topLeft());
}
