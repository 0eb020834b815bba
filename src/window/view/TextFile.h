// SPDX-License-Identifier: MIT
#pragma once
// Writes bytes to a file as they are. The bytes go to a temporary file beside the target, which
// is renamed over it only once everything is written, so a failure never leaves a truncated or
// emptied file behind.

#include <QByteArray>
#include <QString>

// False on failure, with the system's reason in *pstrReason.
bool WriteTextFile(const QString& strPath, const QByteArray& baText, QString* pstrReason);
