// SPDX-License-Identifier: MIT
#pragma once
// The pattern of the time stamp in a request header, e.g. "Fri Dec 18 20:13:17 2026".

inline const char* const TIME_STAMP =
    "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}";
