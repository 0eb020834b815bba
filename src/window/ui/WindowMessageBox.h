#pragma once
// The real message box of the window: a modal QMessageBox captioned with the product title.

class QMessageBox;

// Makes every message box of the engine a window from now on.
void InstallWindowMessageBox();

// Widens a box with a short text so that its caption fits the title bar; a box is only as wide
// as its text, and the window manager cuts a longer caption short ("The ... el/32").
void FitCaption(QMessageBox* pBox);
