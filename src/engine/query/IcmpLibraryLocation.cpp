#include "query/IcmpLibraryLocation.h"

#include "store/Profile.h"

#include <QCoreApplication>
#include <QDir>

namespace {
constexpr const char* ICMP_LIBRARY_FILE = "libwendrel_icmp.so";
constexpr const char* PROFILE_SECTION = "Ping";
constexpr const char* KEY_LIBRARY = "IcmpLibrary";
constexpr const char* KEY_LIBRARY_PATH = "IcmpLibraryPath";
} // namespace

CIcmpLibraryLocation CIcmpLibraryLocation::Default() {
    CIcmpLibraryLocation location;
    location.m_strFileName = QString::fromLatin1(ICMP_LIBRARY_FILE);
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
    const QString strSection = QString::fromLatin1(PROFILE_SECTION);
    location.m_strFileName = profile.GetProfileString(strSection, QString::fromLatin1(KEY_LIBRARY),
                                                      location.m_strFileName);
    const QString strPath = profile.GetProfileString(
        strSection, QString::fromLatin1(KEY_LIBRARY_PATH), location.m_astrFolders.join(':'));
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
