#pragma once
// CatalogueToolbox: the editor host's toolbox window. It lists the component catalogue by toolbox group: a header
// row per group, then one CToolboxItemWnd per type, in a column that scrolls with its scroll bar and the wheel. Each
// row is as tall as its label needs at the column's width (a long label wraps onto more lines), and never less than
// its kind's height. A left press on an item goes to the item press handler with the item's type id and the screen
// point.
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
    // The least heights of the rows, enough for one line of their label.
    static constexpr int kHeaderHeight = 20;
    static constexpr int kItemHeight = 18;
    // Pixels a row keeps beside the lines of a label that needs more than its least height.
    static constexpr int kLabelMargin = 4;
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
    // A row of the column: a group's header or an item, with the label it shows from the indent on.
    struct Row {
        CWnd* window = nullptr;
        std::string label;
        float indent = 0;
        int leastHeight = 0;
        int top = 0;
        int height = 0;
    };
    // Sets every row's height for labels wrapped at the width of the column, and the rows' tops.
    void MeasureRows(int width);
    void Layout();
    void OnVScroll(int code, int position);

    std::vector<std::unique_ptr<CStatic>> m_headers;
    std::vector<std::unique_ptr<CToolboxItemWnd>> m_items;
    std::vector<Row> m_rows;
    CScrollBar m_scrollBar;
    int m_contentHeight = 0;
    // The column width the rows were measured at; 0 before the first layout.
    int m_measuredWidth = 0;
    int m_offset = 0;
    std::function<void(std::int16_t typeId, POINT screen)> m_onItemPress;
};

} // namespace korvane
