/*
 * Holds the text of menu 172, the one number BuiltInMenuText knows; any other gives null. In a raw
 * string \t stays a backslash and a t, so turning it into a tab is left to the reader of the
 * script. Popups are picked by position, so a new one belongs at the end, or those after it would
 * change their meaning. An item that recurs, such as Undo in the first four popups, keeps one
 * command number, 57643.
 */
#include "resources/MenuResources.h"

namespace korvane {

namespace {

// Menu 172: the schematic editor's context menus, chosen by position: 0 empty space, 1 one component, 2 one module,
// 3 several components, 4 a link, 5 the front-panel editor's stacking menu.
constexpr const char* kMenu172 = R"(POPUP "&Schematic"
    MENUITEM "&Undo\tCtrl+Z", 57643
    MENUITEM "&Redo\tCtrl+Y", 57644
    MENUITEM SEPARATOR
    MENUITEM "&Paste\tCtrl+V", 57637
    MENUITEM "Select &All\tCtrl+A", 57642
    MENUITEM SEPARATOR
    MENUITEM "Zoom &In\t=", 32850
    MENUITEM "Zoom &Out\t-", 32851
    MENUITEM "&Reset View\tHome", 32852
END
POPUP "Single"
    MENUITEM "Cu&t\tCtrl+X", 57635
    MENUITEM "&Copy\tCtrl+C", 57634
    MENUITEM "&Delete\tDel", 57632
    MENUITEM SEPARATOR
    MENUITEM "&Undo\tCtrl+Z", 57643
END
POPUP "SingleModule"
    MENUITEM "Cu&t\tCtrl+X", 57635
    MENUITEM "&Copy\tCtrl+C", 57634
    MENUITEM "&Delete\tDel", 57632
    MENUITEM SEPARATOR
    MENUITEM "Synchronise &Painter", 32889
    MENUITEM SEPARATOR
    MENUITEM "&Undo\tCtrl+Z", 57643
END
POPUP "Multiple"
    MENUITEM "Cu&t\tCtrl+X", 57635
    MENUITEM "&Copy\tCtrl+C", 57634
    MENUITEM "&Delete\tDel", 57632
    MENUITEM SEPARATOR
    MENUITEM "&Undo\tCtrl+Z", 57643
END
POPUP "Link"
    MENUITEM "Delete &Link", 32843
    MENUITEM "&Delete Point", 32844
    MENUITEM "&Straighten Link", 32845
    MENUITEM "&Add Point", 32846
END
POPUP "Stacking"
    MENUITEM "Move to &Front", 32880
    MENUITEM "Move to &Back", 32881
    MENUITEM "Move &Forward", 32882
    MENUITEM "Move Back&ward", 32883
END
)";

} // namespace

const char* BuiltInMenuText(int id)
{
    return id == 172 ? kMenu172 : nullptr;
}

} // namespace korvane
