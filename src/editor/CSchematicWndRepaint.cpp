// The schematic window's painting requests: full repaints, redraws of rectangles, of the selection, the hovered
// link, the caption and the automatic-link candidates, the panning snapshot, and the engine's requests, which paint
// one component's area through a bitmap of its size straight onto the window.
#include "editor/CSchematicWnd.h"

#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace korvane {

using namespace graphics;

namespace {

RectF Grown(const RectF& r, float by)
{
    // The origin moves out by the margin, so the size must gain it twice to reach as far past the
    // far edges.
    return {r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by};
}

RectF ToRectF(const RECT& r)
{
    // The qualifier is needed: inside this unnamed namespace the one-argument overload hides the
    // four-argument one.
    return korvane::ToRectF(r.left, r.top, r.right, r.bottom);
}

// Every pixel the rectangle touches.
RECT Covering(const RectF& r)
{
    return {static_cast<int>(std::floor(r.X)), static_cast<int>(std::floor(r.Y)),
            static_cast<int>(std::ceil(r.GetRight())), static_cast<int>(std::ceil(r.GetBottom()))};
}

} // namespace

void CSchematicWnd::Repaint()
{
    if (!IsCreated())
        return;
    // While the panning snapshot is held, the buffers are kept and the client area is redrawn
    // through the frame buffer. Otherwise both buffers are dropped and PaintFrame starts without
    // them.
    if (m_panSnapshot) {
        RedrawRect(GetClientRect());
        return;
    }
    m_frameBuffer.Release();
    m_layerBuffer.Release();
    // The whole client area is painted right below, so a pending paint message need not repeat it.
    ValidateRect(nullptr);
    CClientDC dc(*this);
    PaintFrame(dc.GetGraphics());
}

// Renders the whole schematic again into a fresh frame buffer without touching the window;
// ShowBuffers is the step that copies that picture to the screen. Buffers that have no size yet
// are left alone.
void CSchematicWnd::InvalidateBuffers()
{
    if (m_frameBuffer.GetWidth() <= 0 || m_frameBuffer.GetHeight() <= 0)
        return;
    m_frameBuffer.Release();
    m_layerBuffer.Release();
    m_frameBuffer.Recreate();
    if (Graphics* frame = m_frameBuffer.GetGraphics())
        RenderSchematic(*frame);
}

void CSchematicWnd::ShowBuffers()
{
    if (!IsCreated() || m_frameBuffer.GetWidth() <= 0 || m_frameBuffer.GetHeight() <= 0)
        return;
    ValidateRect(nullptr);
    CClientDC dc(*this);
    m_frameBuffer.DrawTo(dc.GetGraphics());
}

// Renders the rectangle into the frame buffer first and then copies the same rectangle to the
// window, so buffer and screen stay alike. Nothing happens while the frame buffer has no graphics.
void CSchematicWnd::RedrawRect(const RECT& rect)
{
    Graphics* frame = m_frameBuffer.GetGraphics();
    if (!frame || !IsCreated())
        return;
    RenderSchematic(*frame, &rect);
    CClientDC dc(*this, rect);
    m_frameBuffer.DrawRectTo(dc.GetGraphics(), &rect);
}

RECT CSchematicWnd::GetItemsRect(bool withLinks)
{
    if (!m_modifier.HasSelection())
        return {};
    return ToRect(m_modifier.ToScreenRect(m_modifier.GetSelectionExtent(withLinks)));
}

void CSchematicWnd::RedrawSelection()
{
    // The candidates have rectangles of their own, which may lie outside the selection's extent,
    // so they are redrawn separately.
    RedrawRect(GetItemsRect(true));
    RedrawCandidates();
}

void CSchematicWnd::RedrawHoveredLink()
{
    if (m_hoveredLink.IsNull())
        return;
    const float z = m_modifier.GetZoom();
    // The margin of z pixels is one grid unit at the current zoom.
    RedrawRect(ToRect(Grown(m_modifier.ToScreenRect(m_hoveredLink.GetBounds(z)), z)));
}

void CSchematicWnd::RedrawCaption()
{
    if (m_captionTarget.IsNull())
        return;
    const float z = m_modifier.GetZoom();
    RedrawRect(ToRect(Grown(m_modifier.ToScreenRect(m_captionTarget.GetCaptionBox(this, z)), z)));
}

RECT CSchematicWnd::CandidateRect(const LinkKey& key) const
{
    PointF from, to;
    if (!CandidateEnds(key, from, to))
        return {};
    const RectF span{std::min(from.X, to.X), std::min(from.Y, to.Y), std::abs(to.X - from.X),
                     std::abs(to.Y - from.Y)};
    // Half a grid unit of margin keeps a level or upright line from giving an empty rectangle. At
    // zoom 8, ends (100, 40) and (60, 90) span 40 by 50 from (60, 40), which grows to 48 by 58
    // from (56, 36).
    return ToRect(Grown(span, m_modifier.GetZoom() / 2));
}

void CSchematicWnd::RedrawCandidates()
{
    for (const LinkKey& key : m_candidates)
        RedrawRect(CandidateRect(key));
}

void CSchematicWnd::EraseCandidates()
{
    std::vector<LinkKey> shown;
    // The member list is empty while the rectangles are redrawn, so rendering finds no candidates
    // in it and the lines vanish. The keys go back afterwards, ready for RedrawCandidates.
    shown.swap(m_candidates);
    for (const LinkKey& key : shown)
        RedrawRect(CandidateRect(key));
    m_candidates = std::move(shown);
}

void CSchematicWnd::SetPanSnapshot(bool on)
{
    // The old image and flag go first, so switching off, or failing below, leaves no snapshot
    // behind.
    m_panSnapshotImage.reset();
    m_panSnapshot = 0;
    if (!on)
        return;
    const float z = m_modifier.GetZoom();
    // The side covers the 255 grid units and two more. At zoom 8 that is 2056 pixels, about 17 MB
    // at four bytes a pixel, so the cost grows with the square of the zoom.
    const int side = static_cast<int>(z * 255 + 2 * z);
    auto image = std::make_unique<Bitmap>(side, side, PixelFormat::Format32bppPARGB);
    // Too large to be made: panning repaints the view as it goes.
    if (!image->IsValid())
        return;
    {
        Graphics graphics(*image);
        graphics.SetSmoothingMode(SmoothingModeHighSpeed);
        m_modifier.PaintWholeSchematic(graphics, true);
    }
    m_panSnapshotImage = std::move(image);
    // Set last, so a nonzero flag means that a finished image is there.
    m_panSnapshot = 1;
}

// ---- Engine requests ----

bool CSchematicWnd::ScheduleEngineRepaints()
{
    // Posting is the one thing another thread may do with the window.
    WindowSystem* system = GetWindowSystem();
    return system && system->Post(this, kEngineRepaints, 0, 0);
}

bool CSchematicWnd::IsViewRedrawBlocked() const
{
    // The component view requests below are dropped, not queued, while one of these is set.
    // RedrawComponent does not ask.
    return m_selectionDrag || m_resizeDrag || m_linkDrag || m_rubberBand || m_panning || m_bendDrag || m_hoverRedraw;
}

// Lets the painter draw off screen and puts the result on the window in one step, leaving the
// frame buffer as it was. Fractions of the size are cut off: a width of 20.7 gives 20 pixels, and
// a size below one pixel paints nothing.
template <typename Painter>
void CSchematicWnd::PaintThroughBitmap(const RectF& area, Painter&& paint)
{
    const int width = static_cast<int>(area.Width), height = static_cast<int>(area.Height);
    if (!IsCreated() || width <= 0 || height <= 0)
        return;
    Bitmap picture(width, height, PixelFormat::Format32bppPARGB);
    if (!picture.IsValid())
        return;
    {
        Graphics graphics(picture);
        // Shifts the area's corner to the bitmap's origin, so painters keep using client
        // coordinates.
        graphics.TranslateTransform(-area.X, -area.Y);
        paint(graphics);
    }
    // The clip is rounded outwards: a picture 20 wide at X 10.5 gets the pixels from 10 to 31.
    CClientDC dc(*this, Covering({area.X, area.Y, static_cast<float>(width), static_cast<float>(height)}));
    dc.GetGraphics().DrawImage(&picture, area.X, area.Y);
}

RectF CSchematicWnd::ClientBlockRect(CInstCustom& component, float grow, float widen) const
{
    const float z = m_modifier.GetZoom();
    const RectF block = m_modifier.ToScreenRect(ComponentHandle(&component).GetPixelRect(z));
    // Both margins are in grid units; grow applies to each side, widen to the right side alone. At
    // zoom 8, grow 0.25 and widen 0.5 add 2 pixels on the left and 6 on the right.
    return {block.X - grow * z, block.Y - grow * z, block.Width + (2 * grow + widen) * z, block.Height + 2 * grow * z};
}

void CSchematicWnd::RedrawComponent(const ComponentHandle& handle, bool wide)
{
    if (handle.IsNull())
        return;
    const float z = m_modifier.GetZoom();
    const RectF r = handle.GetPixelRect(z);
    // Two strips along the block's sides are repainted, not its middle. At zoom 8 the left one
    // runs from 2 pixels outside the block to 18 inside, the right one from 18 inside to 6
    // outside.
    RectF left{r.X - z / 4, r.Y - z / 4, 2.5f * z, r.Height + z / 2};
    RectF right{r.X + r.Width - 2.25f * z, r.Y - z / 4, 3 * z, r.Height + z / 2};
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    // When the component is the whole selection, the strips also take in its input and output
    // labels.
    if (selection.size() == 1 && selection.front() == handle) {
        if (const RectF labels = m_modifier.GetInputLabelsExtent(handle); !labels.IsEmptyArea())
            left = UnionRect(left, labels);
        if (const RectF labels = m_modifier.GetOutputLabelsExtent(handle); !labels.IsEmptyArea())
            right = UnionRect(right, labels);
    }
    // From here on the strips are in client coordinates, which the clamping to the window below
    // relies on.
    left = m_modifier.ToScreenRect(left);
    right = m_modifier.ToScreenRect(right);
    if (wide) {
        const float leftEnd = left.GetRight();
        // The left strip keeps its right end and the right strip its left end; each spans 25 grid
        // units, cut at the window's edge. At zoom 8 a left strip ending at 150 starts at 0, not
        // -50. One wholly outside gets a negative width and is skipped by PaintThroughBitmap.
        left.X = std::max(0.0f, leftEnd - 25 * z);
        left.Width = leftEnd - left.X;
        const float rightEnd = std::min(static_cast<float>(GetClientRect().Width()), right.X + 25 * z);
        right.Width = rightEnd - right.X;
    }
    for (const RectF& strip : {left, right}) {
        PaintThroughBitmap(strip, [&](Graphics& graphics) {
            m_modifier.RepaintRect(graphics, strip.X, strip.Y, strip.Width, strip.Height, true);
        });
    }
}

void CSchematicWnd::RedrawComponent(CInstCustom* component, bool wide)
{
    RedrawComponent(ComponentHandle(component), wide);
}

void CSchematicWnd::RedrawComponentView(CInstCustom* component)
{
    if (!component || IsViewRedrawBlocked())
        return;
    // Going through RECT gives whole pixels, so PaintThroughBitmap cuts nothing off the size.
    const RectF area = ToRectF(ToRect(ClientBlockRect(*component, 0.25f, 0.5f)));
    PaintThroughBitmap(area, [&](Graphics& graphics) {
        m_modifier.RepaintComponentRect(graphics, area.X, area.Y, area.Width, area.Height,
                                        ComponentHandle(component));
    });
}

void CSchematicWnd::RedrawComponentViewRect(CInstCustom* component, const RECT& rect)
{
    if (IsViewRedrawBlocked())
        return;
    // An eighth of a grid unit, but at least one pixel: zoom 20 gives 2, zoom 5 gives 1.
    const int grow = std::max(1, static_cast<int>(m_modifier.GetZoom() / 8));
    RECT area{rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow};
    if (component)
        area = area.Intersected(ToRect(ClientBlockRect(*component, 0.0f, 0.0f)));
    if (area.IsEmpty())
        return;
    const RectF cut = ToRectF(area);
    PaintThroughBitmap(cut, [&](Graphics& graphics) {
        // Without a component the rectangle's whole view is painted again.
        if (component)
            m_modifier.RepaintComponentRect(graphics, cut.X, cut.Y, cut.Width, cut.Height, ComponentHandle(component));
        else
            m_modifier.RepaintRect(graphics, cut.X, cut.Y, cut.Width, cut.Height, true);
    });
}

} // namespace korvane
