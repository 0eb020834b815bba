#pragma once
// The state of the Caps Lock, Num Lock and Scroll Lock keys, as far as the system tells it. Qt
// has no call for it; Linux shows each keyboard's lock lights under /sys/class/leds
// ("input3::capslock/brightness"), readable by every user. Where no keyboard shows a light (a
// virtual display, a remote session) the state is unknown and reads as off.

#include <QString>
#include <QStringList>

class CKeyboardIndicators {
public:
    enum EIndicator { CAPS_LOCK, NUM_LOCK, SCROLL_LOCK };

    // strLedsFolder: where the lights are listed; tests point it at a folder of their own.
    explicit CKeyboardIndicators(const QString& strLedsFolder = QStringLiteral("/sys/class/leds"));

    // True when some keyboard has this light.
    bool IsKnown(EIndicator eIndicator) const;
    // True when a keyboard's light of this kind is on. Reads the lights each time.
    bool IsOn(EIndicator eIndicator) const;
    // Looks for the lights again (a keyboard plugged in or removed).
    void Rescan();

private:
    QString m_strFolder;
    QStringList m_astrLights[3]; // brightness files per indicator
};
