#include "view/TranscriptDecoder.h"

#include <cstring>

bool IsValidUtf8(const char* pData, qsizetype nLength) {
    const auto* p = reinterpret_cast<const unsigned char*>(pData);
    qsizetype i = 0;
    while (i < nLength) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int nMore = 0;
        unsigned nMin = 0;
        unsigned nCode = 0;
        if ((c & 0xE0) == 0xC0) {
            nMore = 1;
            nMin = 0x80;
            nCode = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            nMore = 2;
            nMin = 0x800;
            nCode = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            nMore = 3;
            nMin = 0x10000;
            nCode = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= nMore; ++k) {
            if (i + k >= nLength || (p[i + k] & 0xC0) != 0x80)
                return false;
            nCode = (nCode << 6) | (p[i + k] & 0x3F);
        }
        if (nCode < nMin || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
            return false;
        i += nMore + 1;
    }
    return true;
}

namespace {
QString DecodeLine(const char* pData, qsizetype nLength) {
    if (IsValidUtf8(pData, nLength))
        return QString::fromUtf8(pData, nLength);
    return QString::fromLatin1(pData, nLength);
}
} // namespace

QString DecodeTranscript(const char* pData, qsizetype nLength) {
    // Most replies are valid UTF-8 as a whole: decode them in one go.
    if (IsValidUtf8(pData, nLength)) {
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
