// SPDX-License-Identifier: MIT
#include "view/FontDialogStyle.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <cstdlib>
#include <memory>

// Carries a weight and slant from one font family to the next while the user browses the font
// dialog. KeepStyleAcrossFamilies remembers what is wanted in a state shared with its signal
// handler, and on a change of family asks NearestStyle for the closest match and sets it in the
// dialog.
QString NearestStyle(const QString& strFamily, int nWeight, bool bItalic) {
    QString strNearest;
    int nBest = 0;
    for (const QString& strStyle : QFontDatabase::styles(strFamily)) {
        // The 10000 outweighs any weight difference, so slant decides first: for 400 upright, Bold
        // (700) scores 300 and beats Oblique (400) with 10000.
        const int nScore = (QFontDatabase::italic(strFamily, strStyle) != bItalic ? 10000 : 0) +
                           std::abs(QFontDatabase::weight(strFamily, strStyle) - nWeight);
        if (strNearest.isEmpty() || nScore < nBest) {
            strNearest = strStyle;
            nBest = nScore;
        }
    }
    return strNearest;
}

void KeepStyleAcrossFamilies(QFontDialog* pDialog) {
    struct SWanted {
        QString strFamily;
        int nWeight;
        bool bItalic;
    };
    const QFont start = pDialog->currentFont();
    // Shared, because the handler outlives this function and must keep its changes between
    // signals.
    auto pWanted = std::make_shared<SWanted>(
        SWanted{start.family(), start.weight(), start.style() != QFont::StyleNormal});
    const auto onChanged = [pDialog, pWanted](const QFont& font) {
        // Within one family the user chose the style: that is what is wanted.
        if (font.family() == pWanted->strFamily) {
            pWanted->nWeight = font.weight();
            pWanted->bItalic = font.style() != QFont::StyleNormal;
            return;
        }
        // Recorded before setCurrentFont below, whose own change signal then takes the same-family
        // branch instead of starting another replacement.
        pWanted->strFamily = font.family();
        // A style the dialog found by name stays; only its fallback, the family's first style,
        // is replaced.
        const QStringList astrStyles = QFontDatabase::styles(font.family());
        if (astrStyles.isEmpty() || font.styleName() != astrStyles.first())
            return;
        const QString strStyle = NearestStyle(font.family(), pWanted->nWeight, pWanted->bItalic);
        if (strStyle.isEmpty() || strStyle == font.styleName())
            return;
        QFont kept = QFontDatabase::font(font.family(), strStyle, qRound(font.pointSizeF()));
        // The call above takes whole points only; this restores a size such as 10.5.
        kept.setPointSizeF(font.pointSizeF());
        pDialog->setCurrentFont(kept);
    };
    QObject::connect(pDialog, &QFontDialog::currentFontChanged, pDialog, onChanged);
}
