#pragma once
// CatalogueToolbox: the editor host's toolbox window. It lists the component catalogue by toolbox group: a header
// row per group, then one CToolboxItemWnd per type, in a column that scrolls with its scroll bar and the wheel. A
// left press on an item goes to the item press handler with the item's type id and the screen point.
#include "editor/ToolboxWindow.h"
#include "editor/host/CToolboxItemWnd.h"
#include "platform/window/DialogControls.h"
#include "platform/window/ScrollBar.h"

#include <functional>
#include <memory>
#include <vector>

namespace korvane {

class CatalogueToolbox : public ToolboxWindow {
public:
    static constexpr int kHeaderHeight = 20;
    static constexpr int kItemHeight = 18;
    // Rows one wheel notch scrolls.
    static constexpr int kWheelRows = 3;

    const char* GetRuntimeClassName() const override { return "CatalogueToolbox"; }

    const std::vector<std::unique_ptr<CToolboxItemWnd>>& GetItems() const { return m_items; }
    // The item of the type, or null.
    CToolboxItemWnd* FindItem(std::int16_t typeId) const;
    // Pixels the column is scrolled by, and the most it can be.
    int GetScrollOffset() const { return m_offset; }
    int GetMaxScrollOffset() const;
    // Scrolls to the offset, kept within 0 and the maximum.
    void ScrollTo(int offset);
    void SetItemPressHandler(std::function<void(std::int16_t typeId, POINT screen)> handler)
    {
        m_onItemPress = std::move(handler);
    }

protected:
    int OnCreate() override;
    void OnSize(std::uint32_t type, int cx, int cy) override;
    bool OnMouseWheel(std::uint32_t flags, int delta, POINT screenPoint) override;
    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    // A row of the column: a group's header or an item.
    struct Row {
        CWnd* window = nullptr;
        int top = 0;
        int height = 0;
    };
    void Layout();
    void OnVScroll(int code, int position);

    std::vector<std::unique_ptr<CStatic>> m_headers;
    std::vector<std::unique_ptr<CToolboxItemWnd>> m_items;
    std::vector<Row> m_rows;
    CScrollBar m_scrollBar;
    int m_contentHeight = 0;
    int m_offset = 0;
    std::function<void(std::int16_t typeId, POINT screen)> m_onItemPress;
};

} // namespace korvane
