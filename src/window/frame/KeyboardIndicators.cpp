#include "frame/KeyboardIndicators.h"

#include <QDir>
#include <QFile>

namespace {
const char* const LIGHT_SUFFIX[] = {"::capslock", "::numlock", "::scrolllock"};
}

CKeyboardIndicators::CKeyboardIndicators(const QString& strLedsFolder)
    : m_strFolder(strLedsFolder) {
    Rescan();
}

void CKeyboardIndicators::Rescan() {
    const QStringList astrNames =
        QDir(m_strFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (int i = 0; i < 3; ++i) {
        m_astrLights[i].clear();
        for (const QString& strName : astrNames) {
            if (strName.endsWith(QLatin1String(LIGHT_SUFFIX[i])))
                m_astrLights[i].append(m_strFolder + QLatin1Char('/') + strName +
                                       QStringLiteral("/brightness"));
        }
    }
}

bool CKeyboardIndicators::IsKnown(EIndicator eIndicator) const {
    return !m_astrLights[eIndicator].isEmpty();
}

bool CKeyboardIndicators::IsOn(EIndicator eIndicator) const {
    for (const QString& strPath : m_astrLights[eIndicator]) {
        QFile file(strPath);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A brightness of 0 is off; any other number is on.
        const QByteArray baValue = file.read(16).trimmed();
        bool bOk = false;
        if (baValue.toInt(&bOk) != 0 && bOk)
            return true;
    }
    return false;
}
