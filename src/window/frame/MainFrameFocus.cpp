// SPDX-License-Identifier: MIT
// Which input box the user is working in: the one with the keyboard focus, or the one that had
// it last.

#include "frame/MainFrame.h"

#include "frame/InputBar.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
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

bool CMainFrame::KeepBoxSelection(QObject* pObject, QEvent* pEvent) {
    // The menu bar takes the focus while a menu is chosen from with the keyboard (Alt, or Alt and
    // a letter) and gives it back before the item runs. The box keeps its selection meanwhile,
    // as it does for a menu opened with the mouse, so Edit > Copy finds it there.
    if (pEvent->type() != QEvent::FocusOut ||
        static_cast<const QFocusEvent*>(pEvent)->reason() != Qt::MenuBarFocusReason ||
        InputBoxOf(qobject_cast<const QWidget*>(pObject)) == 0)
        return false;
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(pObject, &out);
    return true;
}
