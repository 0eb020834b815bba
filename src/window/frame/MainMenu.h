// SPDX-License-Identifier: MIT
#pragma once
// The main menu as data: one row per item, in menu order; a row without a command is a gap.

struct MenuItemTemplate {
    const char* pszMenu;
    const char* pszText; // nullptr for a gap
    const char* pszShortcut;
    unsigned nID;
    const char* pszPrompt;
};

const MenuItemTemplate* MainMenuItems(int* pnCount);

// The status-bar prompt of a command: the menu item's, or that of a command reached only by a
// button or a key. Null for an unknown command.
const char* CommandPrompt(unsigned nID);
