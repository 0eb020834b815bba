// SPDX-License-Identifier: MIT
#include "ui/CaptionWidth.h"

#include <QFontMetrics>
#include <QWidget>

int CaptionWidth(const QWidget* pWindow, int nButtons) {
    QFont title = pWindow->font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    // With three buttons and a font height of 16, (3 + 5) * 16 = 128 pixels join the text.
    return metrics.horizontalAdvance(pWindow->windowTitle()) + (nButtons + 5) * metrics.height();
}
