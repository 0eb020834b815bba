#include "settings/SettingsCommands.h"

#include "frame/MainFrame.h"

namespace {
const CmdMapEntry<CMainFrame> SETTINGS_COMMANDS[] = {
    ON_COMMAND_ENTRY(ID_SAVE_OPTIONS, CMainFrame, OnSaveOptions),
};
} // namespace

bool DispatchSettingsCommands(CMainFrame* pFrame, unsigned nID, CCmdUI* pCmdUI) {
    return DispatchCmdMap(pFrame, SETTINGS_COMMANDS, nID, pCmdUI);
}
