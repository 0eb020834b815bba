// SPDX-License-Identifier: MIT
#pragma once
// The program's one profile, loaded on first use from CProfile::DefaultPath() or the file the
// command line named.

class CProfile;
class QString;

CProfile& AfxGetProfile();
// Forgets the loaded profile, so the next use loads the file again (tests, and a new start).
void AfxResetProfile();
// The file the profile is loaded from and saved to from now on; an empty path is the default
// again. Forgets the loaded profile.
void AfxSetProfilePath(const QString& strPath);
