// SPDX-License-Identifier: MIT
#include "net/IdnDisplay.h"

#include <QChar>
#include <QList>
#include <QStringView>
#include <algorithm>
#include <initializer_list>

namespace {

// Characters that draw nothing or change the order of what is drawn: every format character
// (the bidirectional controls, zero-width spaces and joiners, the soft hyphen) and the other
// default-ignorable code points, which are letters or marks that fonts leave blank.
bool IsInvisible(char32_t c) {
    if (QChar::category(c) == QChar::Other_Format)
        return true;
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFFA0 || (c >= 0xE0100 && c <= 0xE01EF);
}

// Cyrillic letters that look like Latin ones in common fonts.
bool IsLatinLookAlike(char32_t c) {
    constexpr QStringView LOOK_ALIKES = u"асԁеһіјӏорԛѕԝхуъьҽпгѵѡ";
    return c <= 0xFFFF && LOOK_ALIKES.contains(QChar(static_cast<char16_t>(c)));
}

// The scripts a label's characters belong to, characters common to all scripts left out.
QList<QChar::Script> ScriptsOf(const QList<uint>& aCodePoints) {
    QList<QChar::Script> scripts;
    for (const char32_t c : aCodePoints) {
        const QChar::Script script = QChar::script(c);
        if (script != QChar::Script_Common && script != QChar::Script_Inherited &&
            !scripts.contains(script))
            scripts.append(script);
    }
    return scripts;
}

// One script, or Latin with the scripts that Chinese, Japanese or Korean writing mixes.
bool IsAllowedMix(const QList<QChar::Script>& scripts) {
    if (scripts.size() <= 1)
        return true;
    const std::initializer_list<QChar::Script> aMixes[] = {
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Hiragana, QChar::Script_Katakana},
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Bopomofo},
        {QChar::Script_Latin, QChar::Script_Han, QChar::Script_Hangul},
    };
    return std::any_of(std::begin(aMixes), std::end(aMixes), [&](const auto& mix) {
        return std::all_of(scripts.cbegin(), scripts.cend(), [&](QChar::Script script) {
            return std::find(mix.begin(), mix.end(), script) != mix.end();
        });
    });
}

} // namespace

bool IsCyrillicLabel(const QString& strLabel) {
    const QList<QChar::Script> scripts = ScriptsOf(strLabel.toUcs4());
    return scripts.size() == 1 && scripts.front() == QChar::Script_Cyrillic;
}

bool IsDisplayableLabel(const QString& strLabel, bool bCyrillicTopLevel) {
    const QList<uint> aCodePoints = strLabel.toUcs4();
    if (std::any_of(aCodePoints.cbegin(), aCodePoints.cend(), IsInvisible))
        return false;
    const QList<QChar::Script> scripts = ScriptsOf(aCodePoints);
    if (!IsAllowedMix(scripts))
        return false;
    if (bCyrillicTopLevel || scripts.size() != 1 || scripts.front() != QChar::Script_Cyrillic)
        return true;
    // A Cyrillic label that could be read as a Latin one passes for that name.
    return !std::all_of(aCodePoints.cbegin(), aCodePoints.cend(), [](char32_t c) {
        return QChar::script(c) != QChar::Script_Cyrillic || IsLatinLookAlike(c);
    });
}
