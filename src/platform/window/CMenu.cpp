/*
 * Builds a tree of menu items from a script or from code, and looks items up in it to change their
 * state. LoadMenu finds the script and LoadMenuText parses it line by line, each popup holding its
 * own items in a nested CMenu. EnableMenuItem and CheckMenuItem both go through SetFlag, which
 * relies on FindItem to reach the item by position or by command.
 */
#include "platform/window/CMenu.h"

#include "platform/window/ResourceScript.h"
#include "resources/MenuResources.h"

#include <algorithm>
#include <sstream>

namespace korvane {

bool CMenu::LoadMenu(int resourceId)
{
    const auto script = FindResourceScript("MENU", resourceId, &BuiltInMenuText);
    return script && LoadMenuText(*script);
}

bool CMenu::LoadMenuText(const std::string& script)
{
    // The innermost open popup is last and this menu is first: POPUP grows the stack from 1 to 2
    // and its END brings it back to 1. An END at size 1 closes nothing and fails.
    std::vector<CMenu*> open{this};
    m_items.clear();
    const bool read = ReadScriptLines(script, [&](const std::string& keyword, std::istringstream& in) {
        if (keyword == "END") {
            if (open.size() < 2)
                return false;
            open.pop_back();
        } else if (keyword == "POPUP") {
            Item item;
            if (!ReadQuoted(in, item.text))
                return false;
            item.flags = MF_POPUP;
            item.popup = std::make_unique<CMenu>();
            // Taken before the move; the popup stays at this address on the heap even when m_items
            // reallocates.
            CMenu* popup = item.popup.get();
            open.back()->m_items.push_back(std::move(item));
            open.push_back(popup);
        } else if (keyword == "MENUITEM") {
            Item item;
            if (ReadQuoted(in, item.text)) {
                char comma = 0;
                if (!(in >> comma >> item.id) || comma != ',')
                    return false;
                std::string options;
                std::getline(in, options);
                // ", GRAYED, CHECKED" becomes two words for the loop below; an unknown word fails
                // the whole menu.
                std::replace(options.begin(), options.end(), ',', ' ');
                std::istringstream flags(options);
                std::string option;
                while (flags >> option) {
                    if (option == "GRAYED")
                        item.flags |= MF_GRAYED;
                    else if (option == "CHECKED")
                        item.flags |= MF_CHECKED;
                    else if (option == "MENUBREAK")
                        item.flags |= MF_MENUBREAK;
                    else
                        return false;
                }
            } else {
                std::string rest;
                if (!(in >> rest) || rest != "SEPARATOR")
                    return false;
                item.flags = MF_SEPARATOR;
            }
            open.back()->m_items.push_back(std::move(item));
        } else {
            return false;
        }
        return true;
    });
    // A POPUP without its END leaves the size above 1 and fails; the items read so far stay in
    // m_items.
    return read && open.size() == 1;
}

void CMenu::AppendMenu(std::uint32_t flags, std::uint32_t id, const std::string& text)
{
    m_items.push_back({text, id, flags, nullptr});
}

void CMenu::AppendMenu(std::uint32_t flags, std::unique_ptr<CMenu> popup, const std::string& text)
{
    m_items.push_back({text, 0, flags | MF_POPUP, std::move(popup)});
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (position < 0 || position >= GetMenuItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(position)].popup.get();
}

CMenu::Item* CMenu::FindItem(std::uint32_t item, std::uint32_t flags)
{
    if (flags & MF_BYPOSITION)
        return item < m_items.size() ? &m_items[item] : nullptr;
    for (Item& candidate : m_items) {
        // Popups and separators are passed over because both can carry id 0, which would otherwise
        // match a search for command 0.
        if (!(candidate.flags & (MF_POPUP | MF_SEPARATOR)) && candidate.id == item)
            return &candidate;
        if (candidate.popup)
            if (Item* inner = candidate.popup->FindItem(item, flags))
                return inner;
    }
    return nullptr;
}

int CMenu::SetFlag(std::uint32_t item, std::uint32_t flags, std::uint32_t flag, bool on)
{
    Item* found = FindItem(item, flags);
    if (!found)
        return -1;
    // Only the asked bit is answered: for MF_CHECKED, 8 if the item was checked and 0 if not.
    const int previous = static_cast<int>(found->flags & flag);
    found->flags = on ? (found->flags | flag) : (found->flags & ~flag);
    return previous;
}

int CMenu::EnableMenuItem(std::uint32_t item, std::uint32_t flags)
{
    return SetFlag(item, flags, MF_GRAYED, (flags & MF_GRAYED) != 0);
}

int CMenu::CheckMenuItem(std::uint32_t item, std::uint32_t flags)
{
    return SetFlag(item, flags, MF_CHECKED, (flags & MF_CHECKED) != 0);
}

} // namespace korvane
