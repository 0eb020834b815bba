// SPDX-License-Identifier: MIT
#pragma once
// Dialog templates are laid out in dialog units: a quarter of the dialog font's average
// character width across, an eighth of its height down.

#include <QFont>
#include <QRect>

class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    int X(int nDlu) const { return (nDlu * m_nBaseX + 2) / 4; }
    int Y(int nDlu) const { return (nDlu * m_nBaseY + 4) / 8; }
    QRect Rect(int nX, int nY, int nWidth, int nHeight) const {
        return {X(nX), Y(nY), X(nWidth), Y(nHeight)};
    }

private:
    int m_nBaseX;
    int m_nBaseY;
};
