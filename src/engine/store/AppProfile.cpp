#include "store/AppProfile.h"

#include "store/Profile.h"

#include <memory>

namespace {
std::unique_ptr<CProfile>& Instance() {
    static std::unique_ptr<CProfile> pProfile;
    return pProfile;
}
} // namespace

CProfile& AfxGetProfile() {
    std::unique_ptr<CProfile>& pProfile = Instance();
    if (!pProfile) {
        pProfile = std::make_unique<CProfile>(CProfile::DefaultPath());
        pProfile->Load();
    }
    return *pProfile;
}

void AfxResetProfile() {
    Instance().reset();
}
