// SPDX-License-Identifier: MIT
#pragma once
// The enabled and checked state that a command's handler reports. This base only records
// whether the command is enabled (a command whose enabling says no does nothing); the window's
// CActionCmdUI also applies both to the command's menu item or button.

class CCmdUI {
public:
    explicit CCmdUI(unsigned nID) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool bOn = true) { m_bEnabled = bOn; }
    virtual void SetCheck(int nCheck = 1) { (void)nCheck; }

    unsigned m_nID;
    bool m_bEnabled = true;
};
