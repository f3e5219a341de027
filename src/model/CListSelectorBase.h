#pragma once
// CListSelectorBase: the list-selector base of the components that show a list of items (the sound-card device
// lists, Settings). In single-selection mode one item is selected (its index, -1 for none); otherwise every item has
// a flag of its own. A left click on an item toggles it: a selected item is deselected, another is selected unless
// the veto query refuses. The selection is stored with the component from format version 13 on.
#include "model/CInstCustom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CListSelectorBase : public CInstCustom {
public:
    CListSelectorBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // ---- List operations, in table order ----
    // Sets the selection like Select, with no further action.
    virtual void SetSelection(int i);
    // Re-reads the item names; empty in the base.
    virtual void RefillItems();
    // Single mode: i becomes the selected index; otherwise item i's flag is set.
    virtual void Select(int i);
    // Single mode: no item is selected; otherwise item i's flag is cleared.
    virtual void Deselect(int i);
    // Consulted before a selection by a click or a load; true refuses it.
    virtual bool VetoSelect(int i);
    // The text shown while the list has no items.
    virtual std::string DeviceListEmptyText();
    // Height in grid rows: max(5, 2 x items + 3).
    virtual int GetHeight();

    // The selected index (single mode) or the first flagged item; -1 when none.
    int GetFirstSelected() const;
    // Single mode: 1 or 0; otherwise the number of flagged items.
    int GetSelectedCount() const;
    bool IsSelected(int i) const;
    // Forgets the selection through SetSelection(-1), which starts or stops nothing.
    void ClearSelection();
    // Deselects a selected item, selects another unless the veto refuses.
    void ToggleItem(int i);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<std::string>& GetItems() const { return m_items; }

    // A left-button press on an item toggles it.
    void OnMouse(MouseMessage& message) override;
    bool HitTest(int px, int py, float zoom) override;
    // The item under a point in the component's grid frame; -1 when none.
    int ItemAt(float x, float y) const;

    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    // The format version from which the list's data is stored.
    static constexpr int kFirstStoredVersion = 13;

    // Item names and, outside single mode, one flag per item.
    std::vector<std::string> m_items;
    std::vector<std::uint8_t> m_flags;
    float m_width = 12.0f;
    float m_second = 8.0f;
    int m_selected = -1;
    bool m_singleSelection = true;
    // Items start at the left edge (x 0) rather than at x 0.5.
    bool m_leftEdgeLayout = true;
    bool m_markerLine = true;
    std::uint32_t m_markerColour = 0xFFFF8080;
    std::uint32_t m_selectedFill = 0xFF600000;
};

} // namespace korvane
