// SPDX-License-Identifier: MIT
#include "cli/ArgumentText.h"

#include <QByteArrayView>

namespace {
constexpr char16_t ESCAPE_BASE = 0xDC00;
bool IsEscapedByte(QChar ch) {
    return ch.unicode() >= ESCAPE_BASE + 0x80 && ch.unicode() <= ESCAPE_BASE + 0xFF;
}
} // namespace

QString ArgumentToText(const QByteArray& arg) {
    if (QByteArrayView(arg).isValidUtf8())
        return QString::fromUtf8(arg);
    QString strText;
    strText.reserve(arg.size());
    for (const char c : arg) {
        const auto b = static_cast<unsigned char>(c);
        strText.append(b < 0x80 ? QChar(b) : QChar(static_cast<char16_t>(ESCAPE_BASE + b)));
    }
    return strText;
}

QByteArray ArgumentTextBytes(const QString& strText) {
    qsizetype nStart = 0;
    QByteArray bytes;
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (!IsEscapedByte(strText[i]))
            continue;
        bytes.append(QStringView(strText).mid(nStart, i - nStart).toUtf8());
        bytes.append(static_cast<char>(strText[i].unicode() - ESCAPE_BASE));
        nStart = i + 1;
    }
    if (nStart == 0)
        return strText.toUtf8();
    bytes.append(QStringView(strText).mid(nStart).toUtf8());
    return bytes;
}

QStringList ArgumentsToText(int argc, char** argv) {
    QStringList astrArgs;
    for (int i = 1; i < argc; ++i)
        astrArgs.append(ArgumentToText(QByteArray(argv[i])));
    return astrArgs;
}
