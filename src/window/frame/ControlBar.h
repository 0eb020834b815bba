// SPDX-License-Identifier: MIT
#pragma once
// A dockable bar of the main window: a QToolBar whose object name is its numeric id (its name in
// the stored layout). Floating, it is a tool window with a caption; and it passes the status-bar
// prompts of its controls on to the main window wherever it is.

#include <QToolBar>

class CControlBar : public QToolBar {
    Q_OBJECT
public:
    CControlBar(unsigned nID, const QString& strCaption, QWidget* pParent);

    unsigned BarID() const { return m_nID; }
    // True when the bar floats in a window that the window system frames with its caption.
    bool HasCaption() const;

signals:
    // A drag of the bar ended with it floating in its own window.
    void DroppedFloating();

protected:
    bool event(QEvent* pEvent) override;

private:
    // Gives a floating bar its framed window as it is about to be shown.
    void FrameFloatingWindow();

    unsigned m_nID;
    // While a mouse release is handled, and whether the bar got its frame in it: the end of a
    // drag that left the bar floating.
    bool m_bInRelease = false;
    bool m_bFramedInRelease = false;
};
