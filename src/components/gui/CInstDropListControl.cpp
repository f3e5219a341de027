/*
 * Turns a comma-separated text into a list and lets the user pick one item from a popup menu. A
 * trigger at the open input rebuilds the items, shows the menu and sends the chosen command to the
 * editor window, which answers through MenuCommand and OnMenuCommand. The choice ends up as an
 * index in m_selected, and the outputs are fired so that receivers can pull the text and index
 * back through the R2L methods. The archive holds the index alone, because the items are derived
 * from the list input.
 */
#include "components/gui/CInstDropListControl.h"

#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/Archive.h"
#include "platform/SplitText.h"
#include "platform/window/CWnd.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/WindowSystem.h"
#include "runtime/PluginMode.h"

#include <cstdlib>

namespace korvane {

namespace {
constexpr int kViewInput = 0;
constexpr int kXInput = 1;
constexpr int kYInput = 2;
constexpr int kListInput = 3;
constexpr int kOpenInput = 4;
constexpr int kCheckInput = 5;
constexpr int kStyleInput = 6;
constexpr std::uint32_t kFirstCommand = 64000;

// Items per column by the style: 0 for one column however long; -1 for the default.
int ItemsPerColumn(const std::string& style)
{
    if (style == "Scroll")
        return 0;
    if (style.empty() || style == "AutoCol")
        return -1;
    // Text without a leading number gives 0 here and so the default, as do negative numbers and
    // values from 65536 up: "12" gives 12, "abc" and "70000" give -1.
    const long value = std::strtol(style.c_str(), nullptr, 10);
    return value > 0 && value < 0x10000 ? static_cast<int>(value) : -1;
}

// The popup callback is a plain function with a user pointer, so this bridge turns the pointer,
// set to this in OpenMenu, back into the component.
void MenuCommand(void* userData, int k)
{
    static_cast<CInstDropListControl*>(userData)->OnMenuCommand(k);
}
} // namespace

CInstDropListControl::CInstDropListControl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

void CInstDropListControl::UpdateList()
{
    m_items.clear();
    // The highest input index used by this class is kStyleInput, so one size check covers them
    // all. With fewer inputs the list stays empty.
    if (m_inputs.GetSize() <= kStyleInput)
        return;
    CStringArray pieces;
    SplitText(m_inputs[kListInput]->R2L_GetString(NewUniqueId()), pieces, ",");
    m_items = pieces.Items();
    m_selected =
        m_inputs[kCheckInput]->GetLinkCount() > 0 ? m_inputs[kCheckInput]->R2L_GetInt(NewUniqueId()) : 0;
    // An index outside the list falls back to the first item. An empty list also leaves 0 here,
    // which is why readers compare the index with the item count before using it.
    if (m_selected < 0 || m_selected >= static_cast<int>(m_items.size()))
        m_selected = 0;
}

std::string CInstDropListControl::R2L_GetString(int, int connector, void*)
{
    if ((connector & 0xFFFF) != 0)
        return {};
    // An empty list is built at the first read; this also sets the selection again from the check
    // input.
    if (m_items.empty())
        UpdateList();
    return m_selected >= 0 && m_selected < static_cast<int>(m_items.size())
               ? m_items[static_cast<std::size_t>(m_selected)]
               : std::string();
}

int CInstDropListControl::R2L_GetInt(int, int connector)
{
    switch (connector & 0xFFFF) {
    case 1:
        return m_selected;
    case 2:
        return static_cast<int>(m_items.size());
    default:
        return 0;
    }
}

void CInstDropListControl::L2R_TriggerId(int, int connector)
{
    switch (connector & 0xFFFF) {
    case kListInput:
        UpdateList();
        break;
    case kOpenInput:
        OpenMenu();
        break;
    case kCheckInput:
        if (m_inputs.GetSize() > kCheckInput && m_inputs[kCheckInput]->GetLinkCount() > 0) {
            const int checked = m_inputs[kCheckInput]->R2L_GetInt(NewUniqueId());
            // A check value outside the list is ignored and the old selection stays, unlike in
            // UpdateList, where it becomes 0.
            if (checked >= 0 && checked < static_cast<int>(m_items.size()))
                m_selected = checked;
        }
        break;
    default:
        break;
    }
}

void CInstDropListControl::BuildMenu(CMenu& menu, int checked, const std::string& style, int screenHeight) const
{
    const int count = static_cast<int>(m_items.size());
    const int itemHeight = GetMenuItemHeight();
    int perColumn = ItemsPerColumn(style);
    // By default the list is split only when it would not fit on the screen with one row to spare.
    // With a height of 1080, rows of 20 and 100 items, 2020 exceeds 1080, so a column takes 1080 /
    // 20 - 1 = 53 items; 50 items need 1020 and stay in one column.
    if (perColumn < 0)
        perColumn = screenHeight < itemHeight * (count + 1) ? screenHeight / itemHeight - 1 : 0;
    auto items = std::make_unique<CMenu>();
    for (int i = 0; i < count; ++i) {
        std::uint32_t flags = MF_STRING;
        // The break flag belongs to the item that starts a new column, so with 53 per column it
        // goes on item 53. Item 0 is left out because 0 % perColumn is 0 as well.
        if (perColumn > 0 && i >= 1 && i % perColumn == 0)
            flags |= MF_MENUBARBREAK;
        if (i == checked)
            flags |= MF_CHECKED;
        items->AppendMenu(flags, kFirstCommand + static_cast<std::uint32_t>(i), m_items[static_cast<std::size_t>(i)]);
    }
    // The items sit one level down because OpenMenu tracks submenu 0, not the menu itself. The
    // move hands their ownership to the outer menu.
    menu.AppendMenu(MF_POPUP, std::move(items), "Dummy");
}

void CInstDropListControl::OpenMenu()
{
    CSynth* synth = GetSynth();
    if (!synth || m_inputs.GetSize() <= kStyleInput)
        return;
    float x = m_inputs[kXInput]->R2L_GetFloat(NewUniqueId());
    float y = m_inputs[kYInput]->R2L_GetFloat(NewUniqueId());
    CWnd* window = synth->GetEditorWindow();
    if (!window)
        return;
    float width = 1.0f, height = 1.0f;
    // The point is converted in place from panel to window coordinates, which ClientToScreen needs
    // below. The width and height only fill out the call and are not used afterwards.
    if (!m_inputs[kViewInput]->R2L_GetWndArea(NewUniqueId(), x, y, width, height))
        return;
    // This value goes to the menu unchecked: an index outside the list matches no item, so nothing
    // is marked.
    int checked = -1;
    if (m_inputs[kCheckInput]->GetLinkCount() > 0)
        checked = m_inputs[kCheckInput]->R2L_GetInt(NewUniqueId());
    UpdateList();
    const std::string style = m_inputs[kStyleInput]->R2L_GetString(NewUniqueId());
    CMenu menu;
    WindowSystem& system = WindowSystem::Get();
    BuildMenu(menu, checked, style, system.GetScreenSize().cy);
    // The callback has to be in place before the command is sent, since it is what carries the
    // choice back here.
    if (!synth->SetEditorPopupCallback(MenuCommand, this))
        return;
    const POINT at = window->ClientToScreen({static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f)});
    // The choice goes to the window as its command at once, so it reaches this component while it exists.
    const std::uint32_t chosen =
        TrackPopupMenu(*menu.GetSubMenu(0), TPM_LEFTBUTTON | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, window);
    // The tracking call returns 0 when the menu is dismissed. The window may also have been
    // destroyed while the menu was open, so it is tested before use; in either case the callback
    // is withdrawn.
    if (chosen && system.IsAlive(window))
        window->SendMessage(WM_COMMAND, MAKELONG(chosen, 0), 0);
    else
        synth->ClearEditorPopupCallback();
}

void CInstDropListControl::OnMenuCommand(int k)
{
    if (m_items.empty() || k < 0 || k >= static_cast<int>(m_items.size()))
        return;
    // The index is stored before the outputs fire, so a receiver that pulls during the trigger
    // gets the new choice.
    m_selected = k;
    if (m_outputs.GetSize() > 1) {
        m_outputs[0]->L2R_TriggerId(NewUniqueId());
        m_outputs[1]->L2R_TriggerId(NewUniqueId());
    }
    // A host's editor repaints through the engine's queue; the design environment renders its buffers anew.
    if (CSynth* synth = GetSynth()) {
        if (PluginMode)
            synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
        else
            synth->InvalidateEditorBuffers();
    }
}

void CInstDropListControl::LoadData(CArchive& ar, int)
{
    m_selected = ar.ReadInt();
}

void CInstDropListControl::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(m_selected);
}

} // namespace korvane
