// SPDX-License-Identifier: MIT
#pragma once
// Prints plain text page by page: lines too long for the page wrap, tabs advance to fixed stops,
// and the pages carry nothing else (no header, footer or page number).

#include <QFont>
#include <QString>

class QPrinter;

// Lines end with '\n'. False when the printer cannot be opened.
bool PrintPlainText(QPrinter* pPrinter, const QString& strText, const QFont& font);
