// SPDX-License-Identifier: MIT
// The main frame as a window: its caption, its close sequence, its timer, and the dialogs and
// help it opens.

#include "frame/MainFrame.h"

#include "frame/AboutDlg.h"
#include "frame/HelpTopics.h"
#include "frame/InputBar.h"
#include "frame/WinSockInfoDlg.h"
#include "platform/MessageBox.h"
#include "ui/Help.h"
#include "view/WendrelView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QThread>
#include <QWhatsThis>

namespace {
// Ends the message loop once the events already queued are handled. Without a running loop
// (a test driving the window) there is nothing to end.
void PostQuitMessage(int nExitCode) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [nExitCode] {
            if (QThread::currentThread()->loopLevel() > 0)
                QCoreApplication::exit(nExitCode);
        },
        Qt::QueuedConnection);
}
} // namespace

// ---- caption

void CMainFrame::showEvent(QShowEvent* pEvent) {
    QMainWindow::showEvent(pEvent);
    OnShowWindow(TRUE, 0);
}

void CMainFrame::hideEvent(QHideEvent* pEvent) {
    QMainWindow::hideEvent(pEvent);
    OnShowWindow(FALSE, 0);
}

void CMainFrame::OnShowWindow(BOOL bShow, UINT) {
    // The caption is set once; later showings leave whatever it is then.
    if (bShow && !m_bTitleSet) {
        setWindowTitle(QString::fromLatin1(PRODUCT_TITLE));
        m_bTitleSet = TRUE;
    }
}

// ---- close

void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    // Closing only hides the window; it is destroyed after the message loop has ended. A close
    // that is never refused also lets a session end without the program holding it up.
    OnClose();
    pEvent->accept();
}

void CMainFrame::OnClose() {
    OnSaveOptions();
    PostQuitMessage(0);
}

void CMainFrame::OnAppExit() {
    close();
}

// ---- timer

void CMainFrame::timerEvent(QTimerEvent* pEvent) {
    if (m_nAnimTimer != 0 && static_cast<UINT>(pEvent->timerId()) == m_nAnimTimer)
        OnTimer(m_nAnimTimer);
    else
        QMainWindow::timerEvent(pEvent);
}

// ---- dialogs

void CMainFrame::OnWinSockInfo() {
    // Without an application object (a window of its own in a test) the record is as before
    // any start-up: all zero.
    static const WSADATA NOT_STARTED{};
    CWinSockInfoDlg dlg(m_pWsaData != nullptr ? *m_pWsaData : NOT_STARTED, this);
    dlg.DoModal();
}

void CMainFrame::OnAbout() {
    CAboutDlg dlg(this);
    dlg.DoModal();
}

// ---- help

void CMainFrame::OnHelpIndex() {
    ShowHelp(this, QStringLiteral("index"));
}

void CMainFrame::OnHelpUsing() {
    ShowHelp(this, QStringLiteral("using-help"));
}

void CMainFrame::OnHelp() {
    ShowHelp(this, CurrentHelpTopic());
}

void CMainFrame::OnContextHelp() {
    QWhatsThis::enterWhatsThisMode();
}

QString CMainFrame::CurrentHelpTopic() const {
    if (const auto* pMenu = qobject_cast<const QMenu*>(QApplication::activePopupWidget())) {
        if (const QAction* pAction = pMenu->activeAction()) {
            const QString strTopic = HelpTopicForCommand(pAction->data().toUInt());
            if (!strTopic.isEmpty())
                return strTopic;
        }
    }
    const QWidget* pFocus = QApplication::focusWidget();
    if (pFocus != nullptr && (pFocus == m_pInputBar || m_pInputBar->isAncestorOf(pFocus)))
        return QStringLiteral("input-bar");
    if (pFocus != nullptr && pFocus == m_pView)
        return QStringLiteral("transcript");
    return QStringLiteral("index");
}
