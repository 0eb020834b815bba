// SPDX-License-Identifier: MIT
#include "frame/QueryCommands.h"

#include "frame/MainFrame.h"

namespace {
const CmdMapEntry<CMainFrame> QUERY_COMMANDS[] = {
    ON_COMMAND_UPDATE_ENTRY(ID_FINGER, CMainFrame, OnFinger, OnUpdateFinger),
    ON_COMMAND_UPDATE_ENTRY(ID_WHOIS, CMainFrame, OnWhois, OnUpdateWhois),
    ON_COMMAND_UPDATE_ENTRY(ID_PH, CMainFrame, OnPh, OnUpdatePh),
    ON_COMMAND_UPDATE_ENTRY(ID_DNS_LOOKUP, CMainFrame, OnDnsLookup, OnUpdateDnsLookup),
    ON_COMMAND_UPDATE_ENTRY(ID_PING, CMainFrame, OnPing, OnUpdatePing),
    ON_COMMAND_ENTRY(ID_CANCEL_ACTION, CMainFrame, OnCancelAction),
    ON_COMMAND_ENTRY(ID_CLEAR_WINDOW, CMainFrame, OnClearWindow),
};
} // namespace

bool DispatchQueryCommands(CMainFrame* pFrame, unsigned nID, CCmdUI* pCmdUI) {
    return DispatchCmdMap(pFrame, QUERY_COMMANDS, nID, pCmdUI);
}
