// SPDX-License-Identifier: MIT
// The transcript decoder: each line comes back as its bytes read as UTF-8 where they are valid
// UTF-8 (each character that would reorder the line as its mark) and as Latin-1 otherwise, CRs
// left out and line breaks kept; decoding from a line start gives the rest of the whole (the
// view appends so); a copy holds no control character.

#include "FuzzCheck.h"
#include "view/TranscriptDecoder.h"

#include <QList>

namespace {

// The text with each character that would reorder a line spelt as its mark.
QString Marked(const QString& strText) {
    QString strOut;
    for (const QChar ch : strText) {
        const char16_t c = ch.unicode();
        if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
            c == 0x200F || c == 0x061C)
            strOut += QString::asprintf("<U+%04X>", unsigned(c));
        else
            strOut += ch;
    }
    return strOut;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const QByteArray input(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    const QString strWhole = DecodeTranscript(input.constData(), input.size());
    FUZZ_CHECK(!strWhole.contains(QLatin1Char('\r')));

    const QList<QByteArray> lines = input.split('\n');
    const QStringList astrLines = strWhole.split(QLatin1Char('\n'));
    FUZZ_CHECK(astrLines.size() == lines.size());
    qsizetype nLineStart = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray bytes = lines[i];
        bytes.replace('\r', QByteArray());
        const QString& strLine = astrLines[i];
        if (QByteArrayView(lines[i]).isValidUtf8())
            FUZZ_CHECK(strLine == Marked(QString::fromUtf8(bytes)));
        else
            FUZZ_CHECK(strLine.toLatin1() == bytes && strLine == QString::fromLatin1(bytes));
        // Decoding from this line on gives the rest of the whole.
        const QString strRest =
            DecodeTranscript(input.constData() + nLineStart, input.size() - nLineStart);
        FUZZ_CHECK(strWhole.endsWith(strRest));
        nLineStart += lines[i].size() + 1;
    }

    for (const QChar ch : EscapeControls(strWhole)) {
        const char16_t c = ch.unicode();
        FUZZ_CHECK(c >= 0x20 || c == u'\t' || c == u'\n');
        FUZZ_CHECK(c < 0x7F || c > 0x9F);
    }
    return 0;
}
