/*
 * Paints a display block and its trace, with Draw and DrawAlternate both ending in DrawBody.
 * DrawBody lays down the panel, centre line and frame, calls the virtual DrawLabels, and then asks
 * TracePoint for the pixel position of each value. DrawBody, TracePoint and DrawXLabel each
 * compute the plot area from the same 5 and 9 unit margins, so a change to one must be made in the
 * others or trace, frame and marks drift apart.
 */
#include "components/gui/CDisplayBase.h"

#include "drawing/CaptionLabel.h"
#include "drawing/RoundRect.h"
#include "engine/CSynth.h"
#include "registry/ComponentTypeRecord.h"

#include <cmath>

namespace korvane {

namespace {

// These are ARGB words with alpha in the top byte, so the grid at 0x80 lets about half of the
// panel show through.
constexpr graphics::ARGB kBodyColour = 0xFF000000;
constexpr graphics::ARGB kGridColour = 0x80808080;
constexpr graphics::ARGB kHighlightColour = 0x80FF8080;
constexpr graphics::ARGB kTraceColour = 0xDC6060FF;
constexpr graphics::ARGB kDotColour = 0xDCFFFF60;

bool IsFinite(graphics::PointF point)
{
    return std::isfinite(point.X) && std::isfinite(point.Y);
}

} // namespace

CDisplayBase::CDisplayBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

void CDisplayBase::Draw(graphics::Graphics* graphics, float zoom, CInstCustom*, const graphics::RectF*)
{
    const float ox = m_x * zoom;
    const float oy = m_y * zoom;
    DrawBody(*graphics, zoom, ox, oy);
    DrawConnectors(graphics, zoom);
    const float right = m_pType ? m_pType->m_x + m_pType->m_width : 0.0f;
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, ox, (m_y - 1.5f) * zoom, 1.1f * zoom,
                     static_cast<std::int32_t>(zoom * right));
}

void CDisplayBase::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    DrawBody(*graphics, zoom, px, py);
}

void CDisplayBase::DrawBody(graphics::Graphics& graphics, float z, float ox, float oy)
{
    // With m_width 40 the panel ends at unit 38 and the frame runs from unit 5 to unit 36, which
    // leaves 2 units of panel to the right of it.
    FillRoundRectColour(graphics, kBodyColour, ox, oy, (m_width - 2.0f) * z, m_height * z, z);
    const float gx = ox + 5.0f * z;
    const float gw = (m_width - 9.0f) * z;
    const float gy = oy + z;
    const float gh = m_height * z - 2.0f * z;
    const float lw = 0.1f * z;
    // The grid pen stays 1 pixel wide at every zoom, while the trace pen scales: at zoom 10 it is
    // 1 pixel wide and a dot is 1.6 pixels across.
    const graphics::Pen grid(kGridColour, 1.0f);
    if (m_centre)
        graphics.DrawLine(&grid, gx, gy + gh / 2.0f, gx + gw, gy + gh / 2.0f);
    graphics.DrawLine(&grid, gx, gy, gx, gy + gh);
    graphics.DrawLine(&grid, gx + gw, gy, gx + gw, gy + gh);
    // Labels come before the clip is set, so their tags may lie outside the frame, and before the
    // trace, so the trace paints over them.
    DrawLabels(graphics, z, ox, oy);

    const graphics::GraphicsState saved = graphics.Save();
    // The clip takes the frame's width but the block's full height, so a value slightly out of
    // range still shows up to one grid unit above or below the frame. Restore must follow, or the
    // clip would cut off whatever is drawn next.
    graphics.SetClip(graphics::RectF{gx, oy, gw, m_height * z});
    const graphics::Pen trace(kTraceColour, lw);
    const graphics::SolidBrush dot(kDotColour);
    const float diameter = 1.6f * lw;
    graphics::PointF previous;
    bool previousDrawn = false;
    // Both limits are needed, since m_count sets the spacing and m_values may be shorter: 64
    // values with a count of 256 fill the first quarter. A count of 0 never enters the loop.
    for (int i = 0; i < m_count && i < static_cast<int>(m_values.size()); ++i) {
        graphics::PointF point;
        const bool drawn = TracePoint(i, z, ox, oy, point);
        if (drawn && previousDrawn)
            graphics.DrawLine(&trace, previous.X, previous.Y, point.X, point.Y);
        if (drawn)
            graphics.FillEllipse(&dot, point.X - diameter / 2.0f, point.Y - diameter / 2.0f, diameter, diameter);
        // The point is stored even when it was not drawn; previousDrawn keeps it from being used
        // as a line's start.
        previous = point;
        previousDrawn = drawn;
    }
    graphics.Restore(saved);
}

// The index must lie inside m_values, which the loop in DrawBody ensures. At zoom 1 and origin 0
// with a 40 x 20 block, value 128 of 256 lands at x = 5 + 0.5 * 31 = 20.5; a level of 0.5 lands at
// y = 5.5 with m_centre set and at y = 10 without.
bool CDisplayBase::TracePoint(int i, float z, float ox, float oy, graphics::PointF& point) const
{
    const float gx = ox + 5.0f * z;
    const float gw = (m_width - 9.0f) * z;
    const float gy = oy + z;
    const float gh = m_height * z - 2.0f * z;
    const float fraction = static_cast<float>(i) / static_cast<float>(m_count);
    // The log axis spans ten octaves: a fraction of 1/1024 gives 0, 1/2 gives 0.9 and 1 gives 1.
    // Index 0 gives minus infinity, which the finite test at the end turns into false.
    const float t = m_log ? std::log2(fraction) * 0.1f + 1.0f : fraction;
    const float v = m_values[static_cast<std::size_t>(i)];
    point.X = gx + t * gw;
    point.Y = m_centre ? gy + gh * 0.5f - v * gh * 0.5f : gy + gh - v * gh;
    return IsFinite(point);
}

void CDisplayBase::DrawLabels(graphics::Graphics&, float, float, float) {}

void CDisplayBase::DrawXLabel(graphics::Graphics& graphics, float z, float ox, float oy, float t,
                              const std::string& text, bool highlight)
{
    if (!std::isfinite(t))
        return;
    const float x0 = ox + 2.0f * z + 3.0f * z;
    const float top = oy + 2.0f * z;
    const float width = (m_width - 9.0f) * z;
    const float height = m_height * z - 4.0f * z;
    // The same mapping as the linear trace, so a mark at t = 0.5 on a 40 unit block stands at unit
    // 20.5, right on the middle value.
    const float x = x0 + t * width;
    const graphics::Pen pen(highlight ? kHighlightColour : kGridColour, 1.0f);
    graphics.DrawLine(&pen, x, top, x, top + height);
    DrawValueLabel(graphics, text, x, top + height, z, highlight);
}

void CDisplayBase::DrawYLabel(graphics::Graphics& graphics, float z, float ox, float oy, float f,
                              const std::string& text, bool highlight)
{
    if (!std::isfinite(f))
        return;
    const float x0 = ox + 2.0f * z;
    const float top = oy + 2.0f * z;
    // The mark starts 3 units left of the frame and ends on its right edge, at m_width - 4 units.
    const float width = m_width * z - 6.0f * z;
    const float height = m_height * z - 4.0f * z;
    const float y = top + f * height;
    const graphics::Pen pen(highlight ? kHighlightColour : kGridColour, 1.0f);
    graphics.DrawLine(&pen, x0, y, x0 + width, y);
    DrawValueLabel(graphics, text, x0 + z, y - 0.5f * z, z, highlight);
}

void CDisplayBase::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    CInstCustom::GetScreenRect(left, top, width, height, zoom);
    // The base's size is replaced by the resizable one, cut to whole pixels.
    width = static_cast<int>(m_width * zoom);
    height = static_cast<int>(m_height * zoom);
}

void CDisplayBase::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
}

void CDisplayBase::SaveData(CArchive& ar)
{
    ar << m_width << m_height;
}

void CDisplayBase::LoadData(CArchive& ar, int)
{
    // The order must match SaveData, as the archive holds two bare floats without tags.
    ar >> m_width >> m_height;
}

void CDisplayBase::RequestRepaint()
{
    CSynth* synth = GetSynth();
    // A display in a module that is not being shown asks for nothing, and neither does one without
    // an engine or a parent.
    if (synth && GetParent() && GetParent() == synth->m_pCurrentModule)
        synth->InvalidateArea(this, false, 0, 0, 0, 0, false);
}

} // namespace korvane
