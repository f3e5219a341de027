// The front-panel editing overlay: item frames, the resize grip, receiver group frames, the selection frame and
// label, the panel frame with its edge lines, the margin marks and the edge grips.
#include "editor/PanelEditOverlay.h"

#include "editor/CSchematicModifier.h"
#include "editor/EditorDrawing.h"
#include "editor/PanelEditLayer.h"
#include "drawing/AreaRules.h"
#include "model/wireless/CInstWirelessIn.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

namespace korvane {

namespace {

using graphics::ARGB;
using graphics::Pen;
using graphics::RectF;

constexpr ARGB kSelectedFrame = 0xFFFFFFFF;
constexpr ARGB kGrip = 0x964064FA;
constexpr ARGB kItemFrame = 0x64FFFFFF;
constexpr ARGB kReceiverFrame = 0x4BFFFFFF;
constexpr ARGB kSelectionFrame = 0x96FFFFFF;
constexpr ARGB kLabelShadow = 0xFF404040;
constexpr ARGB kLabelText = 0xFFFFFFFF;
// The top byte is alpha: this frame and kEdgeLine share one grey at 90 and 200 of 255, so an edge
// line shows as a darker strip over the frame band.
constexpr ARGB kPanelFrame = 0x5A404040;
constexpr ARGB kEdgeLine = 0xC8404040;
constexpr ARGB kMarginMark = 0xFFFF0000;
constexpr ARGB kEdgeGrip = 0xE6FFFFFF;

Pen MakePen(ARGB colour, float width, int dashStyle = graphics::DashStyleSolid)
{
    Pen pen(colour, width);
    pen.SetDashStyle(dashStyle);
    return pen;
}

void DrawRoundedRect(graphics::Graphics& graphics, const Pen& pen, const RectF& r, float s)
{
    DrawRoundedBox(graphics, &pen, r.X, r.Y, r.Width, r.Height, s);
}

void DrawStrokes(graphics::Graphics& graphics, const Pen& pen, const std::vector<OverlayStroke>& strokes)
{
    for (const OverlayStroke& stroke : strokes)
        graphics.DrawLine(&pen, stroke.from.X, stroke.from.Y, stroke.to.X, stroke.to.Y);
}

} // namespace

// Left and right are tested before above and below, because only the beside lambda can add the
// second stroke of a corner mark. Touching an edge from outside counts as being outside.
std::vector<OverlayStroke> PanelMarginMarks(const RectF& r, const RectF& P, float s)
{
    const float j = 0.125f * s;
    const RectF inset{P.X + s, P.Y + s, P.Width - 2 * s, P.Height - 2 * s};
    if (RectsOverlap(r, inset))
        return {};
    const bool above = r.GetBottom() <= P.Y;
    const bool below = r.Y >= P.GetBottom();
    // Beside the left or right edge: the stroke's x outside the edge; the corner marks' horizontal strokes run from
    // hx to hx + s.
    const auto beside = [&](float x, float hx) -> std::vector<OverlayStroke> {
        if (above)
            return {{{x, P.Y}, {x, P.Y + s}}, {{hx, P.Y - j}, {hx + s, P.Y - j}}};
        if (below)
            return {{{x, P.GetBottom()}, {x, P.GetBottom() - s}}, {{hx, P.GetBottom() + j}, {hx + s, P.GetBottom() + j}}};
        // The limits keep the stroke on the panel's height and give an item that pokes past a
        // corner a visible length. With s = 8 and P from 0 to 100, an item from 96 to 120 gives y1
        // = 92 and y2 = 100, not a stub from 96; one from -20 to 2 gives 0 to 8.
        const float y1 = std::min(std::max(r.Y, P.Y), P.GetBottom() - s);
        const float y2 = std::max(std::min(r.GetBottom(), P.GetBottom()), P.Y + s);
        return {{{x, y1}, {x, y2}}};
    };
    if (r.GetRight() <= P.X)
        return beside(P.X - j, P.X);
    if (r.X >= P.GetRight())
        return beside(P.GetRight() + j, P.GetRight() - s);
    // Here the item is neither wholly left nor wholly right, so the same limits as in beside are
    // applied along x.
    const float x1 = std::min(std::max(r.X, P.X), P.GetRight() - s);
    const float x2 = std::max(std::min(r.GetRight(), P.GetRight()), P.X + s);
    if (below)
        return {{{x1, P.GetBottom() + j}, {x2, P.GetBottom() + j}}};
    if (above)
        return {{{x1, P.Y - j}, {x2, P.Y - j}}};
    // What remains straddles an edge or lies in the strip of width s just inside the panel.
    return {};
}

std::vector<OverlayStroke> PanelEdgeGripTicks(const RectF& F, float s)
{
    const float j = 0.125f * s;
    const float length = 0.25f * s;
    const float cx = F.X + F.Width / 2;
    const float cy = F.Y + F.Height / 2;
    // With s = 8 the offsets are -3, -1, 1 and 3. DrawOverlay draws the ticks with a pen j wide,
    // so the gaps between them are as wide as the ticks.
    const float offsets[] = {-3 * j, -j, j, 3 * j};
    std::vector<OverlayStroke> ticks;
    for (float d : offsets)
        ticks.push_back({{F.X, cy + d}, {F.X + length, cy + d}});
    // The right and bottom ticks begin one pixel further in than the left and top ones: at s = 8
    // they span 3 pixels instead of 2.
    for (float d : offsets)
        ticks.push_back({{F.GetRight() - length - 1, cy + d}, {F.GetRight(), cy + d}});
    for (float d : offsets)
        ticks.push_back({{cx + d, F.Y}, {cx + d, F.Y + length}});
    for (float d : offsets)
        ticks.push_back({{cx + d, F.GetBottom() - length - 1}, {cx + d, F.GetBottom()}});
    return ticks;
}

void PanelEditLayer::DrawItemFrame(CInstCustom* item, graphics::Graphics& graphics, float s, bool selected,
                                   bool grip) const
{
    const QualityScope quality(graphics);
    const RectF r = GetItemRect(item, s);
    if (!selected) {
        DrawRoundedRect(graphics, MakePen(kItemFrame, 0.1875f * s, graphics::DashStyleDash), r, s);
        return;
    }
    DrawRoundedRect(graphics, MakePen(kSelectedFrame, 0.25f * s), r, s);
    if (!grip)
        return;
    // The grip follows the bottom right corner inside a square of side s. The arc has radius s /
    // 2, so it starts where the first line ends and stops where the second begins. With s = 12 the
    // path starts 8 pixels above the bottom, turns from 6 pixels above it to 6 left of the right
    // edge, and ends 8 left of it.
    const float left = r.GetRight() - s;
    const float top = r.GetBottom() - s;
    graphics::GraphicsPath path;
    path.AddLine(r.GetRight(), top + s / 3, r.GetRight(), top + s / 2);
    path.AddArc(left, top, s, s, 0, 90);
    path.AddLine(left + s / 2, r.GetBottom(), left + s / 3, r.GetBottom());
    const Pen pen = MakePen(kGrip, 0.25f * s);
    graphics.DrawPath(&pen, &path);
}

// Draws in panel-local pixels, from the item frames up to the grip ticks, so later parts cover
// earlier ones. The smoothing mode, clip and translation are changed on the caller's graphics and
// put back at the end; a new early return after the translation would have to restore them too.
void PanelEditLayer::DrawOverlay(graphics::Graphics& graphics, float s, float ox, float oy) const
{
    if (!m_module.IsModule())
        return;
    const int smoothing = graphics.GetSmoothingMode();
    const graphics::PointF shift = WindowToPanelF(ox, oy, s);
    graphics.TranslateTransform(-shift.X, -shift.Y);
    // The clip is read after the translation and set back before the translation is undone, so
    // both happen in the same coordinates.
    const graphics::Region saved = graphics.GetClip();
    const RectF panelRect = m_module.GetPanelRect(s);
    const RectF P{0, 0, panelRect.Width, panelRect.Height};
    // Intersecting keeps the caller's own clip in force as well.
    graphics.SetClip(P, graphics::CombineModeIntersect);

    // Items, receiver groups, the selection frame and the label, clipped to the panel.
    for (CInstCustom* item : m_items)
        DrawItemFrame(item, graphics, s, IsSelected(item), m_selection.size() == 1);
    for (const PanelReceiverEntry& entry : m_receivers) {
        std::vector<RectF> rects;
        entry.receiver->CollectGuiItemRects(rects);
        // A receiver with fewer than two item rectangles gets no group frame.
        if (rects.size() < 2)
            continue;
        RectF group;
        entry.receiver->GetGuiItemsBounds(group);
        const QualityScope quality(graphics);
        DrawRoundedRect(graphics, MakePen(kReceiverFrame, 0.1875f * s, graphics::DashStyleDot),
                        AreaToPixels(group, 0, 0, s), s);
    }
    if (m_selection.size() >= 2)
        DrawRoundedRect(graphics, MakePen(kSelectionFrame, 0.2f * s, graphics::DashStyleDash), GetSelectionBounds(s),
                        s);
    if (!m_selection.empty()) {
        const std::string text = GetLabelText(s);
        const RectF label = GetLabelRect(s);
        // The shadow is the same text one pixel lower, drawn first so that the light text lies on
        // top.
        const RectF shadow{label.X, label.Y + 1, label.Width, label.Height};
        DrawTextBox(graphics, text, "Arial", 1.2f * s, kLabelShadow, 0, 1, shadow, graphics::FontStyleBold, true);
        DrawTextBox(graphics, text, "Arial", 1.2f * s, kLabelText, 0, 1, label, graphics::FontStyleBold, true);
    }
    // The frame, edge lines and marks lie outside P, where the panel clip would cut them away.
    graphics.SetClip(saved);

    // The panel frame: a band of width w just outside the panel (the pen lies inside F, as an inset pen does).
    graphics.SetSmoothingMode(graphics::SmoothingModeNone);
    const float w = 0.25f * s;
    const float j = 0.125f * s;
    const RectF F{-w, -w, P.Width + 2 * w, P.Height + 2 * w};
    const Pen frame = MakePen(kPanelFrame, w);
    // A pen is centred on its path, so the path is moved in by half the width. With s = 8, w is 2
    // and the path runs at -1, which fills -2 to 0 and leaves the panel itself uncovered.
    graphics.DrawRectangle(&frame, F.X + w / 2, F.Y + w / 2, F.Width - w, F.Height - w);
    const Pen edge = MakePen(kEdgeLine, w);
    // The order left, top, right, bottom must match the edge index that IsPanelEdgeStuck takes.
    // Each line is centred in the frame band and fills its width; a stuck edge gets none.
    const OverlayStroke edges[] = {{{F.X + j, F.Y}, {F.X + j, F.GetBottom()}},
                                   {{F.X, F.Y + j}, {F.GetRight(), F.Y + j}},
                                   {{F.GetRight() - j, F.Y}, {F.GetRight() - j, F.GetBottom()}},
                                   {{F.X, F.GetBottom() - j}, {F.GetRight(), F.GetBottom() - j}}};
    for (int k = 0; k < 4; ++k)
        if (!m_module.IsPanelEdgeStuck(k))
            DrawStrokes(graphics, edge, {edges[k]});

    // Items outside the panel get red marks at its edge.
    const Pen mark = MakePen(kMarginMark, w);
    for (CInstCustom* item : m_items)
        DrawStrokes(graphics, mark, PanelMarginMarks(GetItemRect(item, s), P, s));

    // Grip ticks across the middle of every edge, inside the frame.
    graphics.SetSmoothingMode(graphics::SmoothingModeAntiAlias);
    graphics.SetClip(F, graphics::CombineModeIntersect);
    DrawStrokes(graphics, MakePen(kEdgeGrip, j), PanelEdgeGripTicks(F, s));

    graphics.SetClip(saved);
    graphics.SetSmoothingMode(smoothing);
    graphics.TranslateTransform(shift.X, shift.Y);
}

} // namespace korvane
