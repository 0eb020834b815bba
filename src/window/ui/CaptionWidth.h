// SPDX-License-Identifier: MIT
#pragma once
// How wide a window must be for the window manager to show its whole caption. A window is only
// as wide as its contents, and a manager cuts a longer caption short ("The ... el/32").

class QWidget;

// The caption in a bold font of the window's size (the title bar's font is the manager's), and
// room for the icon and the buttons of the bar (nButtons of about a title height each), and its
// margins.
int CaptionWidth(const QWidget* pWindow, int nButtons);
