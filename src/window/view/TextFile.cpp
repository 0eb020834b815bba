// SPDX-License-Identifier: MIT
#include "view/TextFile.h"

#include <QSaveFile>

bool WriteTextFile(const QString& strPath, const QByteArray& baText, QString* pstrReason) {
    QSaveFile file(strPath);
    // Unbuffered, so that a failing write reports the system's reason at once rather than at a
    // flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *pstrReason = file.errorString();
        return false;
    }
    // A write may take only part of the bytes (a file size limit, a nearly full disk); the next
    // one then says why it takes nothing more.
    qsizetype nWritten = 0;
    while (nWritten < baText.size()) {
        const qint64 nCount = file.write(baText.constData() + nWritten, baText.size() - nWritten);
        if (nCount <= 0) {
            *pstrReason = file.error() != QFileDevice::NoError
                              ? file.errorString()
                              : QStringLiteral("The file could not be written completely.");
            file.cancelWriting();
            return false;
        }
        nWritten += nCount;
    }
    if (!file.commit()) {
        *pstrReason = file.errorString();
        return false;
    }
    return true;
}
