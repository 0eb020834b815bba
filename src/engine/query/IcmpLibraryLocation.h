// SPDX-License-Identifier: MIT
#pragma once
// Where the Ping command finds the ICMP echo library: a file name looked up in a list of
// folders. The profile's "Ping" section can change both ("IcmpLibrary", "IcmpLibraryPath" with
// the folders separated by ':'); by default the library is looked for next to the executables,
// then in the folder it is installed to (as seen from the executables, then as configured).

#include <QString>
#include <QStringList>

class CProfile;

struct CIcmpLibraryLocation {
    QString m_strFileName;
    QStringList m_astrFolders;

    static CIcmpLibraryLocation Default();
    static CIcmpLibraryLocation FromProfile(const CProfile& profile);

    // The paths to try, in order; an absolute file name is the only one.
    QStringList Candidates() const;
};
