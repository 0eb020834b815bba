// SPDX-License-Identifier: MIT
#pragma once
// The desktop tests: a real main frame on a private X display with a real window manager.

#include <QString>

// Why the desktop tests cannot run here; empty when they can.
const QString& DesktopSkipReason();
