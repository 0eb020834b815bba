// SPDX-License-Identifier: MIT
#include "frame/BoxEditCommands.h"

#include "platform/CommandIds.h"

#include <QLineEdit>
#include <functional>

bool DispatchBoxEditCommands(QLineEdit* pEdit, unsigned nID, CCmdUI* pCmdUI) {
    if (pEdit == nullptr)
        return false;
    std::function<void()> edit;
    switch (nID) {
    case ID_EDIT_CUT:
        edit = [pEdit] { pEdit->cut(); };
        break;
    case ID_EDIT_COPY:
        // Without a selection of its own the box leaves Copy to the transcript.
        if (!pEdit->hasSelectedText())
            return false;
        edit = [pEdit] { pEdit->copy(); };
        break;
    case ID_EDIT_PASTE:
        edit = [pEdit] { pEdit->paste(); };
        break;
    case ID_EDIT_UNDO:
        edit = [pEdit] { pEdit->undo(); };
        break;
    case ID_EDIT_SELECT_ALL:
        edit = [pEdit] { pEdit->selectAll(); };
        break;
    case ID_DELETE:
        // As an edit box does: the selection, or else the character after the caret.
        edit = [pEdit] { pEdit->del(); };
        break;
    default:
        return false;
    }
    if (pCmdUI != nullptr)
        pCmdUI->Enable(true);
    else
        edit();
    return true;
}
