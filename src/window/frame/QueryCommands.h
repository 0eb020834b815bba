// SPDX-License-Identifier: MIT
#pragma once
// The query commands of the main frame and their enabling.

#include "platform/CmdUI.h"

class CMainFrame;

bool DispatchQueryCommands(CMainFrame* pFrame, unsigned nID, CCmdUI* pCmdUI);
