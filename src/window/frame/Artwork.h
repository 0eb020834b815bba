// SPDX-License-Identifier: MIT
#pragma once
// The program's artwork, drawn in code: the Actions toolbar's images, the frames of the Stop
// button's falling-star animation and the program icon. Each image is drawn on a 24 x 24 grid
// and rendered sharp at any size.

#include <QIcon>
#include <QImage>

constexpr int TOOLBAR_IMAGE_COUNT = 16; // in the order of the Actions toolbar's buttons
constexpr int STOP_FRAME_COUNT = 8;     // frame 0 is the resting image
constexpr int ARTWORK_GRID = 24;

// Image nIndex of the toolbar bitmap, of the Stop bar bitmap, and the program icon, at
// nPixels x nPixels. An index out of range gives a null image.
QImage ToolbarImage(int nIndex, int nPixels = ARTWORK_GRID);
QImage StopFrame(int nFrame, int nPixels = ARTWORK_GRID);
QImage ProgramIconImage(int nPixels);

// The same as icons, each size drawn when it is first asked for (ordinary and high-density
// screens alike) and then kept.
QIcon ToolbarIcon(int nIndex);
QIcon StopFrameIcon(int nFrame);
QIcon ProgramIcon();
