// SPDX-License-Identifier: MIT
#include "ui/ActionCmdUI.h"

#include <QAction>

void CActionCmdUI::Enable(bool bOn) {
    CCmdUI::Enable(bOn);
    m_pAction->setEnabled(bOn);
}

void CActionCmdUI::SetCheck(int nCheck) {
    // Qt ignores setChecked on an action that is not checkable, so this comes first.
    m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}
