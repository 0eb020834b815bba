// SPDX-License-Identifier: MIT
#pragma once
// Runs the Qt event loop until a condition holds or a deadline passes.

#include <functional>

// True when the condition held before the deadline.
bool WaitFor(const std::function<bool()>& cond, int nTimeoutMs = 5000);
