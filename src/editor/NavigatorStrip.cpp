#include "editor/NavigatorStrip.h"

#include "editor/CSchematicModifier.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pen.h"
#include "platform/window/PaintDC.h"

#include <algorithm>
#include <utility>

namespace korvane {

using graphics::Graphics;

namespace {

constexpr graphics::ARGB kBackground = 0xFFCCCCCC;
constexpr graphics::ARGB kCell = 0xFFD3D3D3;
constexpr graphics::ARGB kCurrentCell = 0xFFE6E6E6;
constexpr graphics::ARGB kBorder = 0xFFA4A4A4;
constexpr graphics::ARGB kCurrentBorder = 0x4B4078FF;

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
    m_first = position >= m_visibleCells - 1 ? position - m_visibleCells + 2 : 0;
    RedrawStrip();
}

void NavigatorStrip::UpdateLayout()
{
    const RECT client = GetClientRect();
    m_cellHeight = client.Height();
    m_cellWidth = static_cast<int>(1.2 * m_cellHeight);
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

void NavigatorStrip::Paint(bool currentOnly)
{
    if (!IsCreated())
        return;
    graphics::Bitmap* frame = ClientSized(m_frame);
    graphics::Bitmap* layer = ClientSized(m_cellLayer);
    if (!frame || !layer)
        return;
    {
        Graphics layerGraphics(*layer);
        DrawCells(layerGraphics, currentOnly);
        Graphics frameGraphics(*frame);
        frameGraphics.DrawImage(layer, 0.0f, 0.0f);
    }
    CClientDC dc(*this);
    dc.GetGraphics().DrawImage(frame, 0.0f, 0.0f);
}

void NavigatorStrip::DrawCells(Graphics& graphics, bool currentOnly)
{
    const graphics::SolidBrush background(kBackground);
    if (currentOnly) {
        graphics.FillRectangle(&background, static_cast<float>(m_cellWidth * (m_current - m_first)), 0.0f,
                               static_cast<float>(m_cellWidth), static_cast<float>(m_cellHeight));
    } else {
        const RECT client = GetClientRect();
        graphics.FillRectangle(&background, 0.0f, 0.0f, static_cast<float>(client.Width()),
                               static_cast<float>(client.Height()));
    }
    const int shown = std::min(m_visibleCells, static_cast<int>(m_path.size()) - m_first);
    for (int t = 0; t < shown; ++t) {
        const int position = m_first + t;
        if (currentOnly && position != m_current)
            continue;
        const int x = t * m_cellWidth;
        graphics.SetClip(graphics::RectF{static_cast<float>(x), 0.0f, static_cast<float>(m_cellWidth),
                                         static_cast<float>(m_cellHeight)});
        DrawCell(graphics, x, position == m_current);
        graphics.ResetClip();
    }
}

void NavigatorStrip::DrawCell(Graphics& graphics, int x, bool isCurrent)
{
    const float w = static_cast<float>(m_cellWidth);
    const float h = static_cast<float>(m_cellHeight);
    if (w < 1.0f || h < 1.0f)
        return;
    const graphics::SolidBrush fill(isCurrent ? kCurrentCell : kCell);
    graphics.FillRectangle(&fill, static_cast<float>(x), 0.0f, w, h);
    const graphics::Pen border(kBorder, 1.0f);
    graphics.DrawRectangle(&border, static_cast<float>(x), 0.0f, w, h);
    if (isCurrent) {
        // Two pixels wide inside the rectangle (x + 1, 1, w - 1, h - 1).
        const graphics::Pen inner(kCurrentBorder, 2.0f);
        graphics.DrawRectangle(&inner, static_cast<float>(x) + 2.0f, 2.0f, w - 3.0f, h - 3.0f);
    }
}

void NavigatorStrip::OnPaint()
{
    ValidateRect(nullptr);
    Paint(false);
}

void NavigatorStrip::OnSize(std::uint32_t type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    UpdateLayout();
}

} // namespace korvane
