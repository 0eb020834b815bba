// SPDX-License-Identifier: MIT
#include "net/IdnName.h"

#include "net/IdnDisplay.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <idn2.h>

namespace {

bool IsAscii(const QByteArray& text) {
    for (const char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    }
    return true;
}

bool IsAsciiFormLabel(const QByteArray& label) {
    return label.size() > 4 && label.left(4).toLower() == "xn--";
}

bool HasAsciiFormLabel(const QByteArray& name) {
    const QList<QByteArray> labels = name.split('.');
    return std::any_of(labels.cbegin(), labels.cend(), IsAsciiFormLabel);
}

// The Unicode form of one lower-case "xn--" label, when it is a valid label (IDNA 2008 with the
// UTS #46 mapping, non-transitional) that converts back to the very same ASCII form: anything
// else (a label the mapping would change, or one only a lax decoder takes) could show a name
// that is not the one asked.
bool DecodeLabel(const QByteArray& label, QString* pstrLabel) {
    char* pszUnicode = nullptr;
    const int nDecoded = idn2_to_unicode_8z8z(label.constData(), &pszUnicode, 0);
    const QByteArray unicode = nDecoded == IDN2_OK && pszUnicode != nullptr ? pszUnicode : "";
    std::free(pszUnicode);
    if (unicode.isEmpty())
        return false;
    uint8_t* pszBack = nullptr;
    const int nBack = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(unicode.constData()),
                                     &pszBack, IDN2_NONTRANSITIONAL);
    const bool bSame =
        nBack == IDN2_OK && pszBack != nullptr && label == reinterpret_cast<const char*>(pszBack);
    std::free(pszBack);
    if (!bSame)
        return false;
    *pstrLabel = QString::fromUtf8(unicode);
    return true;
}

} // namespace

bool HostNameToAscii(const QByteArray& name, QByteArray* pAscii) {
    if (IsAscii(name)) {
        *pAscii = name;
        return true;
    }
    char* pszOut = nullptr;
    const int nResult =
        idn2_to_ascii_8z(name.constData(), &pszOut, IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (nResult != IDN2_OK || pszOut == nullptr) {
        std::free(pszOut);
        return false;
    }
    *pAscii = QByteArray(pszOut);
    std::free(pszOut);
    return true;
}

QByteArray HostNameToUnicode(const QByteArray& name) {
    if (!IsAscii(name) || !HasAsciiFormLabel(name))
        return QByteArray();
    // Names are alike in any case; decoding the lower case keeps the case hints of punycode out.
    const QByteArray lower = name.toLower();
    QList<QString> astrLabels;
    for (const QByteArray& label : lower.split('.')) {
        QString strLabel;
        if (!IsAsciiFormLabel(label))
            strLabel = QString::fromLatin1(label);
        else if (!DecodeLabel(label, &strLabel))
            return QByteArray();
        astrLabels.append(strLabel);
    }
    // The last label of an absolute name is the empty one after its final dot.
    const qsizetype nTop = astrLabels.size() >= 2 && astrLabels.back().isEmpty()
                               ? astrLabels.size() - 2
                               : astrLabels.size() - 1;
    const bool bCyrillicTop = IsCyrillicLabel(astrLabels[nTop]);
    for (const QString& strLabel : astrLabels) {
        if (!IsDisplayableLabel(strLabel, bCyrillicTop))
            return QByteArray();
    }
    const QByteArray unicode = astrLabels.join(QLatin1Char('.')).toUtf8();
    return unicode == lower ? QByteArray() : unicode;
}

QByteArray WhoisQueryToAscii(const QByteArray& query) {
    if (IsAscii(query) || !query.contains('.'))
        return query;
    for (const char ch : query) {
        if (ch == ' ' || ch == '\t')
            return query;
    }
    QByteArray ascii;
    return HostNameToAscii(query, &ascii) ? ascii : query;
}
