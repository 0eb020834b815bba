// SPDX-License-Identifier: MIT
#pragma once
// The command state of one menu item or toolbar button (a QAction carrying the command's
// numeric id in its data).

#include "platform/CmdUI.h"

class QAction;

class CActionCmdUI : public CCmdUI {
public:
    CActionCmdUI(unsigned nID, QAction* pAction) : CCmdUI(nID), m_pAction(pAction) {}

    void Enable(bool bOn = true) override;
    void SetCheck(int nCheck = 1) override;

    QAction* m_pAction;
};
