// SPDX-License-Identifier: MIT
// The transcript font in the profile's "Font" section and its conversion to a screen font.

#include "view/ProfileFont.h"
#include "store/Profile.h"
#include "support/QStringPrinter.h"
#include "view/LogFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Checks how a font passes between the profile, a LOGFONT and a QFont. The storage tests load real
// file content through Loaded, then read or write the "Font" section; the last two tests convert
// between LOGFONT and QFont without a profile. FieldsOf reduces a LOGFONT to the six stored
// values, so one SFields comparison covers them together and passes over fields such as the width
// and strike-out.
struct SFields {
    int nHeight, nWeight, nItalic, nUnderline, nPitchAndFamily;
    QString strFace;
    friend bool operator==(const SFields& a, const SFields& b) {
        return a.nHeight == b.nHeight && a.nWeight == b.nWeight && a.nItalic == b.nItalic &&
               a.nUnderline == b.nUnderline && a.nPitchAndFamily == b.nPitchAndFamily &&
               a.strFace == b.strFace;
    }
    // googletest finds this by argument-dependent lookup; without it a mismatch would print the
    // struct as raw bytes.
    friend void PrintTo(const SFields& f, std::ostream* pStream) {
        *pStream << f.nHeight << "," << f.nWeight << "," << f.nItalic << "," << f.nUnderline << ","
                 << f.nPitchAndFamily << ",\"" << f.strFace.toStdString() << "\"";
    }
};

SFields FieldsOf(const LOGFONT& lf) {
    return {lf.lfHeight,    lf.lfWeight,         lf.lfItalic,
            lf.lfUnderline, lf.lfPitchAndFamily, FaceName(lf)};
}

// Each call overwrites the same font.ini, so a case in a loop starts from its own content alone.
// EXPECT is used because the ASSERT macros return without a value, which this function cannot do.
CProfile Loaded(const QTemporaryDir& dir, const QByteArray& baContent) {
    const QString strPath = dir.filePath("font.ini");
    QFile file(strPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(baContent);
    // Closing flushes the buffered bytes; Load would otherwise miss them.
    file.close();
    CProfile profile(strPath);
    EXPECT_TRUE(profile.Load());
    return profile;
}

TEST(ProfileFontTest, StoredKeysAreReadIntoTheDescription) {
    const QString strLong = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij"; // 36 characters
    struct SCase {
        const char* pszCase;
        QByteArray baProfile;
        SFields expected;
    };
    // Numbers for the byte fields keep their low byte: 257 is 0x101 and gives 1, -1 gives 255, 305
    // is 0x131 and gives 49. Section and key names match in either case. An empty height falls
    // back to 14, but an empty face name stays empty. The long name keeps 31 characters, A to Z
    // and "abcde".
    const SCase aCases[] = {
        {"empty profile", "", {14, 0, 0, 0, 0, "Courier New"}},
        {"all six",
         "[Font]\nHeight=-13\nWeight=700\nItalic=1\nUnderline=1\nPitchAndFamily=49\n"
         "FaceName=DejaVu Sans Mono\n",
         {-13, 700, 1, 1, 49, "DejaVu Sans Mono"}},
        {"low bytes",
         "[font]\nitalic=257\nUNDERLINE=-1\nPitchAndFamily=305\n",
         {14, 0, 1, 255, 49, "Courier New"}},
        {"long face name",
         "[Font]\nFaceName=" + strLong.toLatin1() + "\n",
         {14, 0, 0, 0, 0, strLong.left(31)}},
        {"empty face name", "[Font]\nFaceName=\n", {14, 0, 0, 0, 0, ""}},
        {"huge values",
         "[Font]\nHeight=99999999999\nWeight=-99999999999\n",
         {INT_MAX, INT_MIN, 0, 0, 0, "Courier New"}},
        // A height of 0 means no font is stored; the other keys are read all the same, for the
        // save that writes them back.
        {"height 0",
         "[Font]\nHeight=0\nWeight=700\nItalic=1\nFaceName=Arial\n",
         {0, 700, 1, 0, 0, "Arial"}},
        {"empty height", "[Font]\nHeight=\nWeight=700\n", {14, 700, 0, 0, 0, "Courier New"}},
        {"sign and hex", "[Font]\nHeight=+20\nWeight=0x2BC\n", {20, 700, 0, 0, 0, "Courier New"}},
    };
    QTemporaryDir dir;
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        LOGFONT lf;
        // Filled with values that no case expects, so a field the read skipped would show: with an
        // empty profile, 11 must become 0 and "Kept" must become "Courier New".
        lf.lfWeight = 11;
        lf.lfItalic = 22;
        lf.lfUnderline = 33;
        lf.lfPitchAndFamily = 44;
        SetFaceName(&lf, "Kept");
        ReadProfileFont(Loaded(dir, c.baProfile), "Font", &lf);
        EXPECT_EQ(FieldsOf(lf), c.expected);
        EXPECT_EQ(lf.lfFaceName[LF_FACESIZE - 1], u'\0');
    }
}

TEST(ProfileFontTest, WritesExactlyTheSixKeysInOrder) {
    QTemporaryDir dir;
    CProfile profile = Loaded(dir, "");
    LOGFONT lf;
    lf.lfHeight = -13;
    // Width, strike-out, character set and quality are set so that the exact comparison of the
    // file would expose them if they were written.
    lf.lfWidth = 7;
    lf.lfWeight = 700;
    lf.lfItalic = 255;
    lf.lfStrikeOut = 1;
    lf.lfCharSet = 1;
    lf.lfQuality = 4;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    SetFaceName(&lf, "DejaVu Sans Mono");
    WriteProfileFont(profile, "Font", &lf);
    ASSERT_TRUE(profile.Save());
    QFile file(profile.Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Font]\nHeight=-13\nWeight=700\nItalic=255\n"
                                         "Underline=0\nPitchAndFamily=49\n"
                                         "FaceName=DejaVu Sans Mono\n"));

    // The negative height keeps its sign through a write and a read.
    LOGFONT read;
    // The width of 7 is not stored, but FieldsOf leaves it out, so the two descriptions still
    // compare equal.
    ReadProfileFont(profile, "Font", &read);
    EXPECT_EQ(FieldsOf(read), FieldsOf(lf));
}

TEST(ProfileFontTest, AnUnreadableKeyLeavesTheOthersAsTheyWere) {
    for (const QByteArray& baHeight : {QByteArray("Height="), QByteArray("Height=abc")}) {
        SCOPED_TRACE(baHeight.constData());
        QTemporaryDir dir;
        const QByteArray baFile =
            "[Font]\n" + baHeight + "\nWeight=700\nItalic=1\nFaceName=DejaVu Sans Mono\n";
        CProfile profile = Loaded(dir, baFile);
        LOGFONT lf;
        // If the read gave up at the bad height, the write below would replace the other keys with
        // whatever the description then held.
        ReadProfileFont(profile, "Font", &lf);
        WriteProfileFont(profile, "Font", &lf);
        ASSERT_TRUE(profile.Save());
        QFile file(profile.Path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray baSaved = file.readAll();
        // The line end is part of each text, so Weight=7000 would not pass for Weight=700. What
        // the save makes of the height is not checked.
        for (const char* pszKept : {"Weight=700\n", "Italic=1\n", "FaceName=DejaVu Sans Mono\n"})
            EXPECT_TRUE(baSaved.contains(pszKept)) << baSaved.toStdString();
    }
}

TEST(ProfileFontTest, DescriptionBecomesAScreenFont) {
    LOGFONT lf;
    SetFaceName(&lf, "DejaVu Sans Mono");
    // A negative height gives the character size itself, so -20 becomes 20 pixels.
    lf.lfHeight = -20;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    QFont font = FontFromLogFont(lf);
    EXPECT_EQ(font.family(), "DejaVu Sans Mono");
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());

    // A positive height is the cell: the font's line fits into it.
    lf.lfHeight = 14;
    lf.lfWeight = 0;
    font = FontFromLogFont(lf);
    EXPECT_EQ(font.weight(), QFont::Normal);
    // For a cell of 14 the line may come out one pixel taller; the lower bound catches a font that
    // is far too small.
    EXPECT_LE(QFontMetrics(font).height(), 15);
    EXPECT_GE(QFontMetrics(font).height(), 12);

    // Heights no screen can show are bounded, the most negative one included.
    for (int nHeight : {INT_MIN, INT_MAX, -100000}) {
        // INT_MIN has no positive counterpart in an int, so simply negating it would overflow.
        lf.lfHeight = nHeight;
        lf.lfWeight = nHeight;
        font = FontFromLogFont(lf);
        EXPECT_GE(font.pixelSize(), 1) << nHeight;
        EXPECT_LE(font.pixelSize(), MAX_FONT_PIXELS) << nHeight;
    }
}

TEST(ProfileFontTest, ScreenFontBecomesADescription) {
    QFont font("DejaVu Sans Mono");
    font.setPointSize(12);
    font.setBold(true);
    font.setStrikeOut(true);
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, stored as a negative height.
    LOGFONT lf = LogFontFromFont(font, 96);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(FaceName(lf), "DejaVu Sans Mono");
    // The pitch is checked only where the font found on this machine is fixed-pitch; the mask
    // leaves out the family bits.
    if (QFontInfo(font).fixedPitch()) {
        EXPECT_EQ(lf.lfPitchAndFamily & 0x03, FIXED_PITCH);
    }
    // And back: the same size on the screen.
    EXPECT_EQ(FontFromLogFont(lf).pixelSize(), 16);

    // A face name cut at 31 characters never keeps half of a character.
    SetFaceName(&lf, QString(30, 'x') + QString::fromUtf8("\xF0\x9F\x98\x80"));
    // The last character takes two UTF-16 units, making 32. A plain cut at 31 would leave a lone
    // surrogate, so the whole pair goes and 30 remain.
    EXPECT_EQ(FaceName(lf), QString(30, 'x'));
}

} // namespace
