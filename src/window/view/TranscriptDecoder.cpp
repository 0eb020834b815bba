// SPDX-License-Identifier: MIT
#include "view/TranscriptDecoder.h"

#include "platform/BidiControls.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {
QString DecodeLine(const char* pData, qsizetype nLength) {
    if (QByteArrayView(pData, nLength).isValidUtf8())
        return QString::fromUtf8(pData, nLength);
    return QString::fromLatin1(pData, nLength);
}

// Whether the bytes may hold such a character in UTF-8 (E2 80 8E/8F/AA-AE, E2 81 A6-A9, D8 9C):
// most text holds none, and looking for their lead bytes with memchr is much quicker than
// looking at every character.
bool MayHoldBidiControl(const char* pData, qsizetype nLength) {
    const char* const pEnd = pData + nLength;
    for (const unsigned char cLead : {0xE2, 0xD8}) {
        const char* p = pData;
        while ((p = static_cast<const char*>(
                    std::memchr(p, cLead, static_cast<std::size_t>(pEnd - p)))) != nullptr) {
            const auto cNext = pEnd - p >= 2 ? static_cast<unsigned char>(p[1]) : 0;
            if (cLead == 0xE2 ? cNext == 0x80 || cNext == 0x81 : cNext == 0x9C)
                return true;
            ++p;
        }
    }
    return false;
}

// Each character that would reorder the line becomes the mark that names it. All of them are
// in the Basic Multilingual Plane and none is a surrogate, so UTF-16 units are looked at alone.
QString MarkBidiControls(QString strText) {
    const auto isBidi = [](QChar ch) { return IsBidiControl(ch.unicode()); };
    qsizetype nFirst = std::find_if(strText.cbegin(), strText.cend(), isBidi) - strText.cbegin();
    if (nFirst == strText.size())
        return strText;
    QString strOut = strText.left(nFirst);
    strOut.reserve(strText.size() + 16);
    char szMark[9];
    for (qsizetype i = nFirst; i < strText.size(); ++i) {
        const QChar ch = strText[i];
        if (isBidi(ch))
            strOut.append(QLatin1String(BidiControlMark(ch.unicode(), szMark)));
        else
            strOut.append(ch);
    }
    return strOut;
}
} // namespace

QString DecodeTranscript(const char* pData, qsizetype nLength) {
    const bool bBidi = MayHoldBidiControl(pData, nLength);
    // Most replies are valid UTF-8 as a whole: decode them in one go.
    if (QByteArrayView(pData, nLength).isValidUtf8()) {
        QString strText = QString::fromUtf8(pData, nLength);
        strText.remove(QLatin1Char('\r'));
        return bBidi ? MarkBidiControls(std::move(strText)) : strText;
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
    return bBidi ? MarkBidiControls(std::move(strText)) : strText;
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
