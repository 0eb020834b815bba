// SPDX-License-Identifier: MIT
#pragma once
// Prepares transcript bytes for standard output: CR LF becomes LF unless raw output is asked
// for, and on a terminal every control character but tab and the line end is shown escaped,
// so that what a server sends cannot drive the user's terminal.
//
// Escaping, on a terminal: C0 controls and DEL as ^X (^[, ^?), a lone CR as ^M; C1 controls
// (U+0080 to U+009F) as M-^X whether they come as one byte or UTF-8 encoded; the characters that
// reorder a line (platform/BidiControls.h) as their mark, <U+202E>. In a UTF-8 locale
// other valid UTF-8 passes unchanged and each byte of an invalid or cut-short sequence is shown as
// M-x, as `cat -v` shows it; in any other locale every byte 0x80 to 0x9F is escaped and the rest
// of the upper half passes. What is written then holds no control byte but tab and LF (and CR
// before LF with --raw), and it does not depend on how the input was split into pieces.

#include <QByteArray>

class COutputFilter {
public:
    COutputFilter(bool bRaw, bool bEscapeControls, bool bUtf8Terminal = true);

    // Bytes ready to write; a CR at the end of a piece, or an unfinished UTF-8 sequence, waits
    // for the next one.
    QByteArray Filter(const char* pData, qsizetype nLength);
    // The same into *pOut, which is emptied first and keeps its capacity, so one buffer serves
    // every block.
    void FilterInto(const char* pData, qsizetype nLength, QByteArray* pOut);
    // What is still held back, at the end of the output.
    QByteArray Finish();

    // Whether the locale's character set is UTF-8 (after setlocale).
    static bool IsUtf8Locale();

private:
    void Emit(QByteArray* pOut, const char* pData, qsizetype nLength);
    // Emit when nothing is escaped: only CR LF is looked at.
    void EmitUnescaped(QByteArray* pOut, const char* p, qsizetype nLength);
    void EmitCarriageReturn(QByteArray* pOut);
    // Shows each byte of the sequence held back as M-x, and forgets it.
    void EscapeSequence(QByteArray* pOut);
    // Takes one byte of an upper-half character; true when it was part of the sequence.
    bool ContinueSequence(QByteArray* pOut, unsigned char c);

    bool m_bRaw;
    bool m_bEscape;
    bool m_bUtf8;
    bool m_bPendingCr = false;
    // The UTF-8 sequence being read: its bytes so far and how many it needs in all.
    unsigned char m_achSequence[4] = {};
    int m_nSequence = 0;
    int m_nSequenceNeed = 0;
};
