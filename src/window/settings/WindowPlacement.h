// SPDX-License-Identifier: MIT
#pragma once
// The main window's placement as the profile stores it: ten numbers under "Settings"/"WindowPos".

#include "platform/Msg.h"

#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;

constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;
constexpr unsigned SW_SHOWNORMAL = 1;
constexpr unsigned SW_SHOWMINIMIZED = 2;
constexpr unsigned SW_SHOWMAXIMIZED = 3;
constexpr unsigned SW_MINIMIZE = 6;
constexpr unsigned SW_SHOWMINNOACTIVE = 7;

struct WINDOWPLACEMENT {
    unsigned length = 44;
    unsigned flags = 0;
    unsigned showCmd = SW_SHOWNORMAL;
    int ptMinPositionX = 0;
    int ptMinPositionY = 0;
    int ptMaxPositionX = 0;
    int ptMaxPositionY = 0;
    int rcNormalLeft = 0;
    int rcNormalTop = 0;
    int rcNormalRight = 0;
    int rcNormalBottom = 0;
};

// The WindowPos text: "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" in the order of the record's fields.
// Parsing lets white space precede each number, wants each comma right after its number and
// ignores whatever follows the tenth; false, with *pwp untouched, when ten numbers are not there.
QString FormatWindowPos(const WINDOWPLACEMENT& wp);
bool ParseWindowPos(const QString& strText, WINDOWPLACEMENT* pwp);

// TRUE when "WindowPos" holds ten numbers; wp is then filled, otherwise left untouched.
BOOL ReadWindowPlacement(WINDOWPLACEMENT* pwp);
void WriteWindowPlacement(const WINDOWPLACEMENT* pwp);

// A window's rectangle (without its frame) moved and, where it must, shrunk so that it and its
// frame lie within the area: the title bar can always be reached.
QRect ClampToScreenArea(long long nLeft, long long nTop, long long nWidth, long long nHeight,
                        const QRect& rcArea, const QMargins& frame);

// The placement of a top-level window, and a placement applied to one. The normal rectangle is
// the window's geometry without its frame, right and bottom exclusive. A placement is clamped to
// the available area of the screen it is on (the primary one when it is on none), so the title
// bar is always on screen; one stored minimised is applied in the state it would be restored to.
BOOL GetWindowPlacement(const QWidget* pWindow, WINDOWPLACEMENT* pwp);
BOOL SetWindowPlacement(QWidget* pWindow, const WINDOWPLACEMENT* pwp);

// Gives a window that has no stored placement its natural size, or as much of it as the
// available area of its screen holds; where it goes is left to the window system.
void FitDefaultSize(QWidget* pWindow);
