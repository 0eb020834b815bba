// SPDX-License-Identifier: MIT
#pragma once
// The edit commands while an input box has the keyboard focus: Cut, Copy, Paste, Undo, Select
// All and Delete act on that box, before the transcript sees them.

#include "platform/CmdUI.h"

class QLineEdit;

// pEdit: the edit field of the box with the focus, or nullptr. False when there is none or the
// box leaves the command to the transcript (Copy without a selection in the box).
bool DispatchBoxEditCommands(QLineEdit* pEdit, unsigned nID, CCmdUI* pCmdUI);
