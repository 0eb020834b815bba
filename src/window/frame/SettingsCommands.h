// SPDX-License-Identifier: MIT
#pragma once
// The history and settings commands of the main frame and their enabling.

#include "platform/CmdUI.h"

class CMainFrame;

bool DispatchSettingsCommands(CMainFrame* pFrame, unsigned nID, CCmdUI* pCmdUI);
