// SPDX-License-Identifier: MIT
#pragma once
// The transcript font's description, with the fields the profile and the Font command name, and
// the one place where it is turned into a QFont and back.

#include <QFont>
#include <QString>
#include <cstdint>

constexpr int LF_FACESIZE = 32;

// lfPitchAndFamily: the pitch in the low two bits, the family in the high four.
constexpr std::uint8_t DEFAULT_PITCH = 0;
constexpr std::uint8_t FIXED_PITCH = 1;
constexpr std::uint8_t VARIABLE_PITCH = 2;
constexpr std::uint8_t FF_DONTCARE = 0x00;
constexpr std::uint8_t FF_ROMAN = 0x10;
constexpr std::uint8_t FF_SWISS = 0x20;
constexpr std::uint8_t FF_MODERN = 0x30;
constexpr std::uint8_t FF_SCRIPT = 0x40;
constexpr std::uint8_t FF_DECORATIVE = 0x50;

constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t DEFAULT_QUALITY = 0;
constexpr std::uint8_t NONANTIALIASED_QUALITY = 3;
constexpr std::uint8_t ANTIALIASED_QUALITY = 4;

// Larger than any screen font; a profile value beyond it is shown at this size.
constexpr int MAX_FONT_PIXELS = 500;

struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};
};

QString FaceName(const LOGFONT& lf);
// Keeps at most the first LF_FACESIZE - 1 characters (never half of a surrogate pair) and ends
// them with NUL.
void SetFaceName(LOGFONT* plf, const QString& strFace);

// The installed family of that name (its own spelling), or the system's fixed-pitch family when
// none is installed; empty for an empty name.
QString InstalledFamily(const QString& strFace);
// A negative lfHeight is the character height in pixels, a positive one the cell height
// (character plus internal leading); either is bounded by MAX_FONT_PIXELS. lfWeight 0 is normal.
// A face that is not installed gives the system's fixed-pitch font; the description keeps it.
QFont FontFromLogFont(const LOGFONT& lf);
// The description of a font as shown at nDpiY dots per inch: lfHeight is minus its pixel height.
LOGFONT LogFontFromFont(const QFont& font, int nDpiY);
