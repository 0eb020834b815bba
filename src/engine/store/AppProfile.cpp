// SPDX-License-Identifier: MIT
#include "store/AppProfile.h"

#include "store/Profile.h"

#include <QString>
#include <memory>

namespace {
std::unique_ptr<CProfile>& Instance() {
    static std::unique_ptr<CProfile> pProfile;
    return pProfile;
}

QString& ChosenPath() {
    static QString strPath;
    return strPath;
}
} // namespace

// The reference is valid only until AfxResetProfile or AfxSetProfilePath destroys the object, so
// fetch it anew instead of keeping it.
CProfile& AfxGetProfile() {
    std::unique_ptr<CProfile>& pProfile = Instance();
    if (!pProfile) {
        const QString& strChosen = ChosenPath();
        pProfile =
            std::make_unique<CProfile>(strChosen.isEmpty() ? CProfile::DefaultPath() : strChosen);
        pProfile->Load();
    }
    return *pProfile;
}

void AfxResetProfile() {
    Instance().reset();
}

// Loads nothing itself: the new path takes effect when AfxGetProfile next finds no profile.
void AfxSetProfilePath(const QString& strPath) {
    ChosenPath() = strPath;
    Instance().reset();
}
