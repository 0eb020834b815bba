// SPDX-License-Identifier: MIT
#include "view/PrintPlainText.h"

#include "view/TabStops.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextLayout>

bool PrintPlainText(QPrinter* pPrinter, const QString& strText, const QFont& font) {
    QPainter painter;
    if (!painter.begin(pPrinter))
        return false;
    painter.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab stops are given at the screen's resolution; the layout scales them to the printer's.
    option.setTabStopDistance(TabStopDistance(font));
    const QSizeF sizePage = pPrinter->pageLayout().paintRectPixels(pPrinter->resolution()).size();

    // Line by line, each page from its own top: a text of any length keeps every coordinate
    // small (one laid-out document of a long transcript runs past what layout coordinates hold).
    QStringList astrLines = strText.split(QLatin1Char('\n'));
    if (astrLines.size() > 1 && astrLines.last().isEmpty())
        astrLines.removeLast();
    qreal dY = 0;
    for (const QString& strLine : std::as_const(astrLines)) {
        QTextLayout layout(strLine, font, pPrinter);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(sizePage.width());
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (dY > 0 && dY + line.height() > sizePage.height()) {
                pPrinter->newPage();
                dY = 0;
            }
            line.draw(&painter, QPointF(0, dY - line.y()));
            dY += line.height();
        }
    }
    return painter.end();
}
