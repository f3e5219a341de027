#include "editor/CSchematicWnd.h"

#include "model/CInstCustom.h"
#include "model/modules/CInstModule.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

int Round(float value)
{
    return static_cast<int>(std::floor(value + 0.5f));
}

// Zoom of the view that shows the component, and its origin.
float ViewOf(const CInstCustom& component, float& originX, float& originY)
{
    originX = originY = 0.0f;
    const CInstModule* parent = component.GetParent();
    if (!parent)
        return 1.0f;
    parent->GetViewOrigin(originX, originY);
    return parent->GetZoom();
}

} // namespace

RECT CSchematicWnd::BlockRect(CInstCustom& component, float grow, float widen)
{
    float originX = 0.0f, originY = 0.0f;
    const float z = ViewOf(component, originX, originY);
    int left = 0, top = 0, width = 0, height = 0;
    component.GetScreenRect(left, top, width, height, z);
    const float x = static_cast<float>(left) - grow * z - originX;
    const float y = static_cast<float>(top) - grow * z - originY;
    const float w = static_cast<float>(width) + (2 * grow + widen) * z;
    const float h = static_cast<float>(height) + 2 * grow * z;
    return {Round(x), Round(y), Round(x + w), Round(y + h)};
}

void CSchematicWnd::Repaint()
{
    if (!IsCreated())
        return;
    m_frameBuffer.reset();
    ValidateRect(nullptr);
    CClientDC dc(*this);
    PaintFrame(dc.GetGraphics());
}

void CSchematicWnd::InvalidateBuffers()
{
    const RECT client = GetClientRect();
    if (!IsCreated() || client.Width() <= 0 || client.Height() <= 0)
        return;
    m_frameBuffer = std::make_unique<graphics::Bitmap>(client.Width(), client.Height(),
                                                       graphics::PixelFormat::Format32bppPARGB);
    if (!m_frameBuffer->IsValid())
        return;
    graphics::Graphics frame(*m_frameBuffer);
    RenderView(frame);
}

void CSchematicWnd::PaintRect(const RECT& rect)
{
    const RECT area = rect.Intersected(GetClientRect());
    if (!IsCreated() || area.IsEmpty())
        return;
    graphics::Bitmap picture(area.Width(), area.Height(), graphics::PixelFormat::Format32bppPARGB);
    if (!picture.IsValid())
        return;
    {
        graphics::Graphics graphics(picture);
        graphics.TranslateTransform(static_cast<float>(-area.left), static_cast<float>(-area.top));
        RenderView(graphics, &area);
    }
    CClientDC dc(*this, area);
    dc.GetGraphics().DrawImage(&picture, static_cast<float>(area.left), static_cast<float>(area.top));
}

void CSchematicWnd::RedrawComponentView(CInstCustom* component)
{
    if (!component)
        return;
    PaintRect(BlockRect(*component, 0.25f, 0.5f));
}

void CSchematicWnd::RedrawComponentViewRect(CInstCustom* component, const RECT& rect)
{
    float z = 1.0f;
    if (component) {
        float originX = 0.0f, originY = 0.0f;
        z = ViewOf(*component, originX, originY);
    }
    const int grow = std::max(1, static_cast<int>(z / 8));
    RECT area{rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow};
    if (component)
        area = area.Intersected(BlockRect(*component, 0.0f, 0.0f));
    PaintRect(area);
}

} // namespace korvane
