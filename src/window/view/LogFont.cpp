// SPDX-License-Identifier: MIT
#include "view/LogFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>

namespace {

// The family bits decide first; only when they name no known family does the pitch count, so a
// fixed pitch alone still asks for a typewriter face.
QFont::StyleHint StyleHintOf(std::uint8_t nPitchAndFamily) {
    switch (nPitchAndFamily & 0xF0) {
    case FF_ROMAN:
        return QFont::Serif;
    case FF_SWISS:
        return QFont::SansSerif;
    case FF_MODERN:
        return QFont::TypeWriter;
    case FF_SCRIPT:
        return QFont::Cursive;
    case FF_DECORATIVE:
        return QFont::Decorative;
    default:
        return (nPitchAndFamily & 0x03) == FIXED_PITCH ? QFont::TypeWriter : QFont::AnyStyle;
    }
}

// The way back from StyleHintOf, with several hints sharing a family: Monospace returns as
// TypeWriter after a round trip. Without a usable hint, a fixed pitch gives FF_MODERN.
std::uint8_t FamilyOf(QFont::StyleHint hint, bool bFixedPitch) {
    switch (hint) {
    case QFont::Serif:
        return FF_ROMAN;
    case QFont::SansSerif:
        return FF_SWISS;
    case QFont::TypeWriter:
    case QFont::Monospace:
        return FF_MODERN;
    case QFont::Cursive:
        return FF_SCRIPT;
    case QFont::Decorative:
    case QFont::Fantasy:
        return FF_DECORATIVE;
    default:
        return bFixedPitch ? FF_MODERN : FF_DONTCARE;
    }
}

} // namespace

QString FaceName(const LOGFONT& lf) {
    int nLength = 0;
    // The length is bounded by the array as well as by NUL, so a name that fills all 32 places
    // without a terminator is not read past its end.
    while (nLength < LF_FACESIZE && lf.lfFaceName[nLength] != 0)
        ++nLength;
    return QString(reinterpret_cast<const QChar*>(lf.lfFaceName), nLength);
}

void SetFaceName(LOGFONT* plf, const QString& strFace) {
    qsizetype nLength = std::min<qsizetype>(strFace.size(), LF_FACESIZE - 1);
    // Applies only when the name was cut: if the 31st unit is the first half of a pair, 30 are
    // kept.
    if (nLength > 0 && nLength < strFace.size() && strFace.at(nLength - 1).isHighSurrogate())
        --nLength;
    // Clearing the whole array first supplies the terminator and leaves no remains of a longer
    // earlier name.
    std::fill(std::begin(plf->lfFaceName), std::end(plf->lfFaceName), u'\0');
    for (qsizetype i = 0; i < nLength; ++i)
        plf->lfFaceName[i] = strFace.at(i).unicode();
}

QString InstalledFamily(const QString& strFace) {
    if (strFace.isEmpty())
        return {};
    for (const QString& strFamily : QFontDatabase::families()) {
        // Returns the database's spelling, not the caller's, so "dejavu sans mono" comes back as
        // "DejaVu Sans Mono" where that is installed.
        if (strFamily.compare(strFace, Qt::CaseInsensitive) == 0)
            return strFamily;
    }
    // What the system would otherwise put in its place is any font at all, often a thin one: the
    // system's own fixed-pitch font suits a transcript better.
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

QFont FontFromLogFont(const LOGFONT& lf) {
    QFont font;
    const QString strFamily = InstalledFamily(FaceName(lf));
    // An empty face name leaves the family of the default QFont in place.
    if (!strFamily.isEmpty())
        font.setFamily(strFamily);
    font.setStyleHint(StyleHintOf(lf.lfPitchAndFamily));
    font.setFixedPitch((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH);
    // Zero stands for normal and must be tested before the clamp, which would make it 1, the
    // thinnest weight. Other values are forced into the 1 to 1000 that QFont accepts.
    font.setWeight(lf.lfWeight == 0 ? QFont::Normal
                                    : static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (lf.lfQuality == ANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::PreferAntialias);

    // In 64 bits: the most negative height has no positive counterpart in an int.
    const long long nHeight = lf.lfHeight;
    double dPixels = nHeight < 0 ? -static_cast<double>(nHeight) : static_cast<double>(nHeight);
    if (nHeight > 0) {
        // A cell height holds the font's ascent and descent; the pixel size is the smaller em.
        QFont probe(font);
        // Measures the cell at 100 pixels and scales by proportion: if that cell is 118 high, a
        // cell height of 20 gives 20 * 100 / 118 = 16.9, set as 17 pixels. The probe is made after
        // family, weight and slant are set, since they affect the measure.
        probe.setPixelSize(100);
        const qreal dCell = QFontMetricsF(probe).height();
        if (dCell > 0)
            dPixels = std::min(dPixels, 2.0 * MAX_FONT_PIXELS) * 100.0 / dCell;
    }
    // Adding 0.5 makes the cast round to the nearest pixel. The clamp is done on the double,
    // before the cast, so a huge height cannot overflow the int.
    font.setPixelSize(static_cast<int>(std::clamp(dPixels + 0.5, 1.0, double(MAX_FONT_PIXELS))));
    return font;
}

LOGFONT LogFontFromFont(const QFont& font, int nDpiY) {
    const QFontInfo info(font);
    int nPixels = font.pixelSize();
    // A font set in points reports a pixel size of -1. At 96 dots per inch, 12 points give 12 * 96
    // / 72 = 16 pixels. If neither size is usable, the size of the resolved font is taken.
    if (nPixels <= 0 && font.pointSizeF() > 0 && nDpiY > 0)
        nPixels = static_cast<int>(font.pointSizeF() * nDpiY / 72.0 + 0.5);
    if (nPixels <= 0)
        nPixels = info.pixelSize();

    LOGFONT lf;
    // Negative marks a character height, so FontFromLogFont takes it back as the pixel size
    // without the cell conversion.
    lf.lfHeight = -nPixels;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.style() != QFont::StyleNormal ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (font.styleStrategy() & QFont::NoAntialias)
        lf.lfQuality = NONANTIALIASED_QUALITY;
    else if (font.styleStrategy() & QFont::PreferAntialias)
        lf.lfQuality = ANTIALIASED_QUALITY;
    else
        lf.lfQuality = DEFAULT_QUALITY;
    // Pitch comes from the font actually matched, while the name and style hint stored below are
    // those requested.
    const bool bFixedPitch = info.fixedPitch();
    lf.lfPitchAndFamily = static_cast<std::uint8_t>((bFixedPitch ? FIXED_PITCH : VARIABLE_PITCH) |
                                                    FamilyOf(font.styleHint(), bFixedPitch));
    SetFaceName(&lf, font.family());
    return lf;
}
