// SPDX-License-Identifier: MIT
#include "query/IcmpLibraryLocation.h"

#include "store/Profile.h"
#include "store/ProfileKeys.h"

#include <QCoreApplication>
#include <QDir>

namespace {
// Works out the file paths at which the ICMP library is looked for. Default pairs a fixed file
// name with folders taken from the program's directory and from build-time macros. FromProfile
// starts from that and lets the profile replace the name and the folder list. Candidates joins the
// two into paths, without checking that the files exist.
constexpr const char* ICMP_LIBRARY_FILE = "libwendrel_icmp.so";
} // namespace

CIcmpLibraryLocation CIcmpLibraryLocation::Default() {
    CIcmpLibraryLocation location;
    location.m_strFileName = QString::fromLatin1(ICMP_LIBRARY_FILE);
    // The program's directory is known only once an application object exists; without one, just
    // the configured install folder can remain.
    if (QCoreApplication::instance() != nullptr) {
        const QString strExeDir = QCoreApplication::applicationDirPath();
        location.m_astrFolders.append(strExeDir);
#ifdef WENDREL_ICMP_FROM_BINDIR
        location.m_astrFolders.append(
            QDir::cleanPath(QDir(strExeDir).filePath(QStringLiteral(WENDREL_ICMP_FROM_BINDIR))));
#endif
    }
#ifdef WENDREL_ICMP_INSTALL_DIR
    location.m_astrFolders.append(QStringLiteral(WENDREL_ICMP_INSTALL_DIR));
#endif
    return location;
}

CIcmpLibraryLocation CIcmpLibraryLocation::FromProfile(const CProfile& profile) {
    CIcmpLibraryLocation location = Default();
    using profile_keys::ICMP_LIBRARY;
    using profile_keys::ICMP_LIBRARY_PATH;
    // The defaults depend on where the program runs from, so they are not in the key table.
    location.m_strFileName =
        profile.GetProfileString(QString::fromLatin1(ICMP_LIBRARY.pszSection),
                                 QString::fromLatin1(ICMP_LIBRARY.pszKey), location.m_strFileName);
    // The default folders are joined into the same ':' form a profile value has, so one split
    // serves both. Empty parts are dropped: "/a::/b" gives two folders.
    const QString strPath = profile.GetProfileString(
        QString::fromLatin1(ICMP_LIBRARY_PATH.pszSection),
        QString::fromLatin1(ICMP_LIBRARY_PATH.pszKey), location.m_astrFolders.join(':'));
    location.m_astrFolders = strPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return location;
}

QStringList CIcmpLibraryLocation::Candidates() const {
    if (m_strFileName.isEmpty())
        return {};
    if (QDir::isAbsolutePath(m_strFileName))
        return {m_strFileName};
    QStringList astrPaths;
    for (const QString& strFolder : m_astrFolders)
        astrPaths.append(QDir(strFolder).filePath(m_strFileName));
    return astrPaths;
}
