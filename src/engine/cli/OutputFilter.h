#pragma once
// Prepares transcript bytes for standard output: CR LF becomes LF unless raw output is asked
// for, and on a terminal every control character but tab and the line end is shown escaped,
// so that what a server sends cannot drive the user's terminal.

#include <QByteArray>

class COutputFilter {
public:
    COutputFilter(bool bRaw, bool bEscapeControls);

    // Bytes ready to write; a CR at the end of a piece waits for the next one.
    QByteArray Filter(const char* pData, qsizetype nLength);
    // What is still held back, at the end of the output.
    QByteArray Finish();

private:
    void Emit(QByteArray* pOut, const char* pData, qsizetype nLength);
    void EmitCarriageReturn(QByteArray* pOut);

    bool m_bRaw;
    bool m_bEscape;
    bool m_bPendingCr = false;
    bool m_bPendingC2 = false;
    int m_nUtf8Left = 0;
};
