// SPDX-License-Identifier: MIT
#include "frame/QueryCommands.h"

#include "frame/MainFrame.h"

namespace {
// The commands beside the queries themselves, which come from the table of query types.
const CmdMapEntry<CMainFrame> QUERY_COMMANDS[] = {
    ON_COMMAND_ENTRY(ID_CANCEL_ACTION, CMainFrame, OnCancelAction),
    ON_COMMAND_ENTRY(ID_CLEAR_WINDOW, CMainFrame, OnClearWindow),
};
} // namespace

bool DispatchQueryCommands(CMainFrame* pFrame, unsigned nID, CCmdUI* pCmdUI) {
    for (const QueryType& type : QUERY_TYPES) {
        if (type.nCommandId != nID)
            continue;
        if (pCmdUI != nullptr)
            pFrame->Engine().EnableQueryCommand(type, pCmdUI);
        else
            pFrame->OnQuery(type);
        return true;
    }
    return DispatchCmdMap(pFrame, QUERY_COMMANDS, nID, pCmdUI);
}
