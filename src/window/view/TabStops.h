// SPDX-License-Identifier: MIT
#pragma once
// Tab characters advance to a stop every TAB_STOP_CHARS characters of the transcript font: for a
// fixed-pitch font that is eight advances of a character (the 8-column grid a server's columns
// assume), for another font eight average character widths.

#include <QtGlobal>

class QFont;
class QPaintDevice;

constexpr int TAB_STOP_CHARS = 8;

// In pixels of the device (the screen when none is given).
qreal TabStopDistance(const QFont& font, QPaintDevice* pDevice = nullptr);
