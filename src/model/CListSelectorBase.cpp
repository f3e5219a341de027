#include "model/CListSelectorBase.h"

#include "drawing/MouseMessage.h"

#include <algorithm>

namespace korvane {

namespace {
// Items are two rows high and start at row 2, below the caption rows.
constexpr float kFirstItemRow = 2.0f;
constexpr float kItemRows = 2.0f;
} // namespace

CListSelectorBase::CListSelectorBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

void CListSelectorBase::SetSelection(int i)
{
    CListSelectorBase::Select(i);
}

void CListSelectorBase::RefillItems() {}

void CListSelectorBase::Select(int i)
{
    if (m_singleSelection) {
        m_selected = i;
        return;
    }
    if (i >= 0 && i < GetItemCount()) {
        m_flags.resize(m_items.size());
        m_flags[static_cast<std::size_t>(i)] = 1;
    }
}

void CListSelectorBase::Deselect(int i)
{
    if (m_singleSelection) {
        m_selected = -1;
        return;
    }
    if (i >= 0 && i < static_cast<int>(m_flags.size()))
        m_flags[static_cast<std::size_t>(i)] = 0;
}

bool CListSelectorBase::VetoSelect(int)
{
    return false;
}

std::string CListSelectorBase::DeviceListEmptyText()
{
    return {};
}

int CListSelectorBase::GetHeight()
{
    return std::max(5, 2 * GetItemCount() + 3);
}

int CListSelectorBase::GetFirstSelected() const
{
    if (m_singleSelection)
        return m_selected;
    const auto it = std::find(m_flags.begin(), m_flags.end(), 1);
    return it == m_flags.end() ? -1 : static_cast<int>(it - m_flags.begin());
}

int CListSelectorBase::GetSelectedCount() const
{
    if (m_singleSelection)
        return m_selected >= 0 ? 1 : 0;
    return static_cast<int>(std::count(m_flags.begin(), m_flags.end(), 1));
}

void CListSelectorBase::ClearSelection()
{
    if (GetFirstSelected() >= 0)
        SetSelection(-1);
}

bool CListSelectorBase::IsSelected(int i) const
{
    if (m_singleSelection)
        return i >= 0 && m_selected == i;
    return i >= 0 && i < static_cast<int>(m_flags.size()) && m_flags[static_cast<std::size_t>(i)];
}

void CListSelectorBase::ToggleItem(int i)
{
    if (IsSelected(i))
        Deselect(i);
    else if (!VetoSelect(i))
        Select(i);
}

int CListSelectorBase::ItemAt(float x, float y) const
{
    const float left = m_leftEdgeLayout ? 0.0f : 0.5f;
    if (x < left || x >= left + m_width || y < kFirstItemRow)
        return -1;
    const int item = static_cast<int>((y - kFirstItemRow) / kItemRows);
    return item < GetItemCount() ? item : -1;
}

void CListSelectorBase::OnMouse(MouseMessage& message)
{
    if (message.m_type != MouseMessage::kLeftDown)
        return;
    const int item = ItemAt(message.m_x - static_cast<float>(m_x), message.m_y - static_cast<float>(m_y));
    if (item < 0)
        return;
    ToggleItem(item);
    message.m_handled = 1;
}

bool CListSelectorBase::HitTest(int px, int py, float zoom)
{
    if (zoom <= 0.0f)
        return false;
    return ItemAt(static_cast<float>(px) / zoom - static_cast<float>(m_x),
                  static_cast<float>(py) / zoom - static_cast<float>(m_y)) >= 0;
}

void CListSelectorBase::SaveData(CArchive& ar)
{
    ar << m_width << m_second;
    if (m_singleSelection) {
        ar << static_cast<std::int32_t>(m_selected);
        return;
    }
    ar << static_cast<std::int32_t>(GetSelectedCount());
    for (int i = 0; i < static_cast<int>(m_flags.size()); ++i) {
        if (m_flags[static_cast<std::size_t>(i)])
            ar << static_cast<std::int32_t>(i);
    }
}

void CListSelectorBase::LoadData(CArchive& ar, int version)
{
    if (version < kFirstStoredVersion)
        return;
    ar >> m_width >> m_second;
    std::vector<std::int32_t> selected;
    if (m_singleSelection) {
        selected.push_back(ar.ReadInt());
    } else {
        const std::int32_t count = ar.ReadInt();
        if (count < 0 || static_cast<std::uint64_t>(count) * 4 > ar.Remaining())
            throw CArchiveException(CArchiveException::badFormat, "list selection count " + std::to_string(count) + " is impossible");
        for (std::int32_t k = 0; k < count; ++k)
            selected.push_back(ar.ReadInt());
    }
    for (const std::int32_t i : selected) {
        if (i >= 0 && !VetoSelect(i))
            Select(i);
    }
}

} // namespace korvane
