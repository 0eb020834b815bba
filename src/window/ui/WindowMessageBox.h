// SPDX-License-Identifier: MIT
#pragma once
// The real message box of the window: a modal QMessageBox captioned with the product title.

class QMessageBox;

// Makes every message box of the engine a window from now on.
void InstallWindowMessageBox();

// Widens a box with a short text so that its caption fits the title bar (see CaptionWidth).
void FitCaption(QMessageBox* pBox);
