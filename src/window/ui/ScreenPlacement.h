// SPDX-License-Identifier: MIT
#pragma once
// Keeps a window that the program places itself (a dialog centred over its owner) on the
// screen: an owner partly off the screen must not take the dialog with it.

#include <QPoint>
#include <QRect>

class QWidget;

// The frame moved as little as it takes to lie within the available area; one larger than the
// area keeps its top left corner in it.
QRect KeepRectOnScreen(const QRect& rcFrame, const QRect& rcAvailable);

// Moves the window centred over its owner's frame, then onto the available area of the screen
// that holds the owner's centre (the owner's screen when none does).
void CentreOverOwnerOnScreen(QWidget* pWindow, const QWidget* pOwner);
