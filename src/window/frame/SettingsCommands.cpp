// SPDX-License-Identifier: MIT
#include "frame/SettingsCommands.h"

#include "frame/MainFrame.h"

namespace {
// Maps the ids of the preferences, history, deletion and option-saving commands to CMainFrame
// handlers and leaves the lookup to DispatchCmdMap.
const CmdMapEntry<CMainFrame> SETTINGS_COMMANDS[] = {
    ON_COMMAND_ENTRY(ID_PREFERENCES, CMainFrame, OnPreferences),
    ON_COMMAND_ENTRY(ID_CLEAR_HISTORY, CMainFrame, OnClearHistory),
    ON_COMMAND_UPDATE_ENTRY(ID_DELETE, CMainFrame, OnDelete, OnUpdateDelete),
    ON_COMMAND_ENTRY(ID_REMOVE_ENTRY, CMainFrame, OnRemoveEntry),
    ON_COMMAND_ENTRY(ID_SAVE_OPTIONS, CMainFrame, OnSaveOptions),
};
} // namespace

// ID_DELETE is the one entry that names an update handler beside its command handler.
bool DispatchSettingsCommands(CMainFrame* pFrame, unsigned nID, CCmdUI* pCmdUI) {
    return DispatchCmdMap(pFrame, SETTINGS_COMMANDS, nID, pCmdUI);
}
