#include "editor/host/NavigatorStripWnd.h"

#include "editor/CSchematicModifier.h"

namespace korvane {

namespace {

// The scroll buttons are circles of this diameter at the bottom corners; the left one starts 2 pixels outside.
constexpr int kButtonSize = 19;
constexpr int kLeftButtonX = -2;
constexpr int kRightButtonInset = 20;

bool InCircle(POINT point, int left, int top)
{
    const double radius = kButtonSize / 2.0;
    const double dx = point.x - (left + radius);
    const double dy = point.y - (top + radius);
    return dx * dx + dy * dy <= radius * radius;
}

} // namespace

int NavigatorStripWnd::ScrollButtonAt(POINT point) const
{
    const RECT client = GetClientRect();
    const int top = client.Height() - kButtonSize;
    const int count = static_cast<int>(GetPath().size());
    if (GetFirst() > 0 && InCircle(point, kLeftButtonX, top))
        return -1;
    if (count - GetFirst() >= GetVisibleCells() && InCircle(point, client.Width() - kRightButtonInset, top))
        return 1;
    return 0;
}

int NavigatorStripWnd::CellAt(POINT point) const
{
    const RECT client = GetClientRect();
    if (GetCellWidth() <= 0 || !client.Contains(point))
        return -1;
    const int position = GetFirst() + point.x / GetCellWidth();
    return position < static_cast<int>(GetPath().size()) ? position : -1;
}

void NavigatorStripWnd::OnSize(std::uint32_t type, int cx, int cy)
{
    NavigatorStrip::OnSize(type, cx, cy);
    SizeBitmaps();
    // The cells are laid out anew for the new size as for a new path: from the root, unless the current cell would
    // lie beyond the last fully visible one (SetPath redraws). Without cells there is nothing to lay out.
    if (GetPath().empty() || GetVisibleCells() == 0)
        Invalidate(true);
    else
        SetPath(GetPath(), GetCurrent());
}

void NavigatorStripWnd::OnLButtonDown(std::uint32_t, POINT point)
{
    if (const int button = ScrollButtonAt(point)) {
        // The left button brings the cells before the first one into view: they slide to the right.
        ScrollOneCell(button > 0);
        UpdateFrame(0, false);
        Refresh(false);
        return;
    }
    const int position = CellAt(point);
    CSchematicModifier* controller = GetController();
    if (position < 0 || !controller)
        return;
    SetCurrent(position, true);
    controller->GoToPathIndex(position);
}

} // namespace korvane
