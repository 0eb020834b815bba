#include "view/ProfileFont.h"

#include "store/AppProfile.h"
#include "store/Profile.h"

void ReadProfileFont(const CProfile& profile, const QString& strSection, LOGFONT* plf) {
    plf->lfHeight = profile.GetProfileInt(strSection, "Height", 14);
    if (plf->lfHeight == 0)
        return;
    plf->lfWeight = profile.GetProfileInt(strSection, "Weight", 0);
    // The one-byte fields keep the low byte of what is stored.
    plf->lfItalic = static_cast<std::uint8_t>(profile.GetProfileInt(strSection, "Italic", 0));
    plf->lfUnderline = static_cast<std::uint8_t>(profile.GetProfileInt(strSection, "Underline", 0));
    plf->lfPitchAndFamily =
        static_cast<std::uint8_t>(profile.GetProfileInt(strSection, "PitchAndFamily", 0));
    SetFaceName(plf,
                profile.GetProfileString(strSection, "FaceName", QStringLiteral("Courier New")));
}

void WriteProfileFont(CProfile& profile, const QString& strSection, const LOGFONT* plf) {
    profile.WriteProfileInt(strSection, "Height", plf->lfHeight);
    profile.WriteProfileInt(strSection, "Weight", plf->lfWeight);
    profile.WriteProfileInt(strSection, "Italic", plf->lfItalic);
    profile.WriteProfileInt(strSection, "Underline", plf->lfUnderline);
    profile.WriteProfileInt(strSection, "PitchAndFamily", plf->lfPitchAndFamily);
    profile.WriteProfileString(strSection, "FaceName", FaceName(*plf));
}

void ReadProfileFont(const QString& strSection, LOGFONT* plf) {
    ReadProfileFont(AfxGetProfile(), strSection, plf);
}

void WriteProfileFont(const QString& strSection, const LOGFONT* plf) {
    WriteProfileFont(AfxGetProfile(), strSection, plf);
}
