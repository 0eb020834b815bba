// SPDX-License-Identifier: MIT
#include "frame/KeyboardIndicators.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
// Xlib last: its macros (None, Bool, Status) would clash with the Qt headers.
#include <X11/XKBlib.h>

namespace {
// Tells whether the three lock lights are on, from XKB indicators where an X display has them and
// otherwise from LED brightness files. Rescan finds the sources and stores them per indicator;
// IsKnown looks only at what it stored, while IsOn reads the current state from them. Both name
// tables and both member arrays are indexed by EIndicator, so their order must match the enum.
const char* const LIGHT_SUFFIX[] = {"::capslock", "::numlock", "::scrolllock"};
// The names XKB gives the lock indicators.
const char* const X_INDICATOR_NAME[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
} // namespace

CKeyboardIndicators::CKeyboardIndicators(const QString& strLedsFolder, _XDisplay* pXDisplay)
    : m_strFolder(strLedsFolder), m_pXDisplay(pXDisplay) {
    Rescan();
}

_XDisplay* CKeyboardIndicators::ApplicationXDisplay() {
    if (qGuiApp == nullptr)
        return nullptr;
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 != nullptr ? pX11->display() : nullptr;
}

void CKeyboardIndicators::Rescan() {
    const QStringList astrNames =
        QDir(m_strFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (int i = 0; i < 3; ++i) {
        m_astrLights[i].clear();
        for (const QString& strName : astrNames) {
            // With the default folder, "input3::capslock" adds
            // "/sys/class/leds/input3::capslock/brightness" to list 0; several keyboards can add
            // to one list.
            if (strName.endsWith(QLatin1String(LIGHT_SUFFIX[i])))
                m_astrLights[i].append(m_strFolder + QLatin1Char('/') + strName +
                                       QStringLiteral("/brightness"));
        }
    }

    // The version numbers go in as those of the Xlib headers and come back as the server's.
    int nOpcode = 0, nEvent = 0, nError = 0, nMajor = XkbMajorVersion, nMinor = XkbMinorVersion;
    const bool bXkb = m_pXDisplay != nullptr &&
                      XkbQueryExtension(m_pXDisplay, &nOpcode, &nEvent, &nError, &nMajor, &nMinor);
    for (int i = 0; i < 3; ++i) {
        m_aXIndicator[i] = 0;
        if (!bXkb)
            continue;
        // Only a name the server knows as an indicator counts.
        const Atom atomName = XInternAtom(m_pXDisplay, X_INDICATOR_NAME[i], True);
        int nIndex = -1;
        // With only-if-exists True, XInternAtom gives 0 for a name nobody has interned, so no atom
        // is created.
        if (atomName != 0 &&
            XkbGetNamedIndicator(m_pXDisplay, atomName, &nIndex, nullptr, nullptr, nullptr))
            m_aXIndicator[i] = atomName;
    }
}

bool CKeyboardIndicators::IsKnown(EIndicator eIndicator) const {
    return m_aXIndicator[eIndicator] != 0 || !m_astrLights[eIndicator].isEmpty();
}

bool CKeyboardIndicators::IsOn(EIndicator eIndicator) const {
    // The server's answer wins even when it is off; the LED files count only without an atom or
    // when the call fails.
    if (m_aXIndicator[eIndicator] != 0) {
        int nIndex = -1;
        Bool bOn = False;
        if (XkbGetNamedIndicator(m_pXDisplay, m_aXIndicator[eIndicator], &nIndex, &bOn, nullptr,
                                 nullptr))
            return bOn != False;
    }
    return IsLedOn(eIndicator);
}

bool CKeyboardIndicators::IsLedOn(EIndicator eIndicator) const {
    // One lit keyboard is enough, and a file that no longer opens is skipped.
    for (const QString& strPath : m_astrLights[eIndicator]) {
        QFile file(strPath);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A brightness of 0 is off; any other number is on.
        const QByteArray baValue = file.read(16).trimmed();
        bool bOk = false;
        // toInt sets bOk before it is tested; "1" after trimming is on, while empty or non-numeric
        // text gives 0.
        if (baValue.toInt(&bOk) != 0 && bOk)
            return true;
    }
    return false;
}
