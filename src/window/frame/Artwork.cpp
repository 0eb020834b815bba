// SPDX-License-Identifier: MIT
#include "frame/Artwork.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <functional>

namespace {

const QColor INK(0x26, 0x33, 0x4d);
const QColor BLUE(0x2f, 0x6f, 0xd0);
const QColor DEEP_BLUE(0x1d, 0x4e, 0x9e);
const QColor SKY_BLUE(0x9c, 0xc6, 0xf5);
const QColor GOLD(0xf2, 0xb7, 0x25);
const QColor PALE_GOLD(0xff, 0xe9, 0x9a);
const QColor RED(0xd2, 0x3f, 0x31);
const QColor GREEN(0x2e, 0x93, 0x55);
const QColor LIGHT_GREEN(0x7c, 0xcf, 0x95);
const QColor PAPER(0xfd, 0xfd, 0xfa);
const QColor GREY(0x86, 0x90, 0xa2);
const QColor SLATE(0x6b, 0x73, 0x85); // a grey that still stands out on a light toolbar
const QColor LIGHT_GREY(0xdf, 0xe3, 0xea);
const QColor SKIN(0xf4, 0xc5, 0x96);
const QColor SKIN_INK(0x9a, 0x5f, 0x2c);
const QColor ERASER(0xf0, 0x86, 0x9c);
const QColor NIGHT_TOP(0x08, 0x10, 0x33);
const QColor NIGHT_BOTTOM(0x2a, 0x44, 0x8c);

constexpr double PI = 3.14159265358979323846;

QPen InkPen(double dWidth = 1.0, const QColor& color = INK) {
    return QPen(color, dWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QLinearGradient Vertical(double dTop, double dBottom, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(0, dTop, 0, dBottom);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

void Shape(QPainter& p, const QPainterPath& path, const QBrush& fill, double dPen = 1.0) {
    p.setPen(InkPen(dPen));
    p.setBrush(fill);
    p.drawPath(path);
}

QPainterPath RoundRect(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath Circle(double cx, double cy, double r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A question mark whose hook is centred on (cx, cy), dScale 1 being about 6 units high.
void QuestionMark(QPainter& p, double cx, double cy, double dScale, const QColor& color,
                  double dPen) {
    const double r = 1.8 * dScale;
    const QRectF hook(cx - r, cy - 1.3 * dScale - r, 2 * r, 2 * r);
    QPainterPath path;
    path.arcMoveTo(hook, 180);
    path.arcTo(hook, 180, -240);
    path.lineTo(cx, cy + 1.0 * dScale);
    p.setPen(QPen(color, dPen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(cx, cy + 2.7 * dScale), 0.85 * dPen, 0.85 * dPen);
}

// A globe of meridians and parallels; the caller may clip it.
void Globe(QPainter& p, double cx, double cy, double r) {
    QRadialGradient shade(cx - r / 3, cy - r / 3, r * 1.4);
    shade.setColorAt(0, SKY_BLUE);
    shade.setColorAt(0.45, BLUE);
    shade.setColorAt(1, DEEP_BLUE);
    Shape(p, Circle(cx, cy, r), shade);
    p.save();
    p.setClipPath(Circle(cx, cy, r - 0.5), Qt::IntersectClip);
    p.setPen(QPen(QColor(0xd6, 0xe8, 0xff, 190), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), r * 0.45, r);
    p.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
    p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
    p.drawLine(QPointF(cx - r, cy - r * 0.5), QPointF(cx + r, cy - r * 0.5));
    p.drawLine(QPointF(cx - r, cy + r * 0.5), QPointF(cx + r, cy + r * 0.5));
    p.restore();
}

void NightSky(QPainter& p, const QRectF& rect, double dRadius) {
    QPainterPath sky;
    sky.addRoundedRect(rect, dRadius, dRadius);
    p.setPen(QPen(QColor(0x05, 0x0a, 0x20), 1.0));
    p.setBrush(Vertical(rect.top(), rect.bottom(), NIGHT_TOP, NIGHT_BOTTOM));
    p.drawPath(sky);
}

void Stars(QPainter& p, std::initializer_list<QPointF> stars) {
    p.setPen(Qt::NoPen);
    int i = 0;
    for (const QPointF& star : stars) {
        p.setBrush(QColor(255, 255, 255, i % 3 == 0 ? 235 : i % 3 == 1 ? 170 : 120));
        p.drawEllipse(star, i % 3 == 0 ? 0.7 : 0.5, i % 3 == 0 ? 0.7 : 0.5);
        ++i;
    }
}

// A shooting star: a glowing head at 'head' and a tail fading towards 'from'.
void ShootingStar(QPainter& p, QPointF head, QPointF from, double dLength, double dHead) {
    const QPointF direction = from - head;
    const double dNorm = std::hypot(direction.x(), direction.y());
    const QPointF tailEnd = head + direction * (dLength / dNorm);
    QLinearGradient tail(head, tailEnd);
    tail.setColorAt(0, QColor(0xff, 0xf2, 0xb0, 240));
    tail.setColorAt(0.35, QColor(GOLD.red(), GOLD.green(), GOLD.blue(), 170));
    tail.setColorAt(1, QColor(GOLD.red(), GOLD.green(), GOLD.blue(), 0));
    p.setPen(QPen(QBrush(tail), dHead * 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(head, tailEnd);
    QRadialGradient glow(head, dHead * 2.4);
    glow.setColorAt(0, QColor(255, 255, 255, 255));
    glow.setColorAt(0.35, QColor(PALE_GOLD.red(), PALE_GOLD.green(), PALE_GOLD.blue(), 220));
    glow.setColorAt(1, QColor(GOLD.red(), GOLD.green(), GOLD.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(head, dHead * 2.4, dHead * 2.4);
}

// ---- the toolbar images, in button order

void DrawFinger(QPainter& p) {
    // A hand pointing the way, out of a shirt cuff.
    Shape(p, RoundRect(9.5, 8.5, 13, 4, 2), SKIN);
    Shape(p, RoundRect(4.5, 8.5, 9.5, 11.5, 3), SKIN);
    p.setPen(InkPen(0.9));
    p.setBrush(SKIN);
    for (const QRectF& finger :
         {QRectF(10.5, 12.4, 5.3, 2.6), QRectF(10.5, 15, 4.9, 2.6), QRectF(10.5, 17.5, 4.3, 2.5)})
        p.drawRoundedRect(finger, 1.3, 1.3);
    p.setPen(InkPen(0.9, SKIN_INK));
    p.setBrush(Qt::NoBrush);
    QPainterPath thumb;
    thumb.moveTo(6.5, 11.5);
    thumb.quadTo(9, 13.2, 10.5, 13.2);
    p.drawPath(thumb);
    Shape(p, RoundRect(1.5, 8, 3.5, 12.5, 1), Vertical(8, 20.5, SKY_BLUE, BLUE));
}

void DrawWhois(QPainter& p) {
    Globe(p, 10, 13.5, 8);
    Shape(p, Circle(18, 6, 5.2), GOLD);
    QuestionMark(p, 18, 5.4, 0.85, INK, 1.4);
}

void DrawPh(QPainter& p) {
    // A directory: pages, a cover with its label, the binding rings.
    Shape(p, RoundRect(7.5, 4.5, 13.5, 17.5, 1), PAPER);
    Shape(p, RoundRect(5.5, 2.5, 13.5, 18, 1.5), Vertical(2.5, 20.5, GOLD.lighter(115), GOLD));
    Shape(p, RoundRect(8.5, 6.5, 8, 5, 0.8), PAPER, 0.8);
    p.setPen(InkPen(0.8, GREY));
    p.drawLine(QPointF(10, 8.3), QPointF(15, 8.3));
    p.drawLine(QPointF(10, 9.9), QPointF(14, 9.9));
    for (double y : {5.5, 9.5, 13.5, 17.5}) {
        p.setPen(InkPen(0.9));
        p.setBrush(LIGHT_GREY);
        p.drawRoundedRect(QRectF(3.8, y - 1, 3.4, 2), 1, 1);
    }
}

void DrawDnsLookup(QPainter& p) {
    // A signpost: one name, one number, two ways.
    Shape(p, RoundRect(10.75, 2.5, 2.5, 20, 0.6), Vertical(2, 22, LIGHT_GREY, GREY));
    Shape(p, Polygon({{4.5, 4.5}, {18.5, 4.5}, {21.5, 7.5}, {18.5, 10.5}, {4.5, 10.5}}),
          Vertical(4.5, 10.5, LIGHT_GREEN, GREEN));
    Shape(p, Polygon({{19.5, 12.5}, {5.5, 12.5}, {2.5, 15.5}, {5.5, 18.5}, {19.5, 18.5}}),
          Vertical(12.5, 18.5, SKY_BLUE, BLUE));
    p.setPen(InkPen(1.1, PAPER));
    p.drawLine(QPointF(7, 7.5), QPointF(16, 7.5));
    for (double x : {8.0, 11.0, 14.0, 17.0})
        p.drawPoint(QPointF(x, 15.5));
    p.setPen(InkPen(1.0, SLATE));
    p.drawLine(QPointF(7.5, 22.5), QPointF(16.5, 22.5));
}

void DrawPing(QPainter& p) {
    // An echo: waves going out from a source towards a host.
    // Each wave in full colour: one that faded out would vanish into a light or a dark toolbar.
    for (int i = 0; i < 3; ++i) {
        const double r = 5.5 + 4.5 * i;
        p.setPen(QPen(GREEN, 1.7 - 0.2 * i, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4 - r, 12 - r, 2 * r, 2 * r), -48 * 16, 96 * 16);
    }
    Shape(p, Circle(4, 12, 2.6), Vertical(9.4, 14.6, LIGHT_GREEN, GREEN));
    Shape(p, RoundRect(19.5, 8.5, 3, 7, 1), Vertical(8.5, 15.5, LIGHT_GREY, GREY));
}

void Brace(QPainter& p, double x, double dTop, double dBottom, double dDir) {
    // A curly brace opening towards dDir (+1 right, -1 left).
    const double mid = (dTop + dBottom) / 2;
    QPainterPath brace;
    brace.moveTo(x + 2 * dDir, dTop);
    brace.cubicTo(x, dTop, x + dDir, mid - 1, x - dDir, mid);
    brace.cubicTo(x + dDir, mid + 1, x, dBottom, x + 2 * dDir, dBottom);
    p.setPen(InkPen(1.3, DEEP_BLUE));
    p.setBrush(Qt::NoBrush);
    p.drawPath(brace);
}

void DrawDnsRecords(QPainter& p) {
    // A card of records: each row a coloured type tag and its data.
    Shape(p, RoundRect(2.5, 3.5, 19, 17, 1.5), PAPER);
    const QColor tags[] = {GREEN, BLUE, GOLD};
    for (int i = 0; i < 3; ++i) {
        const double y = 7.5 + 4.5 * i;
        Shape(p, RoundRect(4.5, y - 1.5, 5, 3, 0.8), tags[i], 0.8);
        p.setPen(InkPen(1.2, SLATE));
        p.drawLine(QPointF(11.5, y), QPointF(19.5, y));
    }
}

void DrawRdapLookup(QPainter& p) {
    // A registration record in braces, fetched over a locked line.
    Shape(p, RoundRect(2.5, 3.5, 17, 15, 1.5), PAPER);
    Shape(p, RoundRect(2.5, 3.5, 17, 4, 1.5), Vertical(3.5, 7.5, SKY_BLUE, BLUE));
    Brace(p, 5.5, 9, 17, 1);
    Brace(p, 16.5, 9, 17, -1);
    p.setPen(InkPen(0.9, GREY));
    for (double y : {11.0, 13.0, 15.0})
        p.drawLine(QPointF(8.5, y), QPointF(13.5, y));
    // The padlock.
    p.setPen(InkPen(1.3, GREY));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(16, 12.5, 5, 6), 0, 180 * 16);
    Shape(p, RoundRect(15, 15.5, 7, 6, 1), Vertical(15.5, 21.5, PALE_GOLD, GOLD));
    Shape(p, Circle(18.5, 18.2, 0.8), INK, 0.5);
}

void Page(QPainter& p, double x, double y, double w, double h) {
    const double fold = 4;
    Shape(p, Polygon({{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}}),
          PAPER);
    Shape(p, Polygon({{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}}), LIGHT_GREY,
          0.8);
    p.setPen(InkPen(0.9, GREY));
    for (double line = y + 5; line < y + h - 2; line += 2.5)
        p.drawLine(QPointF(x + 2.5, line), QPointF(x + w - 2.5, line));
}

void DrawClearWindow(QPainter& p) {
    Page(p, 2.5, 2.5, 14, 17.5);
    p.save();
    p.translate(16, 16.5);
    p.rotate(-38);
    Shape(p, RoundRect(-6, -3, 7, 6, 1), Vertical(-3, 3, ERASER.lighter(112), ERASER));
    Shape(p, RoundRect(1, -3, 5, 6, 1), Vertical(-3, 3, SKY_BLUE, BLUE));
    p.restore();
}

void DrawRemoveEntry(QPainter& p) {
    // A list with its selected entry, and the sign that takes it away.
    p.setPen(InkPen(0.8, BLUE));
    p.setBrush(SKY_BLUE);
    p.drawRoundedRect(QRectF(2, 8, 18, 5), 1, 1);
    for (double y : {5.5, 10.5, 15.5}) {
        p.setPen(Qt::NoPen);
        p.setBrush(INK);
        p.drawRect(QRectF(3, y - 1, 2, 2));
        p.setPen(InkPen(1.2, y == 10.5 ? INK : SLATE));
        p.drawLine(QPointF(7, y), QPointF(18, y));
    }
    Shape(p, Circle(17.5, 17.5, 5), Vertical(12.5, 22.5, RED.lighter(125), RED));
    p.setPen(Qt::NoPen);
    p.setBrush(PAPER);
    p.drawRoundedRect(QRectF(14.5, 16.7, 6, 1.6), 0.5, 0.5);
}

void DrawPreferences(QPainter& p) {
    // A gear: eight teeth round a hub.
    QPolygonF gear;
    const double dOuter = 10, dInner = 7.2;
    for (int i = 0; i < 8; ++i) {
        const double a = i * 45.0;
        for (const auto& [dAngle, dRadius] :
             {std::pair{a - 15.0, dInner}, std::pair{a - 8.0, dOuter}, std::pair{a + 8.0, dOuter},
              std::pair{a + 15.0, dInner}})
            gear << QPointF(12 + dRadius * std::cos(dAngle * PI / 180),
                            12 + dRadius * std::sin(dAngle * PI / 180));
    }
    QPainterPath path;
    path.addPolygon(gear);
    path.closeSubpath();
    path.addEllipse(QPointF(12, 12), 3, 3);
    QRadialGradient shade(9, 9, 14);
    shade.setColorAt(0, LIGHT_GREY);
    shade.setColorAt(1, GREY);
    Shape(p, path, shade);
}

void DrawFind(QPainter& p) {
    Page(p, 2.5, 2.5, 13, 16);
    p.setPen(QPen(INK, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
    p.setPen(QPen(GREY, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
    Shape(p, Circle(12.5, 12.5, 5.5),
          QColor(SKY_BLUE.red(), SKY_BLUE.green(), SKY_BLUE.blue(), 150), 1.8);
}

void DrawPrint(QPainter& p) {
    Shape(p, RoundRect(6.5, 2.5, 11, 8, 0.5), PAPER);
    Shape(p, RoundRect(2.5, 8.5, 19, 9, 1.8), Vertical(8.5, 17.5, LIGHT_GREY, GREY));
    p.setPen(Qt::NoPen);
    p.setBrush(INK);
    p.drawRect(QRectF(5.5, 14, 13, 1.5));
    p.setBrush(LIGHT_GREEN);
    p.drawEllipse(QPointF(18.5, 11.3), 1, 1);
    Shape(p, RoundRect(6.5, 14.5, 11, 7, 0.5), PAPER);
    p.setPen(InkPen(0.9, GREY));
    p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
    p.drawLine(QPointF(8.5, 19), QPointF(13.5, 19));
}

void DrawFont(QPainter& p) {
    QPainterPath letter = Polygon(
        {{1.5, 21}, {7.8, 3}, {11.2, 3}, {17.5, 21}, {14, 21}, {12.6, 16.8}, {6.4, 16.8}, {5, 21}});
    letter.addPolygon(QPolygonF({{7.4, 13.8}, {9.5, 7.6}, {11.6, 13.8}}));
    letter.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(INK);
    p.drawPath(letter);
    p.setPen(QPen(BLUE, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(19.3, 18.4), 2.3, 2.5);
    p.drawLine(QPointF(21.8, 14.8), QPointF(21.8, 21));
}

void InfoBadge(QPainter& p, double cx, double cy, double r) {
    Shape(p, Circle(cx, cy, r), Vertical(cy - r, cy + r, SKY_BLUE, BLUE));
    p.setPen(Qt::NoPen);
    p.setBrush(PAPER);
    p.drawEllipse(QPointF(cx, cy - r * 0.5), r * 0.17, r * 0.17);
    p.drawRoundedRect(QRectF(cx - r * 0.15, cy - r * 0.18, r * 0.3, r * 0.75), 0.4, 0.4);
}

void DrawWinSockInfo(QPainter& p) {
    // A socket outlet with the sign for information.
    Shape(p, RoundRect(1.5, 3.5, 16, 16, 3), Vertical(3.5, 19.5, PAPER, LIGHT_GREY));
    Shape(p, Circle(9.5, 11.5, 5.5), Vertical(6, 17, LIGHT_GREY, PAPER), 0.9);
    p.setPen(Qt::NoPen);
    p.setBrush(INK);
    p.drawRoundedRect(QRectF(6.7, 9.5, 1.7, 4), 0.6, 0.6);
    p.drawRoundedRect(QRectF(10.6, 9.5, 1.7, 4), 0.6, 0.6);
    InfoBadge(p, 18, 17.5, 5.2);
}

void DrawProgramIconGrid(QPainter& p) {
    NightSky(p, QRectF(1, 1, 22, 22), 4.5);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(1.5, 1.5, 21, 21), 4.2, 4.2);
    p.setClipPath(clip);
    Stars(p, {{5, 13}, {9, 4}, {19.5, 4.5}, {15, 7}, {3.5, 19}, {12.5, 11}, {20.5, 9.5}});
    Globe(p, 17.5, 19.5, 9);
    p.restore();
    ShootingStar(p, QPointF(12.5, 9.5), QPointF(3, 3), 10, 1.3);
}

void DrawAbout(QPainter& p) {
    DrawProgramIconGrid(p);
}

void DrawContextHelp(QPainter& p) {
    Shape(p,
          Polygon({{3.5, 2.5},
                   {3.5, 18.5},
                   {7.4, 14.9},
                   {10.2, 21},
                   {12.8, 19.9},
                   {10.1, 13.9},
                   {15.3, 13.9}}),
          PAPER);
    QuestionMark(p, 18.5, 6.5, 1.35, BLUE, 2.1);
}

using DrawFn = void (*)(QPainter&);

const DrawFn TOOLBAR_IMAGES[TOOLBAR_IMAGE_COUNT] = {
    DrawFinger,     DrawWhois,       DrawPh,          DrawDnsLookup,   DrawDnsRecords, DrawPing,
    DrawRdapLookup, DrawClearWindow, DrawRemoveEntry, DrawPreferences, DrawFind,       DrawPrint,
    DrawFont,       DrawWinSockInfo, DrawAbout,       DrawContextHelp,
};

// ---- the Stop animation

// Where the falling star's head is in frames 1 to 7: top right to bottom left.
QPointF StarHead(int nFrame) {
    const double t = (nFrame - 1) / 6.0;
    return {19.5 - 14.0 * t, 4.0 + 13.0 * t};
}

void DrawStopFrame(QPainter& p, int nFrame) {
    NightSky(p, QRectF(0.5, 0.5, 23, 23), 2);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(1, 1, 22, 22), 1.8, 1.8);
    p.setClipPath(clip);
    Stars(p, {{4, 5}, {9.5, 3}, {15, 9}, {6, 12}, {21, 14}, {12, 16}, {18.5, 3.5}, {3, 17}});
    // A dark hill for the star to fall behind.
    QPainterPath hill;
    hill.moveTo(0, 24);
    hill.cubicTo(6, 17.5, 16, 17.5, 24, 21);
    hill.lineTo(24, 24);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x05, 0x0b, 0x22));
    p.drawPath(hill);
    if (nFrame > 0) {
        const QPointF head = StarHead(nFrame);
        ShootingStar(p, head, QPointF(23, -1), 4.0 + 0.8 * nFrame, nFrame == 7 ? 0.8 : 1.1);
    }
    p.restore();
}

QImage Render(int nPixels, const std::function<void(QPainter&)>& draw) {
    QImage image(nPixels, nPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(nPixels / double(ARTWORK_GRID), nPixels / double(ARTWORK_GRID));
    draw(p);
    return image;
}

// The image over a light halo one grid unit wide that follows its outline. On a light toolbar
// the halo melts into the background and the dark strokes carry the picture; on a dark one the
// halo does, so neither theme loses an image's shape.
QImage WithHalo(const QImage& image) {
    QImage silhouette = image;
    {
        QPainter p(&silhouette);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(silhouette.rect(), Qt::white);
    }
    QImage halo(image.size(), QImage::Format_ARGB32_Premultiplied);
    halo.fill(Qt::transparent);
    {
        QPainter p(&halo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double dRadius = image.width() / double(ARTWORK_GRID);
        constexpr int STEPS = 16;
        for (int i = 0; i < STEPS; ++i) {
            const double dAngle = 2 * PI * i / STEPS;
            p.drawImage(QPointF(dRadius * std::cos(dAngle), dRadius * std::sin(dAngle)),
                        silhouette);
        }
    }
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.setOpacity(0.85);
    p.drawImage(0, 0, halo);
    p.setOpacity(1.0);
    p.drawImage(0, 0, image);
    return result;
}

// An icon drawn when it is first asked for, at the very size asked for, and kept: a start-up
// draws only what its first frame shows.
class CArtworkIconEngine : public QIconEngine {
public:
    CArtworkIconEngine(std::function<QImage(int)> render, QList<int> anSizes)
        : m_render(std::move(render)), m_anSizes(std::move(anSizes)) {}

    void paint(QPainter* pPainter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal dScale =
            pPainter->device() != nullptr ? pPainter->device()->devicePixelRatioF() : qreal(1);
        pPainter->drawPixmap(rect, pixmap(rect.size() * dScale, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Q_UNUSED(state);
        const int nPixels = qMin(size.width(), size.height());
        if (nPixels <= 0)
            return {};
        const qint64 nKey = static_cast<qint64>(nPixels) * 8 + static_cast<int>(mode);
        const auto it = m_cache.constFind(nKey);
        if (it != m_cache.constEnd())
            return *it;
        QPixmap image = QPixmap::fromImage(m_render(nPixels));
        // Disabled and selected looks come from the style, as for any other icon.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, image, &option);
            if (!styled.isNull())
                image = styled;
        }
        m_cache.insert(nKey, image);
        return image;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int nPixels = qMin(size.width(), size.height());
        return {nPixels, nPixels};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int nPixels : m_anSizes)
            sizes.append(QSize(nPixels, nPixels));
        return sizes;
    }

    QIconEngine* clone() const override { return new CArtworkIconEngine(*this); }
    QString key() const override { return QStringLiteral("wendrel-artwork"); }

private:
    std::function<QImage(int)> m_render;
    QList<int> m_anSizes;
    QHash<qint64, QPixmap> m_cache;
};

QIcon IconOf(std::function<QImage(int)> render,
             QList<int> anSizes = {ARTWORK_GRID, 2 * ARTWORK_GRID}) {
    return QIcon(new CArtworkIconEngine(std::move(render), std::move(anSizes)));
}

} // namespace

QImage ToolbarImage(int nIndex, int nPixels) {
    if (nIndex < 0 || nIndex >= TOOLBAR_IMAGE_COUNT)
        return {};
    return WithHalo(Render(nPixels, TOOLBAR_IMAGES[nIndex]));
}

QImage StopFrame(int nFrame, int nPixels) {
    if (nFrame < 0 || nFrame >= STOP_FRAME_COUNT)
        return {};
    // A grid unit smaller all round, which its halo fills.
    return WithHalo(Render(nPixels, [nFrame](QPainter& p) {
        p.translate(ARTWORK_GRID / 2.0, ARTWORK_GRID / 2.0);
        p.scale(22.0 / ARTWORK_GRID, 22.0 / ARTWORK_GRID);
        p.translate(-ARTWORK_GRID / 2.0, -ARTWORK_GRID / 2.0);
        DrawStopFrame(p, nFrame);
    }));
}

QImage ProgramIconImage(int nPixels) {
    return Render(nPixels, DrawProgramIconGrid);
}

QIcon ToolbarIcon(int nIndex) {
    return IconOf([nIndex](int nPixels) { return ToolbarImage(nIndex, nPixels); });
}

QIcon StopFrameIcon(int nFrame) {
    return IconOf([nFrame](int nPixels) { return StopFrame(nFrame, nPixels); });
}

QIcon ProgramIcon() {
    return IconOf(ProgramIconImage, {16, 24, 32, 48, 64, 128, 256});
}
