#pragma once
// The program's one profile, loaded on first use from CProfile::DefaultPath().

class CProfile;

CProfile& AfxGetProfile();
// Forgets the loaded profile, so the next use loads the file again (tests, and a new start).
void AfxResetProfile();
