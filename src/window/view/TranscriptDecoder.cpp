// SPDX-License-Identifier: MIT
#include "view/TranscriptDecoder.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstring>

namespace {
QString DecodeLine(const char* pData, qsizetype nLength) {
    if (QByteArrayView(pData, nLength).isValidUtf8())
        return QString::fromUtf8(pData, nLength);
    return QString::fromLatin1(pData, nLength);
}
} // namespace

QString DecodeTranscript(const char* pData, qsizetype nLength) {
    // Most replies are valid UTF-8 as a whole: decode them in one go.
    if (QByteArrayView(pData, nLength).isValidUtf8()) {
        QString strText = QString::fromUtf8(pData, nLength);
        strText.remove(QLatin1Char('\r'));
        return strText;
    }
    QString strText;
    strText.reserve(nLength);
    qsizetype nStart = 0;
    while (nStart <= nLength) {
        const char* pEnd = static_cast<const char*>(
            std::memchr(pData + nStart, '\n', static_cast<std::size_t>(nLength - nStart)));
        const qsizetype nEnd = pEnd != nullptr ? pEnd - pData : nLength;
        strText.append(DecodeLine(pData + nStart, nEnd - nStart));
        if (pEnd == nullptr)
            break;
        strText.append(QLatin1Char('\n'));
        nStart = nEnd + 1;
    }
    strText.remove(QLatin1Char('\r'));
    return strText;
}

QString EscapeControls(const QString& strText) {
    const auto isControl = [](char16_t c) {
        return (c < 0x20 && c != u'\t' && c != u'\n') || (c >= 0x7F && c <= 0x9F);
    };
    if (std::none_of(strText.cbegin(), strText.cend(),
                     [&](QChar ch) { return isControl(ch.unicode()); }))
        return strText;
    QString strOut;
    strOut.reserve(strText.size() + 16);
    for (const QChar ch : strText) {
        char16_t c = ch.unicode();
        if (!isControl(c)) {
            strOut.append(ch);
            continue;
        }
        if (c >= 0x80) {
            strOut.append(QLatin1String("M-"));
            c = static_cast<char16_t>(c - 0x80);
        }
        strOut.append(QLatin1Char('^'));
        strOut.append(c == 0x7F ? QLatin1Char('?') : QLatin1Char(static_cast<char>(c + 0x40)));
    }
    return strOut;
}
