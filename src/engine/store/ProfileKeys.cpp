// SPDX-License-Identifier: MIT
#include "store/ProfileKeys.h"

#include "store/Profile.h"

int GetProfileInt(const CProfile& profile, const ProfileIntKey& key) {
    return profile.GetProfileInt(QString::fromLatin1(key.pszSection),
                                 QString::fromLatin1(key.pszKey), key.nDefault);
}

QString GetProfileString(const CProfile& profile, const ProfileStringKey& key) {
    return profile.GetProfileString(QString::fromLatin1(key.pszSection),
                                    QString::fromLatin1(key.pszKey),
                                    QString::fromLatin1(key.pszDefault));
}

void WriteProfileInt(CProfile& profile, const ProfileIntKey& key, int nValue) {
    profile.WriteProfileInt(QString::fromLatin1(key.pszSection), QString::fromLatin1(key.pszKey),
                            nValue, key.nDefault);
}

void WriteProfileString(CProfile& profile, const ProfileStringKey& key, const QString& strValue) {
    profile.WriteProfileString(QString::fromLatin1(key.pszSection), QString::fromLatin1(key.pszKey),
                               strValue, QString::fromLatin1(key.pszDefault));
}

namespace profile_keys {
const HistoryList& HistoryListOf(int nBoxId) {
    for (const HistoryList& list : HISTORY_LISTS) {
        if (list.nBoxId == nBoxId)
            return list;
    }
    return HISTORY_LISTS[0];
}
} // namespace profile_keys
