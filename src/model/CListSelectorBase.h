#pragma once
// CListSelectorBase: the base of the components that show a list of text items on their own block in the schematic
// and let the user pick one item (single selection: one index, -1 for none) or several (multi-selection: one flag
// per item) by clicking: the Index Selector, the sound-card device lists and Settings. The base draws the body, the
// title strip, the items and the caption label, turns clicks into selection changes and stores the width and the
// selection (from format version 13 on). Derived classes supply the items, the text of an empty list and the
// notifications that follow a selection.
#include "model/CInstCustom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CListSelectorBase : public CInstCustom {
public:
    CListSelectorBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // ---- List operations, in table order ----
    // Single mode: index becomes the selection. Multi mode: item index's flag is set, the flag array growing to
    // index + 1 when shorter; a negative index raises CInvalidArgException. No notification.
    virtual void SelectQuietly(int index);
    // Rebuilds the items from the component's inputs; nothing in the base.
    virtual void UpdateItems();
    // As SelectQuietly, but a negative index in multi mode is ignored. Derived classes add their notifications.
    virtual void Select(int index);
    // Single mode: nothing is selected, whatever the index. Multi mode: the item's flag is cleared; an index outside
    // the flag array raises CInvalidArgException.
    virtual void Deselect(int index);
    // A disabled item is neither selected by a click nor by loading, and is drawn greyed.
    virtual bool IsItemDisabled(int index);
    // The text drawn while the list is empty: "<no options>".
    virtual std::string GetEmptyText();
    // Height in grid rows: max(5, 2 x items + 3).
    virtual int GetHeight();

    bool IsSelected(int index) const;
    // The selected index (single mode) or the lowest flagged item; -1 when none.
    int GetFirstSelected() const;
    // Single mode: 1 or 0; otherwise the number of flagged items.
    int GetSelectedCount() const;
    // Forgets the selection through SelectQuietly(-1) when something is selected (the device lists' stop).
    void ClearSelection();
    // Deselects a selected item; selects another unless it is disabled.
    void ToggleItem(int index);
    // Asks the engine to repaint the list's items in the schematic.
    void Redraw();
    // Item index's rectangle with (x, y) for the component's grid position, every length times the scale.
    graphics::RectF GetItemRect(int index, float x, float y, float scale) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<std::string>& GetItems() const { return m_items; }

    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    // A left-button press on an item toggles it; the engine repaints the view.
    void OnMouse(MouseMessage& message) override;
    // The point (grid units from the component's position) lies on an item.
    bool HitTestControl(float x, float y) override;
    bool IsResizable() override { return true; }
    // The width is the given one less 2, at least 6; the outputs move to the new right edge.
    void SetSize(float width, float height) override;

    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    // The format version from which the list's data is stored.
    static constexpr int kFirstStoredVersion = 13;
    // Item indexes of a stored multi-selection lie below this; a larger one is a corrupt record.
    static constexpr int kStoredIndexLimit = 4096;
    // The width a list is built with, and takes when its stored width is not a number, infinite, or wider than the
    // outputs' offset from the block's left edge can be (kMaxWidth grid units).
    static constexpr float kDefaultWidth = 12.0f;
    static constexpr float kMaxWidth = 255.0f;

    float m_width = kDefaultWidth;
    // Stored with the width and handed to SetSize; no layout use.
    float m_storedHeight = 8.0f;
    std::vector<std::string> m_items;
    // Multi-selection flags by item index; may be shorter or longer than the items.
    std::vector<std::uint8_t> m_flags;
    int m_selected = -1;
    // 1: items keep room at the right (outputs side), text left-aligned; 0: room at the left, text right-aligned.
    std::uint8_t m_itemsLeft = 1;
    std::uint8_t m_singleSelect = 1;
    // Single mode: a line from the selected item to the first output row.
    std::uint8_t m_showMarker = 1;
    std::uint32_t m_markerColour = 0xFFFF8080;
    std::uint32_t m_selectedColour = 0xFF600000;
    // Extra inset of the item texts, grid units.
    float m_textIndent = 0.0f;

protected:
    void DrawItem(int index, float gx, float gy, graphics::Graphics& graphics, float scale);
    void DrawItemText(int index, float gx, float gy, graphics::Graphics& graphics, float scale);
    void DrawEmptyText(float gx, float gy, graphics::Graphics& graphics, float scale);
};

} // namespace korvane
