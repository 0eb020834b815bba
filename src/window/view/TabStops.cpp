// SPDX-License-Identifier: MIT
#include "view/TabStops.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>

qreal TabStopDistance(const QFont& font, QPaintDevice* pDevice) {
    const QFontMetricsF metrics =
        pDevice != nullptr ? QFontMetricsF(font, pDevice) : QFontMetricsF(font);
    // The average width of a fixed-pitch font is not always its advance (7.000 against 6.594
    // pixels for one Courier), and the grid would drift by a fraction of a column per stop.
    const qreal dChar = QFontInfo(font).fixedPitch() ? metrics.horizontalAdvance(QLatin1Char(' '))
                                                     : metrics.averageCharWidth();
    return TAB_STOP_CHARS * dChar;
}
