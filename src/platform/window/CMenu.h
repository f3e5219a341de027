#pragma once
// CMenu: a menu of items (text, command id, separator, greyed, checked, column break) and popups, built from a
// menu resource or from code, shown and tracked by TrackPopupMenu (PopupMenu.h). Texts keep "&" before the
// mnemonic and "\t" before the accelerator text, as resources give them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CWnd;

// Item flags.
constexpr std::uint32_t MF_STRING = 0x0000;
constexpr std::uint32_t MF_GRAYED = 0x0001;
constexpr std::uint32_t MF_CHECKED = 0x0008;
constexpr std::uint32_t MF_POPUP = 0x0010;
constexpr std::uint32_t MF_MENUBARBREAK = 0x0020;
constexpr std::uint32_t MF_MENUBREAK = 0x0040;
constexpr std::uint32_t MF_SEPARATOR = 0x0800;
constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
constexpr std::uint32_t MF_BYPOSITION = 0x0400;
constexpr std::uint32_t MF_ENABLED = 0x0000;

// TrackPopupMenu flags.
constexpr std::uint32_t TPM_LEFTBUTTON = 0x0000;
constexpr std::uint32_t TPM_RIGHTBUTTON = 0x0002;
constexpr std::uint32_t TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    struct Item {
        std::string text;
        std::uint32_t id = 0;
        std::uint32_t flags = 0;
        std::unique_ptr<CMenu> popup;
    };

    // Loads a menu resource (a registered "MENU" resource, else a built-in one); false when there is none or its
    // text does not parse.
    bool LoadMenu(int resourceId);
    // Parses a menu script:  POPUP "text" ... END,  MENUITEM "text", id [, GRAYED] [, CHECKED] [, MENUBREAK],
    //  MENUITEM SEPARATOR. Texts take \t and \" escapes.
    bool LoadMenuText(const std::string& text);

    void AppendMenu(std::uint32_t flags, std::uint32_t id = 0, const std::string& text = {});
    // Appends the popup (MF_POPUP is added to the flags), which the menu then owns.
    void AppendMenu(std::uint32_t flags, std::unique_ptr<CMenu> popup, const std::string& text);
    // The popup at the position, or null.
    CMenu* GetSubMenu(int position) const;
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<Item>& Items() const { return m_items; }
    // MF_GRAYED or MF_ENABLED, by command (searching popups too) or by position; answers the previous state or -1.
    int EnableMenuItem(std::uint32_t item, std::uint32_t flags);
    int CheckMenuItem(std::uint32_t item, std::uint32_t flags);

private:
    Item* FindItem(std::uint32_t item, std::uint32_t flags);
    int SetFlag(std::uint32_t item, std::uint32_t flags, std::uint32_t flag, bool on);

    std::vector<Item> m_items;
};

} // namespace korvane
