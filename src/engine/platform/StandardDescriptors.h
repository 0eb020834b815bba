// SPDX-License-Identifier: MIT
#pragma once
// The standard descriptors 0, 1 and 2 as the program was started with them.

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed. Otherwise the first file,
// socket or wake-up descriptor opened later takes the free number: text meant for the terminal
// would go to a server, or error messages into Qt's event loop. Called first thing in main(),
// before anything opens a descriptor; remembers which ones were closed.
void OpenClosedStandardDescriptors();

// False when standard output was closed at start (it is /dev/null since) or is open for reading
// only: whatever the program writes there is lost.
bool IsStandardOutputWritable();
