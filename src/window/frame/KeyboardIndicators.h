// SPDX-License-Identifier: MIT
#pragma once
// The state of the Caps Lock, Num Lock and Scroll Lock keys, as far as the system tells it. Qt
// has no call for it. Where the window runs on an X server, the server's keyboard indicators
// (XKB) tell it, for any keyboard the server has, a virtual or remote one too. Otherwise Linux
// shows each keyboard's lock lights under /sys/class/leds ("input3::capslock/brightness"),
// readable by every user. Where neither knows a light the state is unknown and reads as off.

#include <QString>
#include <QStringList>

struct _XDisplay;

class CKeyboardIndicators {
public:
    enum EIndicator { CAPS_LOCK, NUM_LOCK, SCROLL_LOCK };

    // strLedsFolder: where the lights are listed; tests point it at a folder of their own.
    // pXDisplay: the X server to ask, by default the one the application runs on (none on
    // another platform).
    explicit CKeyboardIndicators(const QString& strLedsFolder = QStringLiteral("/sys/class/leds"),
                                 _XDisplay* pXDisplay = ApplicationXDisplay());

    // True when the X server or some keyboard has this light.
    bool IsKnown(EIndicator eIndicator) const;
    // True when the light of this kind is on. Reads the lights each time.
    bool IsOn(EIndicator eIndicator) const;
    // Looks for the lights again (a keyboard plugged in or removed).
    void Rescan();

    static _XDisplay* ApplicationXDisplay();

private:
    bool IsLedOn(EIndicator eIndicator) const;

    QString m_strFolder;
    QStringList m_astrLights[3]; // brightness files per indicator
    _XDisplay* m_pXDisplay;
    // The X server's indicator of each kind, by its name's atom; 0 when it has none.
    unsigned long m_aXIndicator[3] = {0, 0, 0};
};
