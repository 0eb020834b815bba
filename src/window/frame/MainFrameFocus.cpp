// SPDX-License-Identifier: MIT
// Which input box the user is working in: the one with the keyboard focus, or the one that had
// it last.

#include "frame/MainFrame.h"

#include "frame/InputBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

int CMainFrame::InputBoxOf(const QWidget* pWidget) const {
    if (pWidget == nullptr || m_pInputBar == nullptr)
        return 0;
    for (int nId : INPUT_BOX_IDS) {
        const QComboBox* pCombo = m_pInputBar->Combo(nId);
        if (pCombo != nullptr && (pCombo == pWidget || pCombo->isAncestorOf(pWidget)))
            return nId;
    }
    return 0;
}

void CMainFrame::TrackInputBoxFocus() {
    m_focusTracking =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* pNow) {
            if (const int nId = InputBoxOf(pNow))
                m_nLastFocusBox = nId;
        });
}

int CMainFrame::FocusInputBox(bool* pbFocused) {
    const int nFocused = InputBoxOf(QApplication::focusWidget());
    *pbFocused = nFocused != 0;
    return nFocused != 0 ? nFocused : m_nLastFocusBox;
}

QLineEdit* CMainFrame::FocusedInputEdit() const {
    const int nId = InputBoxOf(QApplication::focusWidget());
    return nId != 0 ? m_pInputBar->Combo(nId)->lineEdit() : nullptr;
}
