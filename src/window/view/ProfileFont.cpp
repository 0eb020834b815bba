// SPDX-License-Identifier: MIT
#include "view/ProfileFont.h"

#include "store/AppProfile.h"
#include "store/Profile.h"
#include "store/ProfileKeys.h"

namespace {
QString Key(const ProfileIntKey& key) {
    return QString::fromLatin1(key.pszKey);
}
} // namespace

void ReadProfileFont(const CProfile& profile, const QString& strSection, LOGFONT* plf) {
    using namespace profile_keys;
    auto readInt = [&](const ProfileIntKey& key) {
        return profile.GetProfileInt(strSection, Key(key), key.nDefault);
    };
    // Every field is read even when the height says no font is stored: a save writes them all
    // back, and a hand-edited height must not wipe the user's other font keys.
    plf->lfHeight = readInt(FONT_HEIGHT);
    plf->lfWeight = readInt(FONT_WEIGHT);
    // The one-byte fields keep the low byte of what is stored.
    plf->lfItalic = static_cast<std::uint8_t>(readInt(FONT_ITALIC));
    plf->lfUnderline = static_cast<std::uint8_t>(readInt(FONT_UNDERLINE));
    plf->lfPitchAndFamily = static_cast<std::uint8_t>(readInt(FONT_PITCH_AND_FAMILY));
    SetFaceName(plf,
                profile.GetProfileString(strSection, QString::fromLatin1(FONT_FACE_NAME.pszKey),
                                         QString::fromLatin1(FONT_FACE_NAME.pszDefault)));
}

void WriteProfileFont(CProfile& profile, const QString& strSection, const LOGFONT* plf) {
    using namespace profile_keys;
    auto writeInt = [&](const ProfileIntKey& key, int nValue) {
        profile.WriteProfileInt(strSection, Key(key), nValue, key.nDefault);
    };
    writeInt(FONT_HEIGHT, plf->lfHeight);
    writeInt(FONT_WEIGHT, plf->lfWeight);
    writeInt(FONT_ITALIC, plf->lfItalic);
    writeInt(FONT_UNDERLINE, plf->lfUnderline);
    writeInt(FONT_PITCH_AND_FAMILY, plf->lfPitchAndFamily);
    profile.WriteProfileString(strSection, QString::fromLatin1(FONT_FACE_NAME.pszKey),
                               FaceName(*plf), QString::fromLatin1(FONT_FACE_NAME.pszDefault));
}

void ReadProfileFont(const QString& strSection, LOGFONT* plf) {
    ReadProfileFont(AfxGetProfile(), strSection, plf);
}

void WriteProfileFont(const QString& strSection, const LOGFONT* plf) {
    WriteProfileFont(AfxGetProfile(), strSection, plf);
}
