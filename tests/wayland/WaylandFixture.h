// SPDX-License-Identifier: MIT
#pragma once
// The Wayland tests: a real main frame on the Wayland platform of a private compositor.

#include <QString>

// Why the Wayland tests cannot run here; empty when they can.
const QString& WaylandSkipReason();
