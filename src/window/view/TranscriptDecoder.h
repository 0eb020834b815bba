// SPDX-License-Identifier: MIT
#pragma once
// Turns transcript bytes into display text: CR LF line ends become line breaks, and each line
// is read as UTF-8 where it is valid UTF-8 and as Latin-1 otherwise, and each character that
// would reorder the line (platform/BidiControls.h) is shown as its mark, <U+202E>. The bytes
// themselves are never changed; only their display is.

#include <QByteArray>
#include <QString>

QString DecodeTranscript(const char* pData, qsizetype nLength);

// Text for the clipboard: every control character but tab and line feed spelt out as the
// command line shows it on a terminal (^[ for ESC, ^? for DEL, M-^[ for U+009B), so a pasted
// copy cannot drive the terminal it lands in.
QString EscapeControls(const QString& strText);
