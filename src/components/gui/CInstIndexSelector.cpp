/*
 * Turns a comma-separated text into a list with one selected item, and keeps that selection in
 * step with two outputs and an optional drop list on a property panel. UpdateItems pulls the
 * inputs and rebuilds the list, at construction, at initialisation and on each trigger. A choice
 * made through Select goes to the outputs and to the property module. A choice made on the panel
 * arrives through TakeAttachedValue and triggers the outputs only. The property module reads the
 * options back through connector 3.
 */
#include "components/gui/CInstIndexSelector.h"

#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "platform/Archive.h"
#include "platform/SplitText.h"

#include <algorithm>

namespace korvane {

namespace {
constexpr int kListInput = 0;
constexpr int kSortInput = 1;
constexpr int kSetInput = 2;
// The connector through which the property module reads the option list.
constexpr int kOptionsConnector = 3;

// The property tab: its left edge 2.8 units inside the right edge, its top 1.25 rows above the bottom.
constexpr float kTabInset = 2.8f;
constexpr float kTabRise = 1.25f;
} // namespace

CInstIndexSelector::CInstIndexSelector(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CListSelectorBase(synth, parent, type, x, y)
{
    m_showMarker = 0;
    m_markerColour = 0xFF80C080;
    m_selectedColour = 0xFF004000;
    m_textIndent = 0.5f;
    // A virtual call made while the base class is being built would not reach this class's
    // version, so the list is filled here.
    UpdateItems();
}

std::string CInstIndexSelector::GetDescription()
{
    return "Allows you to create a list of options for selecting an index. The index can then be used to drive "
           "switching elements or other parts of your schematic\nThis component is property enabled and, when "
           "enabled, will appear on a property panel as a drop-list";
}

int CInstIndexSelector::GetHeight()
{
    // With three inputs the block is at least 2 x 3 + 3 = 9 rows high, however short the list.
    return std::max(CListSelectorBase::GetHeight(), 2 * GetInputCount() + 3);
}

void CInstIndexSelector::UpdateItems()
{
    m_items.clear();
    // Set has the highest index of the three inputs, so this one test covers them all. With fewer
    // inputs the list is left empty and the selection is not touched.
    if (m_inputs.GetSize() <= kSetInput)
        return;
    CStringArray pieces;
    SplitText(m_inputs[kListInput]->R2L_GetString(NewUniqueId()), pieces, ",");
    m_items = pieces.Items();
    // Sorting compares character codes, so "10" comes before "9". The selection is kept by
    // position, not by text, so the same index may now name another item.
    if (m_inputs[kSortInput]->R2L_GetBoolean(NewUniqueId()))
        std::sort(m_items.begin(), m_items.end());
    if (m_items.empty()) {
        m_selected = -1;
    } else {
        // If index 5 was selected and only three items remain, the selection falls back to the
        // first. A list that was empty before, with -1 selected, also starts at the first item.
        if (m_selected >= GetItemCount())
            SelectQuietly(0);
        if (m_selected == -1)
            m_selected = 0;
    }
    // Set is applied last because a match is a position in the final, sorted list. Empty or
    // unknown text leaves the selection alone, and among duplicates the first one wins.
    if (m_inputs[kSetInput]->GetLinkCount() > 0) {
        const std::string wanted = m_inputs[kSetInput]->R2L_GetString(NewUniqueId());
        const auto match = std::find(m_items.begin(), m_items.end(), wanted);
        if (!wanted.empty() && match != m_items.end())
            m_selected = static_cast<int>(match - m_items.begin());
    }
}

void CInstIndexSelector::Select(int index)
{
    // The base class selects first, so that components triggered below pull the new choice.
    CListSelectorBase::Select(index);
    const int id = NewUniqueId();
    for (int k = 0; k < 2 && k < m_outputs.GetSize(); ++k)
        m_outputs[k]->L2R_TriggerId(id);
    if (m_attached.m_flag && m_attached.m_pHolder)
        m_attached.m_pHolder->L2R_TriggerId(id, 0);
}

int CInstIndexSelector::R2L_GetInt(int, int connector)
{
    // The low 16 bits hold the connector index. An empty list answers 0, the same as its first
    // item, so a reader cannot tell the two apart by the index.
    if ((connector & 0xFFFF) == 0)
        return m_selected == -1 ? 0 : m_selected;
    return 0;
}

std::string CInstIndexSelector::R2L_GetString(int, int connector, void*)
{
    switch (connector & 0xFFFF) {
    case 1:
        return m_selected >= 0 && m_selected < GetItemCount() ? m_items[static_cast<std::size_t>(m_selected)]
                                                              : std::string();
    case kOptionsConnector: {
        if (!m_attached.m_flag || m_items.empty())
            return {};
        // The items a, b and c become "a,b,c": the first goes in without a comma, and each later
        // one brings its own.
        std::string joined = m_items.front();
        for (std::size_t i = 1; i < m_items.size(); ++i)
            joined += "," + m_items[i];
        return joined;
    }
    default:
        return {};
    }
}

bool CInstIndexSelector::IsOnScreen()
{
    CSynth* synth = GetSynth();
    return synth && GetParent() && GetParent() == synth->m_pCurrentModule;
}

void CInstIndexSelector::L2R_TriggerId(int wave, int connector)
{
    UpdateItems();
    const int input = connector & 0xFFFF;
    if ((input == kSortInput || input == kSetInput) && IsOnScreen())
        GetSynth()->InvalidateArea(this, false, 0, 0, 0, 0, false);
    if (m_attached.m_flag && m_attached.m_pHolder) {
        // The options go before the selection, because an index only makes sense against the list
        // it belongs to.
        m_attached.m_pHolder->L2R_TriggerId(wave, kOptionsConnector);
        m_attached.m_pHolder->L2R_TriggerId(wave, 0);
    }
}

void CInstIndexSelector::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    CListSelectorBase::DrawAlternate(graphics, px, py, zoom);
    if (!m_attached.m_flag || !graphics)
        return;
    const float rows = static_cast<float>(GetHeight());
    // For a block 20 wide and 9 rows high, the emblem sits at 17.2 across and 7.75 down, both
    // times zoom.
    AttachedModuleSlot::DrawEmblem(*graphics, px + (m_width - kTabInset) * zoom, py + (rows - kTabRise) * zoom,
                                   zoom);
}

void CInstIndexSelector::SaveData(CArchive& ar)
{
    CListSelectorBase::SaveData(ar);
    m_attached.Save(ar);
}

void CInstIndexSelector::LoadData(CArchive& ar, int version)
{
    CListSelectorBase::LoadData(ar, version);
    // The flag is read before the holder, and this order must stay matched to what the slot writes
    // when saving.
    m_attached.m_flag = ar.ReadByte() ? 1 : 0;
    m_attached.LoadHolder(ar, version, [this] { CreateAttachedModuleHolder(); });
}

// ---- Property panel ----

void CInstIndexSelector::CreateAttachedModuleHolder()
{
    m_attached.m_pHolder = std::make_unique<CAttachedModule>(this, nullptr, 0);
}

void CInstIndexSelector::EnsureAttachedModule()
{
    m_attached.Ensure(*this, kDropListResource);
}

void CInstIndexSelector::RefreshPropertyModule()
{
    if (!m_attached.m_pHolder)
        return;
    m_attached.m_pHolder->L2R_TriggerId(NewUniqueId(), kOptionsConnector);
    m_attached.m_pHolder->L2R_TriggerId(NewUniqueId(), 0);
}

void CInstIndexSelector::TriggerAttachedModule()
{
    if (m_attached.m_flag && GetSynth())
        RefreshPropertyModule();
}

bool CInstIndexSelector::ToggleProperty()
{
    if (!m_attached.m_flag) {
        // The holder and its module are built on the first showing only. Hiding just clears the
        // flag, so a later showing finds them still there.
        if (!m_attached.m_pHolder)
            CreateAttachedModuleHolder();
        if (!m_attached.m_pHolder->GetModule())
            EnsureAttachedModule();
    }
    m_attached.m_flag = m_attached.m_flag ? 0 : 1;
    if (m_attached.m_flag)
        RefreshPropertyModule();
    return m_attached.m_flag != 0;
}

void CInstIndexSelector::TakeAttachedValue(int wave, int)
{
    if (!m_attached.m_pHolder)
        return;
    // Select is not used here, as it would trigger the property module that this value came from.
    SelectQuietly(m_attached.m_pHolder->R2L_GetInt(wave));
    for (int k = 0; k < 2 && k < m_outputs.GetSize(); ++k)
        m_outputs[k]->L2R_TriggerId(wave);
    if (IsOnScreen())
        Redraw();
}

void CInstIndexSelector::ApplyUndoValue(const CStringArray& values)
{
    // The values themselves are not read; a non-empty list merely causes the refresh.
    if (values.GetSize() > 0 && m_attached.m_flag)
        RefreshPropertyModule();
}

} // namespace korvane
