// SPDX-License-Identifier: MIT
// The artwork stands out on light and dark toolbars alike: the strokes that draw each image's
// outline contrast with the toolbar by at least 3:1, the ratio WCAG asks of graphics.

#include "frame/Artwork.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// WCAG 2's relative luminance of an sRGB colour, and the contrast ratio of two colours (1 to 21).
double RelativeLuminance(QRgb rgb) {
    const auto linear = [](int nChannel) {
        const double d = nChannel / 255.0;
        return d <= 0.04045 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double ContrastRatio(QRgb a, QRgb b) {
    const double dA = RelativeLuminance(a), dB = RelativeLuminance(b);
    return (std::max(dA, dB) + 0.05) / (std::min(dA, dB) + 0.05);
}

TEST(ArtworkTest, ContrastRatioIsWcags) {
    const struct {
        QRgb a, b;
        double dRatio;
    } aCases[] = {
        {0xff000000, 0xffffffff, 21.0},
        {0xffffffff, 0xff000000, 21.0}, // either way round
        {0xff777777, 0xff777777, 1.0},
        {0xff777777, 0xffffffff, 4.48}, // the grey WCAG's own examples call just below 4.5
        {0xff26334d, 0xff353535, 1.03}, // the old ink of the Change Font "A" on a dark toolbar
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(QColor(c.a).name().toStdString() + " " + QColor(c.b).name().toStdString());
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.dRatio, 0.01);
    }
}

// The share of an image's outline, on the background, where a pixel that contrasts with the
// background by 3:1 or more lies within nReach pixels inside the edge. The outline is where the
// image's mostly opaque pixels meet the background; a halo of a light colour around a dark
// stroke counts on a dark background, the stroke itself on a light one.
double OutlineContrastShare(const QImage& image, QRgb background, int nReach) {
    QImage shown(image.size(), QImage::Format_RGB32);
    shown.fill(background);
    {
        QPainter p(&shown);
        p.drawImage(0, 0, image);
    }
    const int nW = image.width(), nH = image.height();
    const auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < nW && y < nH && qAlpha(image.pixel(x, y)) >= 128;
    };
    const auto standsOut = [&](int x, int y) {
        return solid(x, y) && ContrastRatio(shown.pixel(x, y), background) >= 3.0;
    };
    int nEdge = 0, nShown = 0;
    for (int y = 0; y < nH; ++y) {
        for (int x = 0; x < nW; ++x) {
            if (!solid(x, y) ||
                (solid(x - 1, y) && solid(x + 1, y) && solid(x, y - 1) && solid(x, y + 1)))
                continue;
            ++nEdge;
            bool bFound = false;
            for (int dy = -nReach; dy <= nReach && !bFound; ++dy) {
                for (int dx = -nReach; dx <= nReach && !bFound; ++dx)
                    bFound = standsOut(x + dx, y + dy);
            }
            nShown += bFound ? 1 : 0;
        }
    }
    return nEdge > 0 ? double(nShown) / nEdge : 0.0;
}

TEST(ArtworkTest, EveryToolbarImageStandsOutOnLightAndDarkToolbars) {
    const struct {
        const char* pszName;
        QRgb background;
    } aBackgrounds[] = {
        {"white", 0xffffffff},
        {"light", 0xffefefef}, // Fusion's own palette
        {"dark", 0xff353535},  // the usual dark palette of Fusion
        {"darker", 0xff1e1e1e},
    };
    constexpr int PIXELS = 2 * ARTWORK_GRID; // a high-density screen shows the detail
    std::vector<std::pair<std::string, QImage>> images;
    for (int i = 0; i < TOOLBAR_IMAGE_COUNT; ++i)
        images.emplace_back("toolbar image " + std::to_string(i), ToolbarImage(i, PIXELS));
    for (int i = 0; i < STOP_FRAME_COUNT; ++i)
        images.emplace_back("stop frame " + std::to_string(i), StopFrame(i, PIXELS));
    for (const auto& background : aBackgrounds) {
        for (const auto& [strName, image] : images) {
            SCOPED_TRACE(strName + " on " + background.pszName);
            const double dShare = OutlineContrastShare(image, background.background, PIXELS / 12);
            EXPECT_GE(dShare, 0.9);
        }
    }
}

} // namespace
