#pragma once
// NavigatorStripWnd: the editor host's window of the navigation strip, above the schematic window. It keeps the
// strip's two bitmaps at the client size and its layout current when it is resized, paints on WM_PAINT (the
// strip's own handler), and turns a press on a cell into a step to that module of the path and a press on a scroll
// button into a scroll by one cell.
#include "editor/NavigatorStrip.h"

namespace korvane {

class NavigatorStripWnd : public NavigatorStrip {
public:
    const char* GetRuntimeClassName() const override { return "NavigatorStripWnd"; }

    // The scroll button under the client point: -1 the left one, 1 the right one, 0 none (a button only counts
    // while it is shown).
    int ScrollButtonAt(POINT point) const;
    // The path position of the cell under the client point; -1 when no cell is there.
    int CellAt(POINT point) const;

protected:
    void OnSize(std::uint32_t type, int cx, int cy) override;
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
};

} // namespace korvane
