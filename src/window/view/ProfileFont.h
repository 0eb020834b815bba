// SPDX-License-Identifier: MIT
#pragma once
// The transcript font in a profile section: "Height", "Weight", "Italic", "Underline",
// "PitchAndFamily" and "FaceName".

#include "view/LogFont.h"

class CProfile;

// Reads the six keys over *plf; a stored height of 0 means no font is stored, and then no other
// key is read and the other fields keep their values.
void ReadProfileFont(const CProfile& profile, const QString& strSection, LOGFONT* plf);
void WriteProfileFont(CProfile& profile, const QString& strSection, const LOGFONT* plf);

// The same on the application's profile.
void ReadProfileFont(const QString& strSection, LOGFONT* plf);
void WriteProfileFont(const QString& strSection, const LOGFONT* plf);
