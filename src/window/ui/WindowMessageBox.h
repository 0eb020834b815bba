#pragma once
// The real message box of the window: a modal QMessageBox captioned with the product title.

// Makes every message box of the engine a window from now on.
void InstallWindowMessageBox();
