/*
 * Unites the selected items' block rectangles, taken at zero offset, into one; with nothing
 * selected the starting RECT comes back.
 */
#include "editor/CSchematicWnd.h"

#include "model/CInstCustom.h"

namespace korvane {

RECT CSchematicWnd::GetItemsRect(bool /*withLinks*/)
{
    RECT extent;
    for (CInstCustom* item : m_selectedItems)
        extent = extent.United(BlockRect(*item, 0.0f, 0.0f));
    return extent;
}

void CSchematicWnd::RedrawRect(const RECT& rect)
{
    PaintRect(rect);
}

} // namespace korvane
