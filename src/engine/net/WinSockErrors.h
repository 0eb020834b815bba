// SPDX-License-Identifier: MIT
#pragma once
// Readable texts for WinSock error codes, shown in a message box.

#include <QString>

// "WinSock error <code>: <text>\n" for a known code, "Not a WinSock error\n" otherwise, then the
// further text when the whole still fits a message of under 1000 characters (it is never cut).
QString WinSockErrorMessage(int nError, const char* pszFurther);

// Shows WinSockErrorMessage in a box with an OK button and no icon; returns the box's result.
int ReportWinSockError(int nError, const char* pszFurther = nullptr);

// The text of a known code without prefix or line end, or null.
const char* WinSockErrorText(int nError);
