// SPDX-License-Identifier: MIT
// The main frame's keys: the accelerators, translated before the control with the focus sees
// the key, the input boxes included (where the edit commands then act on the box); Enter in an
// input box runs the query of that box, and Esc in an input box or the transcript cancels while
// a query runs.

#include "frame/MainFrame.h"

#include "frame/AccelTable.h"
#include "frame/InputBar.h"
#include "ui/Help.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

bool CMainFrame::eventFilter(QObject* pObject, QEvent* pEvent) {
    NoteWorkAreaClick(pObject, pEvent);
    if (KeepBoxSelection(pObject, pEvent))
        return true;
    if ((pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride) &&
        (TranslateAccelerator(pObject, pEvent) || TranslateActionKey(pObject, pEvent)))
        return true;
    return QMainWindow::eventFilter(pObject, pEvent);
}

unsigned CMainFrame::EnterCommand(const QObject* pObject) const {
    // Only the key as the box with the focus receives it, not on its way up to the window.
    const QLineEdit* pEdit = FocusedInputEdit();
    if (pEdit == nullptr || (pEdit != pObject && pEdit->parent() != pObject))
        return 0;
    // The Query box goes with the Finger server; each server box runs its own query.
    const int nBox = InputBoxOf(pEdit);
    if (nBox == IDC_QUERY)
        return ID_FINGER;
    for (const QueryType& type : QUERY_TYPES) {
        if (type.nServerBox == nBox)
            return type.nCommandId;
    }
    return 0;
}

bool CMainFrame::TranslateActionKey(QObject* pObject, QEvent* pEvent) {
    const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
    if ((pKey->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        QApplication::activePopupWidget() != nullptr)
        return false;
    unsigned nID = 0;
    if (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) {
        nID = EnterCommand(pObject);
    } else if (pKey->key() == Qt::Key_Escape && m_engine.IsAnyQueryBusy() &&
               IsWorkAreaKey(pObject)) {
        nID = ID_CANCEL_ACTION;
    }
    if (nID == 0)
        return false;
    if (pEvent->type() == QEvent::KeyPress)
        OnCommand(nID);
    pEvent->accept();
    return true;
}

bool CMainFrame::IsWorkAreaKey(const QObject* pObject) const {
    // As the control with the focus receives it, not on its way up to the window. The menu bar
    // has the focus while it is entered with Alt or left open by a closed menu: an Esc there
    // leaves it.
    const QWidget* pFocus = QApplication::focusWidget();
    return pFocus != nullptr && pFocus == pObject && IsWorkArea(pFocus);
}

bool CMainFrame::IsOwnKeyTarget(const QWidget* pWidget) const {
    // The window itself and its floating bars, but not its dialogs, menus or help window.
    for (const QWidget* p = pWidget; p != nullptr; p = p->parentWidget()) {
        if (p == this)
            return true;
        if (p->isWindow() && qobject_cast<const QToolBar*>(p) == nullptr)
            return false;
    }
    return false;
}

bool CMainFrame::TranslateAccelerator(QObject* pObject, QEvent* pEvent) {
    const auto* pWidget = qobject_cast<const QWidget*>(pObject);
    if (pWidget == nullptr)
        return false;
    const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
    const unsigned nID = CAccelTable::Translate(pKey->key(), pKey->modifiers());
    if (nID == 0)
        return false;

    // F1 in one of the window's open menus asks for the page of the highlighted item.
    const auto* pMenu = qobject_cast<const QMenu*>(pWidget);
    const bool bMenuHelp =
        nID == ID_HELP && pMenu != nullptr && IsOwnKeyTarget(pMenu->parentWidget());
    // An open menu keeps its keys: what it does not use it hands to the menu bar, which would
    // otherwise count as the window's own.
    if (!bMenuHelp && (!IsOwnKeyTarget(pWidget) || QApplication::activePopupWidget() != nullptr))
        return false;
    // Claimed before any shortcut or control can take it; it comes back as a key press.
    if (pEvent->type() == QEvent::ShortcutOverride) {
        pEvent->accept();
        return true;
    }
    if (bMenuHelp) {
        const QString strTopic = CurrentHelpTopic();
        for (int i = 0; i < 8 && QApplication::activePopupWidget() != nullptr; ++i)
            QApplication::activePopupWidget()->close();
        ShowHelp(this, strTopic);
        return true;
    }
    OnCommand(nID);
    return true;
}
