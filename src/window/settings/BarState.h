// SPDX-License-Identifier: MIT
#pragma once
// The layout of the main window's bars (which are shown, where they are docked or float), kept
// as text in one profile section. Every bar needs its id as its object name.

#include <QString>

class QMainWindow;

extern const char* const BAR_STATE_SECTION; // "General"

void SaveBarState(const QMainWindow* pFrame, const QString& strSection);
// False, with the layout unchanged, when nothing usable is stored.
bool LoadBarState(QMainWindow* pFrame, const QString& strSection);
