// A link as the schematic shows it.
#include "model/links/CLink.h"
#include "model/links/LinkAppearance.h"

#include "engine/CSynth.h"
#include "model/SchematicWindow.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"

#include <cmath>
#include <optional>
#include <vector>

namespace korvane {

using namespace graphics;

namespace {

// The top byte is alpha: 0x64 is 100 of 255, about 39 percent, so what lies under the link shows
// through.
constexpr ARGB kPreviewColour = 0x64000000;
constexpr ARGB kLoopColour = 0x60FF4040;
constexpr ARGB kTickColour = 0x80000000;

PointF Scaled(PointF p, float factor)
{
    return {p.X * factor, p.Y * factor};
}

// White and pale-yellow links stand out badly on a white background: they are drawn grey and darker yellow there.
std::optional<ARGB> WhiteBackgroundColour(const CInstModule* parent, ARGB colour)
{
    if (!parent || !parent->m_pSynth || !parent->m_pSynth->m_pEditorWnd ||
        !parent->m_pSynth->m_pEditorWnd->IsPlainBackground())
        return std::nullopt;
    // The mask drops the alpha, so white matches at any opacity. The replacement brings its own
    // alpha of 0x80 and the link's opacity is lost.
    switch (colour & 0x00FFFFFF) {
    case 0xFFFFFF:
        return 0x80C0C0C0;
    case 0xFFFF80:
        return 0x80E6E65A;
    default:
        return std::nullopt;
    }
}

// Ticks along the direction from the point towards the target: one for each link before this one in the list.
void DrawOrderTicks(Graphics& graphics, const Pen& pen, PointF from, PointF toward, int count, float offset, float z)
{
    const float dx = toward.X - from.X, dy = toward.Y - from.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The first link of a list has count 0 and gets no tick. A zero length must leave here, before
    // it divides dx.
    if (count <= 0 || length == 0.0f)
        return;
    // acos covers only 0 to pi, the half with dy >= 0; the sign flip adds the other half. For dx 0
    // and dy -5 it gives pi/2, turned into -pi/2.
    float angle = std::acos(dx / length);
    if (dy < 0)
        angle = -angle;
    const float a = z / 3, step = 0.1f * z + a;
    const float c = std::cos(angle), s = std::sin(angle);
    for (int k = 0; k < count; ++k) {
        // With z = 9 and offset 10.8, a is 3 and step 3.9: the first tick runs from 11.8 to 13.8
        // pixels, the second from 15.7 to 17.7.
        const float t1 = k * step + 1 + offset;
        const float t2 = t1 - 1 + a;
        graphics.DrawLine(&pen, from.X + t1 * c, from.Y + t1 * s, from.X + t2 * c, from.Y + t2 * s);
    }
}

} // namespace

void CLink::Draw(Graphics* graphics, float zoom, bool preview, PointF point)
{
    if (!m_pEnd || !m_pStart)
        return;
    const float z = zoom;
    // The point sequence in grid units; the end follows the dragged point.
    std::vector<PointF> grid = LinkGridPoints(*this);
    const PointF S = Scaled(grid.front(), z);
    PointF E = Scaled(grid.back(), z);
    // The dragged point is in pixels, so it goes back to grid units for the flattened curve: at
    // zoom 10, (250, 80) becomes (25, 8).
    if (preview && point.X > 0 && point.Y > 0) {
        E = point;
        grid.back() = Scaled(E, 1 / z);
    }
    if (S == E)
        return;

    const ARGB colour = LinkColour(m_pStart);

    // The curve through the bend points, in pixels, and the curve's direction near each end.
    const float tension = GetEditorSettings().m_linkCurvature;
    // A straight link takes its direction at each end from the opposite end; a bent one replaces
    // both with the neighbouring points of the flattened curve.
    PointF tail = S, head = E;
    std::vector<PointF> curve;
    if (grid.size() > 2) {
        const std::vector<PointF> flat = FlattenLinkCurve(grid);
        if (flat.size() > 1) {
            tail = Scaled(flat[flat.size() - 2], z);
            head = Scaled(flat[1], z);
        }
        for (const PointF& p : grid)
            curve.push_back(Scaled(p, z));
        // Dividing the dragged point by the zoom and multiplying again may round, so the curve is
        // pinned to the exact end pixels.
        curve.front() = S;
        curve.back() = E;
    }
    const float dx = E.X - tail.X, dy = E.Y - tail.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Makes d 0.85 * z pixels long, pointing into the input: 8.5 pixels at zoom 10. A zero length
    // gives a zero d instead of a division by zero.
    const float unit = length > 0 ? 0.5f * z * 1.7f / length : 0.0f;
    const PointF d{dx * unit, dy * unit};

    const std::optional<ARGB> replacement = WhiteBackgroundColour(m_pParentInstCustom, colour);
    Pen line(colour, 0.3f * z);
    ARGB arrowColour = colour;
    if (replacement)
        line.SetColor(*replacement);
    // Runs after the background replacement so that the preview and loop colours win over it on
    // the line.
    if (preview) {
        line.SetDashStyle(DashStyleDash);
        line.SetColor(kPreviewColour);
        line.SetWidth(0.25f * z);
    } else if (m_flags & kLoopWarning) {
        line.SetDashStyle(DashStyleDash);
        line.SetColor(kLoopColour);
        arrowColour = kLoopColour;
    }

    // The line stops short of both connector glyphs.
    const Region savedClip = graphics->GetClip();
    // At zoom 10 the line stays 12 pixels from the start and 20.5 from the end, where the larger
    // radius leaves room for the arrow.
    const float rs = 1.2f * z, re = 1.2f * z + 0.85f * z;
    GraphicsPath startEnd, endEnd;
    startEnd.AddEllipse(S.X - rs, S.Y - rs, 2 * rs, 2 * rs);
    endEnd.AddEllipse(E.X - re, E.Y - re, 2 * re, 2 * re);
    graphics->SetClip(startEnd, CombineModeExclude);
    graphics->SetClip(endEnd, CombineModeExclude);
    if (curve.empty())
        graphics->DrawLine(&line, S.X, S.Y, E.X, E.Y);
    else
        graphics->DrawCurve(&line, curve, tension);
    // The clip must be restored before the arrow, whose shaft lies 2.04 * z to 1.19 * z from E,
    // inside the excluded circle of 2.05 * z.
    graphics->SetClip(savedClip);

    Pen arrow(arrowColour, 0.5f * z);
    if (replacement)
        arrow.SetColor(*replacement);
    if (preview)
        arrow.SetColor(kPreviewColour);
    arrow.SetEndCap(LineCapArrowAnchor);
    graphics->DrawLine(&arrow, E.X - 2.4f * d.X, E.Y - 2.4f * d.Y, E.X - 1.4f * d.X, E.Y - 1.4f * d.Y);

    const Pen ticks(kTickColour, 0.5f * z);
    DrawOrderTicks(*graphics, ticks, S, head, m_startPos, 1.2f * z, z);
    // The offset of 2.2 * z puts these ticks behind the arrow, while those at the start begin just
    // outside the 1.2 * z circle.
    DrawOrderTicks(*graphics, ticks, E, tail, m_endPos, 2.2f * z, z);
}

} // namespace korvane
