#pragma once
// The main window's placement as the profile stores it: ten numbers under "Settings"/"WindowPos".

#include "platform/Msg.h"

class QWidget;

constexpr unsigned WPF_RESTORETOMAXIMIZED = 2;
constexpr unsigned SW_SHOWNORMAL = 1;
constexpr unsigned SW_SHOWMINIMIZED = 2;
constexpr unsigned SW_SHOWMAXIMIZED = 3;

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

// TRUE when "WindowPos" holds ten numbers; wp is then filled, otherwise left untouched.
BOOL ReadWindowPlacement(WINDOWPLACEMENT* pwp);
void WriteWindowPlacement(const WINDOWPLACEMENT* pwp);

// The placement of a window, and a placement applied to one.
BOOL GetWindowPlacement(const QWidget* pWindow, WINDOWPLACEMENT* pwp);
BOOL SetWindowPlacement(QWidget* pWindow, const WINDOWPLACEMENT* pwp);
