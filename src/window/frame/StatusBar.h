// SPDX-License-Identifier: MIT
#pragma once
// The status bar: a message pane that shows the prompt of the highlighted menu item or of the
// control under the mouse, and the idle text "For Help, press F1" otherwise; then the keyboard
// indicators, each showing its name while its lock is on.

#include <QStatusBar>
#include <vector>

class CKeyboardIndicators;
class QLabel;

extern const char* const IDLE_PROMPT; // "For Help, press F1"

class CStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CStatusBar(QWidget* pParent);

    // The panes, in order: ID_SEPARATOR for the message pane, then indicator ids. False for an
    // unknown indicator.
    bool SetIndicators(const unsigned* pIDs, int nCount);
    int PaneCount() const { return static_cast<int>(m_panes.size()); }
    unsigned PaneID(int nIndex) const;
    // What a pane shows: the prompt or idle text for the message pane, an indicator's name
    // or nothing.
    QString PaneText(int nIndex) const;

    void UpdateIndicators(const CKeyboardIndicators& indicators);
    // What the message pane shows when no prompt is shown over it: the idle text when strText
    // is empty.
    void SetIdleText(const QString& strText);

private:
    struct SPane {
        unsigned m_nID;
        QLabel* m_pLabel;
    };

    std::vector<SPane> m_panes;
};
