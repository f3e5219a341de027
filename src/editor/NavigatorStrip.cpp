/*
 * Links the strip to its controller, works out which cells fit the window, and composes the
 * picture off screen before one copy to the client area. SetPath relies on the cell count from
 * UpdateLayout, so a layout must come first. RedrawStrip makes the window paint at once through
 * OnPaint, while Refresh calls Paint directly. Both bitmaps are made lazily, when a paint finds
 * them absent or of another size.
 */
#include "editor/NavigatorStrip.h"

#include "editor/CSchematicModifier.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/Region.h"
#include "platform/window/PaintDC.h"

#include <utility>

namespace korvane {

using graphics::Graphics;

namespace {

// Alpha 0x19 is about a tenth, so the miniature stays readable under the dimming.
constexpr graphics::ARGB kOutsideView = 0x19808080;
constexpr graphics::ARGB kViewFrame = 0x4B4078FF;

} // namespace

NavigatorStrip::~NavigatorStrip()
{
    if (CSchematicModifier* controller = std::exchange(m_controller, nullptr))
        controller->AttachNavigator(nullptr);
}

void NavigatorStrip::SetController(CSchematicModifier* controller)
{
    if (m_controller == controller)
        return;
    // The new pointer is stored before either AttachNavigator call, so a nested SetController with
    // the same controller returns at once instead of recursing.
    CSchematicModifier* previous = std::exchange(m_controller, controller);
    if (previous && previous->GetNavigator() == this)
        previous->AttachNavigator(nullptr);
    if (controller) {
        if (controller->GetNavigator() != this)
            controller->AttachNavigator(this);
    } else {
        m_path.clear();
        UpdateLayout();
        SetPath({}, m_current);
    }
    RedrawStrip();
}

void NavigatorStrip::SetPath(const std::vector<CInstModule*>& path, int position)
{
    m_path = path;
    m_current = position;
    // The last counted cell is only partly visible. With 5 cells, position 3 keeps the first cell
    // at 0, while position 4 gives 4 - 5 + 2 = 1 and lands in the fourth cell, the last full one.
    m_first = position >= m_visibleCells - 1 ? position - m_visibleCells + 2 : 0;
    RedrawStrip();
}

void NavigatorStrip::UpdateLayout()
{
    const RECT client = GetClientRect();
    m_cellHeight = client.Height();
    m_cellWidth = static_cast<int>(1.2 * m_cellHeight);
    // The extra cell is the cut-off one at the right: a 500 x 100 client has cells 120 wide and
    // counts 4 + 1 = 5. A zero height gives zero width, hence the guard against division.
    m_visibleCells = m_cellWidth > 0 ? client.Width() / m_cellWidth + 1 : 0;
}

void NavigatorStrip::UpdateFrame(int, bool) {}

void NavigatorStrip::Refresh(bool currentOnly)
{
    if (!currentOnly)
        Paint(false);
    else if (m_first <= m_current && m_current <= m_first + m_visibleCells)
        Paint(true);
}

void NavigatorStrip::RedrawStrip()
{
    UpdateFrame(0, false);
    if (IsCreated() && IsWindowVisible()) {
        Invalidate(true);
        UpdateWindow();
    }
}

graphics::Bitmap* NavigatorStrip::ClientSized(std::unique_ptr<graphics::Bitmap>& bitmap)
{
    const RECT client = GetClientRect();
    if (!bitmap || bitmap->GetWidth() != client.Width() || bitmap->GetHeight() != client.Height())
        bitmap = std::make_unique<graphics::Bitmap>(client.Width(), client.Height(),
                                                    graphics::PixelFormat::Format32bppPARGB);
    return bitmap->IsValid() ? bitmap.get() : nullptr;
}

void NavigatorStrip::SizeBitmaps()
{
    ClientSized(m_frame);
    ClientSized(m_cellLayer);
}

void NavigatorStrip::Paint(bool currentOnly)
{
    if (!IsCreated())
        return;
    graphics::Bitmap* frame = ClientSized(m_frame);
    if (!frame)
        return;
    {
        Graphics frameGraphics(*frame);
        DrawCells(frameGraphics, currentOnly);
        DrawViewOverlay(frameGraphics);
    }
    CClientDC dc(*this);
    dc.GetGraphics().DrawImage(frame, 0.0f, 0.0f);
}

void NavigatorStrip::DrawViewOverlay(Graphics& graphics) const
{
    if (!m_controller || m_path.empty())
        return;
    const graphics::RectF cell{static_cast<float>(m_cellWidth * (m_current - m_first)), 0.0f,
                               static_cast<float>(m_cellWidth), static_cast<float>(m_cellHeight)};
    const float s = GetCellScale(m_path[static_cast<std::size_t>(m_current)]);
    const graphics::RectF grid = m_controller->GetVisibleGridRect();
    // With a scale of 2 and the cell at 240, a grid rectangle at (10, 5) sized 20 x 10 becomes
    // (260, 10) sized 40 x 20.
    const graphics::RectF view{grid.X * s + cell.X, grid.Y * s, grid.Width * s, grid.Height * s};
    graphics.SetClip(cell);
    graphics::Region outside(cell);
    outside.Exclude(graphics::Region(view));
    const graphics::SolidBrush dim(kOutsideView);
    graphics.FillRegion(&dim, &outside);
    // One pixel wide inside the view rectangle.
    const graphics::Pen frame(kViewFrame, 1.0f);
    graphics.DrawRectangle(&frame, view.X + 0.5f, view.Y + 0.5f, view.Width - 1.0f, view.Height - 1.0f);
    graphics.ResetClip();
}

void NavigatorStrip::OnPaint()
{
    // Paint draws through a client DC, which doesn't validate the window; without this call
    // WM_PAINT would keep coming.
    ValidateRect(nullptr);
    Paint(false);
}

void NavigatorStrip::OnSize(std::uint32_t type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    UpdateLayout();
}

} // namespace korvane
