// SPDX-License-Identifier: MIT
#pragma once
// Command, control and bar ids of the program. Menu items, toolbar buttons and accelerator keys
// carry these numbers; the command tables route them.

// The program's own commands.
constexpr unsigned ID_FINGER = 32772;
constexpr unsigned ID_DNS_LOOKUP = 32773;
constexpr unsigned ID_PING = 32774;
constexpr unsigned ID_CANCEL_ACTION = 32775;
constexpr unsigned ID_WINSOCK_INFO = 32776;
constexpr unsigned ID_WHOIS = 32777;
constexpr unsigned ID_PREFERENCES = 32778;
constexpr unsigned ID_CLEAR_WINDOW = 32780;
constexpr unsigned ID_CLEAR_HISTORY = 32781;
constexpr unsigned ID_PH = 32783;
constexpr unsigned ID_TOGGLE_INPUT_BAR = 32784;
constexpr unsigned ID_TOGGLE_CANCEL_BUTTON = 32785;
constexpr unsigned ID_RESTORE_TOOLBARS = 32786;
constexpr unsigned ID_CHOOSE_FONT = 32787;
constexpr unsigned ID_DELETE = 32789;
constexpr unsigned ID_REMOVE_ENTRY = 32790;
constexpr unsigned ID_SAVE_OPTIONS = 32791;
// Shift+F3: the last search again, the other way.
constexpr unsigned ID_EDIT_FIND_PREVIOUS = 32792;
constexpr unsigned ID_RDAP_LOOKUP = 32793;
constexpr unsigned ID_DNS_RECORDS = 32796;

// The framework's standard commands.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_SAVE_AS_TEXT = 57603;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57608;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_FIND = 57636;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_REPEAT = 57640; // F3: the last search again
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_HELP_INDEX = 57666;
constexpr unsigned ID_HELP_USING = 57667;
constexpr unsigned ID_CONTEXT_HELP = 57668;
constexpr unsigned ID_HELP = 57669;
constexpr unsigned ID_DEFAULT_HELP = 57670;
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;

// A gap in a toolbar, and the message pane of the status bar.
constexpr unsigned ID_SEPARATOR = 0;

// Status-bar indicators.
constexpr unsigned ID_INDICATOR_CAPS = 59137;
constexpr unsigned ID_INDICATOR_NUM = 59138;
constexpr unsigned ID_INDICATOR_SCRL = 59139;

// Control bars (also their names in the stored layout).
constexpr unsigned ID_STATUS_BAR = 59393;
constexpr unsigned ID_INPUT_BAR = 59400;
constexpr unsigned ID_STOP_BAR = 59410;
constexpr unsigned ID_ACTIONS_TOOLBAR = 59420;

// Controls of the input bar.
constexpr int IDC_QUERY = 10013;
constexpr int IDC_FINGER_SERVER = 10014;
constexpr int IDC_PH_SERVER = 10016;
constexpr int IDC_WHOIS_SERVER = 10017;
constexpr int IDC_PH_NAME = 10031;
constexpr int IDC_PH_COMMAND = 10032;
constexpr int IDC_PH_EMAIL = 10033;
constexpr int IDC_PH_PHONE = 10034;
