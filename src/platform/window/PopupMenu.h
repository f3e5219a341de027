#pragma once
// Popup menus drawn by us: a popup window at a screen point, laid out in columns (an item with MF_MENUBREAK or
// MF_MENUBARBREAK starts a new one), tracked with either mouse button or the keys. The pointer is grabbed while the
// menu is up, so that a press anywhere else dismisses it. A popup item opens its menu beside it when the pointer
// rests on it (or with Right or Return); Left and Escape close the deepest open popup.
#include "platform/window/CMenu.h"
#include "platform/window/WindowTypes.h"

#include <vector>

namespace korvane {

struct MenuLayout {
    // One rectangle per item (separators included), in the popup's client pixels.
    std::vector<RECT> items;
    SIZE size;
};

MenuLayout LayoutMenu(const CMenu& menu);

// The height of one menu item in pixels (what the design calls the menu item height system metric).
int GetMenuItemHeight();

// A receiver of one popup-menu command: the user data it was registered with and the command's index (the command
// id less the first popup id).
using PopupCommandCallback = void (*)(void* userData, int command);

// Shows the menu with its top-left corner at the screen point and waits for the choice. With TPM_RETURNCMD the
// chosen id is answered and nothing is sent; otherwise the owner gets WM_COMMAND with the id (notification code 0
// in the high word) and the answer is nonzero. A dismissed menu answers 0 and sends nothing.
std::uint32_t TrackPopupMenu(const CMenu& menu, std::uint32_t flags, int x, int y, CWnd* owner);

} // namespace korvane
