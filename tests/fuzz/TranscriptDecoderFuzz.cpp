// SPDX-License-Identifier: MIT
// The transcript decoder: each line comes back as its bytes read as UTF-8 where they are valid
// UTF-8 and as Latin-1 otherwise, CRs left out and line breaks kept; decoding from a line start
// gives the rest of the whole (the view appends so); a copy holds no control character.

#include "FuzzCheck.h"
#include "view/TranscriptDecoder.h"

#include <QList>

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
            FUZZ_CHECK(strLine.toUtf8() == bytes);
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
