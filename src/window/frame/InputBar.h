// SPDX-License-Identifier: MIT
#pragma once
// The Query Input bar's contents: the four input boxes with their labels and the Ph query
// type, placed at their template positions in dialog units.

#include <QScrollArea>
#include <QWidget>
#include <map>

class QComboBox;
class QRadioButton;

constexpr int IDD_INPUT_BAR = 132;

class CInputBar : public QWidget {
    Q_OBJECT
public:
    explicit CInputBar(QWidget* pParent = nullptr);

    QComboBox* Combo(int nId) const;
    QRadioButton* Radio(int nId) const;
    // Checks one Ph query type button; the others of the group clear.
    void CheckRadio(int nId);

    QSize sizeHint() const override;

private:
    QWidget* Control(int nId) const;

    QSize m_sizeTemplate;
    // The controls with an id, which live as long as the bar.
    std::map<int, QWidget*> m_controls;
};

// The input bar as its dock row holds it: as wide as the bar where the row has room, and on a
// narrower row (a small screen, a large scale) narrower still, scrolling sideways, so the window
// can always fit the screen. Tabbing to a control scrolls it into view.
class CInputBarArea : public QScrollArea {
    Q_OBJECT
public:
    explicit CInputBarArea(CInputBar* pBar);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // The room the scroll bar takes below the bar when the row is narrower than the bar.
    int ScrollBarHeight() const;

    CInputBar* m_pBar;
    bool m_bScrolls = false;
};
