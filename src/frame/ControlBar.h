#pragma once
// A dockable bar of the main window: a QToolBar whose object name is its numeric id (its name in
// the stored layout), which shows its caption while it floats and passes the status-bar prompts
// of its controls on to the main window while it floats in a window of its own.

#include <QToolBar>

class CControlBar : public QToolBar {
    Q_OBJECT
public:
    CControlBar(unsigned nID, const QString& strCaption, QWidget* pParent);

    unsigned BarID() const { return m_nID; }
    // The height of the caption strip shown while the bar floats.
    int CaptionHeight() const;

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnTopLevelChanged(bool bFloating);

    unsigned m_nID;
};
