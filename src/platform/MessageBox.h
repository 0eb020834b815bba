#pragma once
// Modal message boxes captioned with the product title. Tests install a recorder through the
// seam below, which answers at once instead of showing a window.

#include <QString>
#include <functional>

class QWidget;

constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

extern const char* const PRODUCT_TITLE; // "The Wendrel/32"

int AfxMessageBox(QWidget* pOwner, const QString& strText, unsigned nType = MB_OK);

using MessageBoxSeam = std::function<int(const QString& strText, unsigned nType)>;
// Installs a replacement for the box; an empty function restores the real one.
void SetMessageBoxSeam(MessageBoxSeam seam);
