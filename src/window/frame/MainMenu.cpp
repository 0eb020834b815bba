// SPDX-License-Identifier: MIT
#include "frame/MainMenu.h"

#include "platform/CommandIds.h"

namespace {
// Holds the main menu as one constant table and answers two questions from it: which rows make up
// the menu, and which status-bar prompt belongs to a command id. MainMenuItems hands out the table
// itself with its row count, while CommandPrompt searches it by id and then falls back to a
// second, smaller table. Both tables live as long as the program, so the pointers handed out need
// no freeing. A gap row repeats its menu's name but has null text, a null prompt and id 0; the
// lookup relies on the null text to tell it from a command.
const MenuItemTemplate MAIN_MENU[] = {
    {"&File", "&Print...", "Ctrl+P", ID_FILE_PRINT, "Print the active document"},
    {"&File", "Print Pre&view", nullptr, ID_FILE_PRINT_PREVIEW, "Display full pages"},
    {"&File", "P&rint Setup...", nullptr, ID_FILE_PRINT_SETUP,
     "Change the printer and printing options"},
    {"&File", nullptr, nullptr, 0, nullptr},
    {"&File", "&Save As Text", "Ctrl+S", ID_FILE_SAVE_AS_TEXT,
     "Save the currently displayed information"},
    {"&File", nullptr, nullptr, 0, nullptr},
    {"&File", "E&xit", "Ctrl+Q", ID_APP_EXIT, "Quit the The Wendrel/32"},

    {"&Edit", "&Copy", "Ctrl+C", ID_EDIT_COPY, "Copy the selection and put it on the Clipboard"},
    {"&Edit", "&Delete", "Del", ID_DELETE, "Delete the selection"},
    {"&Edit", "&Select All", "Ctrl+A", ID_EDIT_SELECT_ALL, "Select the entire document"},
    {"&Edit", nullptr, nullptr, 0, nullptr},
    {"&Edit", "&Find...", "Ctrl+F, Alt+F3", ID_EDIT_FIND,
     "Find the specified text in the document"},
    {"&Edit", "Find &Next", "F3", ID_EDIT_REPEAT, "Find the next occurrence of the text"},
    {"&Edit", "Find Pre&vious", "Shift+F3", ID_EDIT_FIND_PREVIOUS,
     "Find the previous occurrence of the text"},
    {"&Edit", nullptr, nullptr, 0, nullptr},
    {"&Edit", "&Remove Entry", nullptr, ID_REMOVE_ENTRY, "Remove selected entry from list"},
    {"&Edit", "Clear &History", nullptr, ID_CLEAR_HISTORY, "Remove all entries in lists"},
    {"&Edit", "Clear &Window", nullptr, ID_CLEAR_WINDOW, "Clear the document window"},

    {"&Action", "&Finger", nullptr, ID_FINGER, "Perform a Finger query"},
    {"&Action", "&Whois", nullptr, ID_WHOIS, "Perform a Whois query"},
    {"&Action", "&Ph", nullptr, ID_PH, "Perform a Ph Query"},
    {"&Action", "&DNS Lookup", nullptr, ID_DNS_LOOKUP,
     "Perform a Domain Name Server Lookup on a machine"},
    {"&Action", "DNS R&ecords", nullptr, ID_DNS_RECORDS,
     "Ask a name server for every record of a name, or the names of an address"},
    {"&Action", "P&ing", nullptr, ID_PING, "ICMP Ping a Host"},
    {"&Action", "&RDAP Lookup", nullptr, ID_RDAP_LOOKUP,
     "Look up the registration of a domain, network or AS number with RDAP"},
    {"&Action", nullptr, nullptr, 0, nullptr},
    {"&Action", "&Cancel Action", nullptr, ID_CANCEL_ACTION, "Cancel a pending request or action"},
    {"&Action", nullptr, nullptr, 0, nullptr},
    {"&Action", "&WinSock Info...", nullptr, ID_WINSOCK_INFO,
     "Display WinSock DLL version and information"},

    {"&Options", "&Toolbar", nullptr, ID_VIEW_TOOLBAR, "Show or hide the Toolbar"},
    {"&Options", "&Input Bar", nullptr, ID_TOGGLE_INPUT_BAR, "Show or hide the Input Bar"},
    {"&Options", "&Cancel Button", nullptr, ID_TOGGLE_CANCEL_BUTTON,
     "Show or hide the Cancel Button"},
    {"&Options", "&Status Bar", nullptr, ID_VIEW_STATUS_BAR, "Show or hide the Status Bar"},
    {"&Options", "&Restore Toolbars", nullptr, ID_RESTORE_TOOLBARS,
     "Restores all toolbars to default locations"},
    {"&Options", nullptr, nullptr, 0, nullptr},
    {"&Options", "&Preferences...", nullptr, ID_PREFERENCES,
     "Configure preferred settings for The Wendrel/32"},
    {"&Options", "&Font...", nullptr, ID_CHOOSE_FONT, "Change the default document font"},
    {"&Options", nullptr, nullptr, 0, nullptr},
    {"&Options", "Sa&ve Options", nullptr, ID_SAVE_OPTIONS, "Saves all user options"},

    {"&Help", "&Index", nullptr, ID_HELP_INDEX, "List Help topics"},
    {"&Help", "&Using Help", nullptr, ID_HELP_USING, "Display instructions about how to use help"},
    {"&Help", nullptr, nullptr, 0, nullptr},
    {"&Help", "&About The Wendrel/32...", nullptr, ID_APP_ABOUT,
     "Display program information, version number and copyright"},
};

// Pairs an id with its prompt alone: no menu title, text or shortcut is needed, because these rows
// are read by CommandPrompt and are not part of what MainMenuItems returns.
struct CommandText {
    unsigned nID;
    const char* pszPrompt;
};
// Commands without a menu item of their own.
const CommandText OTHER_PROMPTS[] = {
    {ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows"},
    {ID_HELP, "Display help for the current task or command"},
};
} // namespace

// Two linear searches, menu rows first, so an id present in both tables would get the menu's
// wording. ID_EDIT_COPY, for example, is answered by its Edit row, while ID_HELP passes the whole
// menu and is answered by OTHER_PROMPTS.
const char* CommandPrompt(unsigned nID) {
    for (const MenuItemTemplate& item : MAIN_MENU) {
        // The gap rows share id 0, so the text is tested as well: an id of 0 must not count as
        // found at the first gap.
        if (item.pszText != nullptr && item.nID == nID)
            return item.pszPrompt;
    }
    for (const CommandText& other : OTHER_PROMPTS) {
        if (other.nID == nID)
            return other.pszPrompt;
    }
    // An id in neither table gives null rather than an empty string, so the result has to be
    // tested before it is used as text.
    return nullptr;
}

// The count comes from the array's own size, so a row added to the table is counted with no
// further change. Gaps are included: the 34 commands and 9 gaps give 43. pnCount is written
// without a test and must not be null.
const MenuItemTemplate* MainMenuItems(int* pnCount) {
    *pnCount = static_cast<int>(sizeof(MAIN_MENU) / sizeof(MAIN_MENU[0]));
    // No end marker follows the last row; the count is the one bound for a loop over the rows.
    return MAIN_MENU;
}
