// The main frame's accelerator keys: translated before the control with the focus sees the key,
// the input boxes included, so that there Del runs Delete and Ctrl+C copies the transcript.

#include "frame/MainFrame.h"

#include "frame/AccelTable.h"
#include "ui/Help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>

bool CMainFrame::eventFilter(QObject* pObject, QEvent* pEvent) {
    if ((pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride) &&
        TranslateAccelerator(pObject, pEvent))
        return true;
    return QMainWindow::eventFilter(pObject, pEvent);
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
    if (!bMenuHelp && !IsOwnKeyTarget(pWidget))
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
