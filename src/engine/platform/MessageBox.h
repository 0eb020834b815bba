// SPDX-License-Identifier: MIT
#pragma once
// Modal message boxes captioned with the product title. The window library installs the real
// one; without it the text goes to standard error; tests install a recorder through the seam
// below, which answers at once.

#include <QString>
#include <functional>

class QWidget;

constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONMASK = 0xF0;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

extern const char* const PRODUCT_TITLE; // "The Wendrel/32"

int AfxMessageBox(QWidget* pOwner, const QString& strText, unsigned nType = MB_OK);

using MessageBoxSeam = std::function<int(const QString& strText, unsigned nType)>;
// Installs a replacement for the box; an empty function restores the installed one.
void SetMessageBoxSeam(MessageBoxSeam seam);

// The box shown when no seam is set. Until a window installs one, a message goes to standard
// error, so nothing is ever dropped silently.
using MessageBoxShow = int (*)(QWidget* pOwner, const QString& strText, unsigned nType);
void SetMessageBoxShow(MessageBoxShow pfnShow);
