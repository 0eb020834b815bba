// SPDX-License-Identifier: MIT
#include "ui/DialogUnits.h"

#include <QFontMetrics>

// Measures the font once, so that X and Y only scale by two pixel bases, neither below 1.
CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    static const QString strAlphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters over 26 give twice the average width; halving rounds up: 364 gives 14, then
    // 7.
    m_nBaseX = (metrics.horizontalAdvance(strAlphabet) / 26 + 1) / 2;
    m_nBaseY = metrics.height();
    if (m_nBaseX < 1)
        m_nBaseX = 1;
    if (m_nBaseY < 1)
        m_nBaseY = 1;
}
