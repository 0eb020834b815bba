#include "frame/MainMenu.h"

#include "query/QueryEngine.h"

namespace {
const MenuItemTemplate MAIN_MENU[] = {
    {"&Edit", "Clear &Window", nullptr, ID_CLEAR_WINDOW, "Clear the document window"},
    {"&Action", "&Finger", nullptr, ID_FINGER, "Perform a Finger query"},
    {"&Action", nullptr, nullptr, 0, nullptr},
    {"&Action", "&Cancel Action", nullptr, ID_CANCEL_ACTION, "Cancel a pending request or action"},
};
} // namespace

const MenuItemTemplate* MainMenuItems(int* pnCount) {
    *pnCount = static_cast<int>(sizeof(MAIN_MENU) / sizeof(MAIN_MENU[0]));
    return MAIN_MENU;
}
