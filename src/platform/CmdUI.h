#pragma once
// The enabled and checked state of one command's user-interface items (a QAction carries the
// command's numeric id in its data).

class QAction;

class CCmdUI {
public:
    explicit CCmdUI(unsigned nID, QAction* pAction = nullptr) : m_nID(nID), m_pAction(pAction) {}

    void Enable(bool bOn = true);
    void SetCheck(int nCheck = 1);

    unsigned m_nID;
    QAction* m_pAction;
    bool m_bEnabled = true;
    int m_nCheck = 0;
};
