// SPDX-License-Identifier: MIT
// Which input box the user is working in: the one with the keyboard focus, or the one that had
// it last.

#include "frame/MainFrame.h"

#include "frame/InputBar.h"
#include "view/WendrelView.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenuBar>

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
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* pOld, QWidget* pNow) {
            if (const int nId = InputBoxOf(pNow))
                m_nLastFocusBox = nId;
            // A click on this window's menu or toolbar makes it the active window and takes the
            // focus from a box of a floating bar, which is still the one being worked in. The menu
            // bar's own coming and going keeps that.
            if (pOld == menuBar() || pNow == menuBar())
                return;
            m_nBoxLeftForWindow = pOld != nullptr && pNow != nullptr && pNow->window() == this &&
                                          pOld->window() != this
                                      ? InputBoxOf(pOld)
                                      : 0;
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

QLineEdit* CMainFrame::EditTargetEdit() const {
    const int nId =
        m_nBoxLeftForWindow != 0 ? m_nBoxLeftForWindow : InputBoxOf(QApplication::focusWidget());
    return nId != 0 ? m_pInputBar->Combo(nId)->lineEdit() : nullptr;
}

bool CMainFrame::IsWorkArea(const QWidget* pWidget) const {
    return pWidget != nullptr &&
           (InputBoxOf(pWidget) != 0 || pWidget == m_pView || m_pView->isAncestorOf(pWidget));
}

void CMainFrame::NoteWorkAreaClick(QObject* pObject, QEvent* pEvent) {
    // A click into the transcript or a box is working there, even where the focus does not move.
    if (m_nBoxLeftForWindow != 0 && pEvent->type() == QEvent::MouseButtonPress &&
        pObject->isWidgetType() && IsWorkArea(static_cast<QWidget*>(pObject)))
        m_nBoxLeftForWindow = 0;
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
