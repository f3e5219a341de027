/*
 * Keeps a list of items of which one or several can be selected, and maps clicks, drawing areas
 * and stored records onto that selection. In single mode the selection is one index, with -1 for
 * none; otherwise it is a vector of flags that grows only when an item is selected, so it may be
 * shorter than the list. A click runs from OnMouse through GetItemRect to ToggleItem, which calls
 * Select or Deselect. Loading checks the stored indexes first, selects them, then applies the
 * width through SetSize, which also places the output connectors.
 */
#include "model/CListSelectorBase.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "platform/Array.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {
// Items lie every two rows from row 2.2, 1.6 rows high; the 0.4 rows between them belong to no item.
constexpr float kFirstItemTop = 2.2f;
// Item 2 therefore covers rows 6.2 to 7.8 and item 3 starts at 8.2.
constexpr float kItemPitch = 2.0f;
constexpr float kItemHeight = 1.6f;

int Trunc(float value)
{
    return static_cast<int>(value);
}

void CheckFlagIndex(int index, std::size_t size, const char* what)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one and give no clear reason for the failure.
    if (index < 0 || static_cast<std::size_t>(index) >= size)
        throw CInvalidArgException(std::string("CListSelectorBase::") + what + "> index " + std::to_string(index) +
                                   " outside the flags");
}
} // namespace

CListSelectorBase::CListSelectorBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

// Single mode stores any index, and -1 clears the selection. With several selections a negative
// index throws, and flags already set stay set.
void CListSelectorBase::SelectQuietly(int index)
{
    if (m_singleSelect) {
        m_selected = index;
        return;
    }
    if (index < 0)
        throw CInvalidArgException("CListSelectorBase::SelectQuietly> negative index " + std::to_string(index));
    // With two flags, selecting item 5 grows the vector to six and leaves items 2 to 4 unselected.
    if (static_cast<std::size_t>(index) >= m_flags.size())
        m_flags.resize(static_cast<std::size_t>(index) + 1, 0);
    m_flags[static_cast<std::size_t>(index)] = 1;
}

void CListSelectorBase::UpdateItems() {}

void CListSelectorBase::Select(int index)
{
    if (!m_singleSelect && index < 0)
        return;
    // The qualified call runs this class's version even where a derived class has its own
    // SelectQuietly.
    CListSelectorBase::SelectQuietly(index);
}

// Single mode clears the selection whatever index is given. Otherwise the flag must exist, so
// deselecting an item beyond the grown flags throws.
void CListSelectorBase::Deselect(int index)
{
    if (m_singleSelect) {
        m_selected = -1;
        return;
    }
    CheckFlagIndex(index, m_flags.size(), "Deselect");
    m_flags[static_cast<std::size_t>(index)] = 0;
}

bool CListSelectorBase::IsItemDisabled(int)
{
    return false;
}

std::string CListSelectorBase::GetEmptyText()
{
    return "<no options>";
}

int CListSelectorBase::GetHeight()
{
    // Two rows for each item plus three: four items need 11 rows, while an empty list still gets
    // 5.
    return std::max(5, 2 * GetItemCount() + 3);
}

bool CListSelectorBase::IsSelected(int index) const
{
    if (m_singleSelect)
        return index == m_selected;
    // An index beyond the flags counts as unselected, because the flags grow only on selection.
    return index >= 0 && static_cast<std::size_t>(index) < m_flags.size() && m_flags[static_cast<std::size_t>(index)] == 1;
}

int CListSelectorBase::GetFirstSelected() const
{
    if (m_singleSelect)
        return m_selected;
    // The lowest selected index is returned, not the one selected first in time.
    const auto it = std::find(m_flags.begin(), m_flags.end(), 1);
    return it == m_flags.end() ? -1 : static_cast<int>(it - m_flags.begin());
}

int CListSelectorBase::GetSelectedCount() const
{
    if (m_singleSelect)
        return m_selected != -1 ? 1 : 0;
    return static_cast<int>(std::count(m_flags.begin(), m_flags.end(), 1));
}

void CListSelectorBase::ClearSelection()
{
    if (GetFirstSelected() >= 0)
        SelectQuietly(-1);
}

void CListSelectorBase::ToggleItem(int index)
{
    // The selected test comes first, so an item that became disabled can still be switched off but
    // not on again.
    if (IsSelected(index))
        Deselect(index);
    else if (!IsItemDisabled(index))
        Select(index);
}

// Position and size are in grid units before scaling. OnMouse passes the component's position and
// scale 1, so its message coordinates are grid units as well.
graphics::RectF CListSelectorBase::GetItemRect(int index, float x, float y, float scale) const
{
    const float left = x + (m_itemsLeft ? 0.5f : 2.0f);
    const float top = y + kFirstItemTop + kItemPitch * static_cast<float>(index);
    return {left * scale, top * scale, (m_width - 2.5f) * scale, kItemHeight * scale};
}

void CListSelectorBase::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    // The rectangle reaches one unit beyond the body on both sides: it starts at x - 1 and is two
    // units wider than the stored width.
    left = Trunc(static_cast<float>(m_x - 1) * zoom);
    top = Trunc(static_cast<float>(m_y) * zoom);
    width = Trunc((m_width + 2.0f) * zoom);
    height = Trunc(static_cast<float>(GetHeight()) * zoom);
}

void CListSelectorBase::OnMouse(MouseMessage& message)
{
    if (message.m_type != MouseMessage::kLeftDown)
        return;
    // The loop does not stop at a hit, which is harmless to the selection because item rectangles
    // never overlap: each is 1.6 high at a pitch of 2.
    for (int i = 0; i < GetItemCount(); ++i) {
        const graphics::RectF r = GetItemRect(i, static_cast<float>(m_x), static_cast<float>(m_y), 1.0f);
        if (r.X <= message.m_x && message.m_x < r.X + r.Width && r.Y <= message.m_y && message.m_y < r.Y + r.Height) {
            ToggleItem(i);
            message.m_handled = 1;
            if (CSynth* synth = GetSynth())
                synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
        }
    }
}

bool CListSelectorBase::HitTestControl(float x, float y)
{
    for (int i = 0; i < GetItemCount(); ++i) {
        // The point is relative to the component, unlike in OnMouse, so the rectangles are built
        // from origin 0.
        const graphics::RectF r = GetItemRect(i, 0.0f, 0.0f, 1.0f);
        if (r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height)
            return true;
    }
    return false;
}

void CListSelectorBase::SetSize(float width, float)
{
    // The given width includes the two margin units. A width of 12.7 is stored as 10.7 and puts
    // the outputs at 10; anything below 8 is stored as 6.
    m_width = std::max(width - 2.0f, 6.0f);
    for (int k = 0; k < m_outputs.GetSize(); ++k) {
        m_outputs[k]->m_index = static_cast<std::uint8_t>(k);
        m_outputs[k]->m_x = static_cast<std::uint8_t>(Trunc(m_width));
    }
}

void CListSelectorBase::Redraw()
{
    CSynth* synth = GetSynth();
    if (!synth)
        return;
    // A component without a parent is taken to be shown at zoom 1.
    const float z = GetParent() ? GetParent()->GetZoom() : 1.0f;
    int x = 0, y = 0, w = 0, h = 0;
    GetScreenRect(x, y, w, h, z);
    const int rows = std::max(5, 2 * GetItemCount() + 3);
    const float fx = static_cast<float>(x), fw = static_cast<float>(w);
    // Edges are passed here, not a width. At zoom 10, with x 40 and w 140, the strip runs from 50
    // to 150 with items on the left and from 70 to 170 otherwise.
    const int left = m_itemsLeft ? Trunc(fx + z) : Trunc(fx + 3.0f * z);
    const int right = m_itemsLeft ? Trunc(fx + fw - 3.0f * z) : Trunc(fx + fw - z);
    const int bottom = Trunc(static_cast<float>(y) + static_cast<float>(rows - 1) * z);
    synth->InvalidateArea(this, true, left, y, right, bottom, true);
}

void CListSelectorBase::SaveData(CArchive& ar)
{
    ar << m_width << m_storedHeight;
    if (m_singleSelect) {
        ar << static_cast<std::int32_t>(m_selected);
        return;
    }
    // The count and the loop below both accept only flags equal to 1; if they differed, the reader
    // would take the wrong number of indexes.
    ar << static_cast<std::int32_t>(GetSelectedCount());
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        if (m_flags[i] == 1)
            ar << static_cast<std::int32_t>(i);
    }
}

void CListSelectorBase::LoadData(CArchive& ar, int version)
{
    if (version < kFirstStoredVersion)
        return;
    ar >> m_width >> m_storedHeight;
    // Written as a negated condition so that a NaN, an infinity and a width above the limit all
    // fall back to the default.
    if (!(std::isfinite(m_width) && m_width <= kMaxWidth))
        m_width = kDefaultWidth;
    // Indexes are gathered first, so a bad one fails the load before any item has been selected.
    std::vector<std::int32_t> selected;
    if (m_singleSelect) {
        selected.push_back(ar.ReadInt());
    } else {
        // Counts and indexes are checked before anything grows: a corrupt record fails the load.
        const std::int32_t count = ar.ReadInt();
        // Each index takes four bytes, so a count of 10 needs 40 bytes left. Widening to 64 bits
        // before multiplying keeps a large count from wrapping past the test.
        if (count < 0 || static_cast<std::uint64_t>(count) * 4 > ar.Remaining())
            CArchive::ThrowFormatError("CListSelectorBase::LoadData> impossible selection count " +
                                       std::to_string(count));
        for (std::int32_t k = 0; k < count; ++k) {
            const std::int32_t index = ar.ReadInt();
            // The upper limit also bounds how far selecting the item can grow the flags.
            if (index < 0 || index >= kStoredIndexLimit)
                CArchive::ThrowFormatError("CListSelectorBase::LoadData> impossible item index " +
                                           std::to_string(index));
            selected.push_back(index);
        }
    }
    // A stored "none" (-1) leaves the selection the component was built with.
    for (const std::int32_t index : selected) {
        if (index >= 0 && !IsItemDisabled(index))
            Select(index);
    }
    // The added 2 cancels the margin that SetSize subtracts, so the loaded width stays the same
    // unless it is below 6, which is raised to 6.
    SetSize(m_width + 2.0f, m_storedHeight);
}

} // namespace korvane
