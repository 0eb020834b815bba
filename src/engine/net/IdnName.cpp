// SPDX-License-Identifier: MIT
#include "net/IdnName.h"

#include <QList>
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

bool HasAsciiFormLabel(const QByteArray& name) {
    for (const QByteArray& label : name.split('.')) {
        if (label.size() > 4 && label.left(4).toLower() == "xn--")
            return true;
    }
    return false;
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
    char* pszOut = nullptr;
    const int nResult = idn2_to_unicode_8z8z(lower.constData(), &pszOut, 0);
    QByteArray unicode;
    if (nResult == IDN2_OK && pszOut != nullptr)
        unicode = QByteArray(pszOut);
    std::free(pszOut);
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
