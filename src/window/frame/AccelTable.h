// SPDX-License-Identifier: MIT
#pragma once
// The main window's accelerator keys: a key with its modifiers gives a command.
// The frame translates them before any control of the window sees the key.

#include <Qt>

class CAccelTable {
public:
    struct SEntry {
        Qt::Key eKey;
        Qt::KeyboardModifiers modifiers;
        unsigned nID;
    };

    // The command of the key, or 0 when it is not an accelerator. Modifiers must match exactly;
    // the keypad flag does not count, so the keypad's Del and Ins work as the others do.
    static unsigned Translate(int nKey, Qt::KeyboardModifiers modifiers);
};
