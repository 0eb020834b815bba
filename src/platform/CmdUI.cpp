#include "platform/CmdUI.h"

#include <QAction>

void CCmdUI::Enable(bool bOn) {
    m_bEnabled = bOn;
    if (m_pAction != nullptr)
        m_pAction->setEnabled(bOn);
}

void CCmdUI::SetCheck(int nCheck) {
    m_nCheck = nCheck;
    if (m_pAction != nullptr) {
        m_pAction->setCheckable(true);
        m_pAction->setChecked(nCheck != 0);
    }
}
