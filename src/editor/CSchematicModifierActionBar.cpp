// The action bar under the selection: its outline, its buttons and the glyph of each action, and the geometry
// the overlay and the pointer handling share (button rectangles, the button under a point, the selection extent).
#include "editor/CSchematicModifier.h"

#include "editor/EditorDrawing.h"
#include "platform/graphics/Graphics.h"

#include <cmath>

namespace korvane {

using namespace graphics;

namespace {

// Colours are ARGB with the alpha in the top byte. The bar's fill has alpha 0xAA, 170 of 255, so
// about a third of what lies beneath still shows through.
constexpr ARGB kBarOutline = 0xFFFFFFFF;
constexpr ARGB kBarFlashOutline = 0xC84078FF;
constexpr ARGB kBarFill = 0xAAFFFFFF;
constexpr ARGB kIconColour = 0xFF404040;
constexpr ARGB kBadgeFill = 0x1E404040;
constexpr ARGB kBadgeOutline = 0xA0808080;
constexpr ARGB kCrossOut = 0xB4404040;
constexpr ARGB kDisabledIcon = 0x80404040;
constexpr ARGB kMinimizeFill = 0xFFEBEBEB;
// Widths and heights at most this are empty.
constexpr float kEmpty = 1.1920929e-7f;

// The rectangle shrunk by the fraction of its width (and height) on every side.
RectF Shrunk(const RectF& r, float fraction)
{
    // With a width of 20 and a fraction of 0.25 the inset is 5 on each side and 10 remains. The
    // fraction has to stay below 0.5, where the size reaches zero.
    const float dx = r.Width * fraction, dy = r.Height * fraction;
    return {r.X + dx, r.Y + dy, r.Width - 2 * dx, r.Height - 2 * dy};
}

PointF Centre(const RectF& r)
{
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
}

bool Contains(const RectF& r, float x, float y)
{
    // Left and top edges count as inside, right and bottom edges as outside. Neighbouring buttons
    // share an edge, so a point on it belongs to the right-hand one alone.
    return x >= r.X && x < r.GetRight() && y >= r.Y && y < r.GetBottom();
}

// Letters side by side, each in its share of the width, lowered by the fraction of the height.
void DrawLetters(Graphics& graphics, const char* letters, const RectF& r, float z, float lower)
{
    const int count = static_cast<int>(std::char_traits<char>::length(letters));
    // Three letters in a button 2z wide get two thirds of z each. Lowering shifts the boxes
    // without shrinking them, so they reach past the rectangle's bottom by the same amount.
    const float share = r.Width / static_cast<float>(count);
    for (int i = 0; i < count; ++i)
        DrawTextBox(graphics, std::string(1, letters[i]), "Arial", 1.1f * z, kIconColour, StringAlignmentCenter,
                    StringAlignmentCenter, {r.X + share * static_cast<float>(i), r.Y + lower * r.Height, share,
                                            r.Height},
                    FontStyleRegular, true);
}

// The badge behind a glyph: the module has the panel the action toggles.
void DrawBadge(Graphics& graphics, const RectF& r, float z)
{
    // Has to be drawn before the glyph, since it would otherwise tint the strokes.
    const RectF box = Shrunk(r, 0.1f);
    const SolidBrush fill(kBadgeFill);
    const Pen outline(kBadgeOutline, z / 8);
    FillRoundedBox(graphics, &fill, box.X, box.Y, box.Width, box.Height, z / 4);
    DrawRoundedBox(graphics, &outline, box.X, box.Y, box.Width, box.Height, z / 4);
}

// A stroke across the glyph: what the action would switch on is off now.
void DrawCrossOut(Graphics& graphics, const RectF& r, float z)
{
    Pen pen(kCrossOut, z / 8);
    pen.SetLineCap(LineCapRound, LineCapRound, LineCapRound);
    // Runs from bottom left to top right, as y grows downwards. Callers draw it after the glyph so
    // that it lies on top.
    const RectF s = Shrunk(r, 0.2f);
    graphics.DrawLine(&pen, s.X, s.GetBottom(), s.GetRight(), s.Y);
}

// An arrow head at the point, pointing along the angle (degrees).
void DrawArrowHead(Graphics& graphics, const Pen& pen, PointF tip, float angle, float size)
{
    constexpr float kDegrees = 3.14159265f / 180.0f;
    // Two strokes run back from the tip, each 30 degrees off the reversed direction. For angle 0
    // and size 10 they end 8.66 to the left of the tip, 5 above and 5 below it.
    for (float side : {150.0f, -150.0f}) {
        const float a = (angle + side) * kDegrees;
        graphics.DrawLine(&pen, tip.X, tip.Y, tip.X + size * std::cos(a), tip.Y + size * std::sin(a));
    }
}

} // namespace

// ---- Geometry ----

RectF CSchematicModifier::GetActionButtonRect(const RectF& box, int index) const
{
    const float z = GetZoom();
    // Buttons are squares of side 2z in a row, starting half a z in from the box's left edge and 1
    // below its bottom. With z = 10 and a box at X = 100, button 2 starts at 100 + 40 + 5 = 145.
    // The index is not checked against the number of actions.
    return {box.X + 2 * z * static_cast<float>(index) + 0.5f * z, box.Y + box.Height + 1, 2 * z, 2 * z};
}

RectF CSchematicModifier::GetActionBarButtonRect(int index) const
{
    // Takes the same bounds as GetActionButtonAt, so the rectangle given here is the one the hit
    // test uses.
    return GetActionButtonRect(GetSelectionBounds(true), index);
}

RectF CSchematicModifier::GetActionBarRect(float x, float y) const
{
    const float z = GetZoom();
    // One z wider than the shape DrawActionBar paints: with z = 10 and three actions this gives 85
    // against 75 there. The height is the same in both.
    return {x, y, z * (2 * static_cast<float>(GetAvailableActionCount()) + 2.5f), 2 * (z + 1)};
}

int CSchematicModifier::GetActionButtonAt(float x, float y) const
{
    const RectF bounds = GetSelectionBounds(true);
    // Bounds without area have no bar to hit. The test comes first because the button rectangles
    // would still have a size of their own.
    if (bounds.Width <= kEmpty || bounds.Height <= kEmpty)
        return -1;
    const int count = GetAvailableActionCount();
    // The result is the button's position in the row, not an action code.
    for (int i = 0; i < count; ++i) {
        if (Contains(GetActionButtonRect(bounds, i), x, y))
            return i;
    }
    return -1;
}

RectF CSchematicModifier::GetSelectionExtent(bool withLinks) const
{
    if (m_selection.empty())
        return {};
    const float z = GetZoom();
    // Starts from the components and grows by the bar, then optionally by the links of the
    // selection, and by the connector labels when exactly one component is selected.
    RectF extent = GetBounds(m_selection, true, true);
    const RectF bounds = GetSelectionBounds(true);
    RectF bar = GetActionBarRect(bounds.X, bounds.GetBottom());
    bar.Height += 1;
    extent = UnionRect(extent, bar);
    if (withLinks) {
        for (const LinkHandle& link : CollectSelectionLinks())
            extent = UnionRect(extent, link.GetBounds(z));
    }
    if (m_selection.size() == 1) {
        for (const RectF& labels : {GetInputLabelsExtent(m_selection.front()),
                                    GetOutputLabelsExtent(m_selection.front())}) {
            if (!labels.IsEmptyArea())
                extent = UnionRect(extent, labels);
        }
    }
    const float m = z / 4;
    // The margins are uneven: z/4 at the left and top, 3z/4 at the right, z/2 at the bottom. With
    // z = 8 that is 2, 2, 6 and 4.
    return {extent.X - m, extent.Y - m, extent.Width + 2 * m + z / 2, extent.Height + 3 * m};
}

// ---- The bar ----

void CSchematicModifier::DrawActionBar(Graphics& graphics, const RectF& box) const
{
    const std::vector<std::int16_t> actions = GetAvailableActions();
    const int n = static_cast<int>(actions.size());
    const float z = GetZoom();
    const float hb = 2 * (z + 1);
    // The last button ends at (2n + 0.5)z, which leaves one z free at the right for the rounded
    // end. With z = 10 and three actions the bar is 75 wide and the buttons stop at 65.
    const float wb = z * (2 * static_cast<float>(n) + 1.5f);
    const float left = box.X, top = box.GetBottom(), right = left + wb, bottom = top + hb;

    GraphicsPath path;
    // A bar no wider than the box keeps a square top right corner. A wider one sticks out beyond
    // the box and gets that corner rounded too. A 75 wide bar is square under a box of 80 and
    // rounded under one of 40.
    if (wb <= box.Width) {
        // Square at the top right, a wide arc down to the bottom.
        path.AddLine(left, top, right, top);
        // The circle has radius hb and its centre on the bar's top edge, so the arc starts exactly
        // at the top right corner and ends on the bottom edge, hb further left.
        path.AddArc(right - 2 * hb, bottom - 2 * hb, 2 * hb, 2 * hb, 0, 90);
    } else {
        path.AddLine(left, top, right - z, top);
        path.AddArc(right - 2 * z, top, 2 * z, 2 * z, 270, 90);
        path.AddArc(right - 2 * z, bottom - 2 * z, 2 * z, 2 * z, 0, 90);
    }
    // Both branches above end on the bottom edge, and the path continues leftwards from there.
    // Several actions get a rounded bottom left corner, a single one a square corner.
    if (n > 1)
        path.AddArc(left, bottom - 2 * z, 2 * z, 2 * z, 90, 90);
    else
        path.AddLine(right - z, bottom, left, bottom);
    path.CloseFigure();

    // Only the first selected component decides the colour. The emptiness test must stay in front,
    // as front() may not be called on an empty vector.
    const bool flash = !m_selection.empty() && m_selection.front().flag;
    const Pen outline(flash ? kBarFlashOutline : kBarOutline, z / 4);
    const SolidBrush fill(kBarFill);
    // Outline first, fill second: the translucent fill then covers the inner half of the stroke.
    // Swapping them would make the border look heavier.
    graphics.DrawPath(&outline, &path);
    graphics.FillPath(&fill, &path);

    const Pen icon(kIconColour, 0.2f * z);
    // An action's place in the list is its button index. Glyphs and hits line up as long as the
    // box passed in equals the bounds GetActionButtonAt uses.
    for (int i = 0; i < n; ++i)
        DrawActionIcon(graphics, actions[static_cast<std::size_t>(i)], GetActionButtonRect(box, i), icon);
}

void CSchematicModifier::DrawActionIcon(Graphics& graphics, int code, const RectF& rect, const Pen& givenPen) const
{
    const float z = GetZoom();
    const bool single = m_selection.size() == 1;
    // Stays a default handle unless exactly one component is selected. The front panel and
    // minimise cases draw nothing then.
    const ComponentHandle first = single ? m_selection.front() : ComponentHandle();
    // A copy, so the caps, joins and colour set below do not carry over to the icons that follow.
    Pen pen(givenPen);
    pen.SetLineCap(LineCapRound, LineCapRound, LineCapRound);
    pen.SetLineJoin(LineJoinRound);
    switch (code) {
    case kActionDelete: {
        const RectF s = Shrunk(rect, 0.25f);
        graphics.DrawLine(&pen, s.X, s.Y, s.GetRight(), s.GetBottom());
        graphics.DrawLine(&pen, s.GetRight(), s.Y, s.X, s.GetBottom());
        break;
    }
    case kActionSetName: {
        const RectF s = Shrunk(rect, 0.28f);
        const PointF n[] = {{s.X, s.GetBottom()}, {s.X, s.Y}, {s.GetRight(), s.GetBottom()}, {s.GetRight(), s.Y}};
        graphics.DrawLines(&pen, n);
        break;
    }
    case kActionMoveIntoModule: {
        const RectF s = Shrunk(rect, 0.28f);
        const PointF triangle[] = {{s.X, s.Y}, {s.GetRight(), s.Y}, {s.X + s.Width / 2, s.GetBottom()}};
        graphics.DrawPolygon(&pen, triangle);
        break;
    }
    case kActionMakeModule: {
        const RectF s = Shrunk(rect, 0.25f);
        DrawRoundedBox(graphics, &pen, s.X, s.Y, s.Width, s.Height, s.Width / 2);
        break;
    }
    case kActionLinkSelected: {
        const RectF s = Shrunk(rect, 0.2f);
        const float d = s.Width * 5 / 11;
        const Pen ring(kIconColour, 0.2f * z);
        graphics.DrawEllipse(&ring, s.X, s.GetBottom() - d, d, d);
        graphics.DrawEllipse(&ring, s.GetRight() - d, s.Y, d, d);
        // The ring's radius times cos 45 degrees, so the joining line starts on the rim and not in
        // the centre. For a width of 11 the rings are 5 across, the gap is 1.77 and the line
        // starts 4.27 in from the left and from the bottom.
        const float gap = d / 2 * 0.7071f;
        graphics.DrawLine(&pen, s.X + d / 2 + gap, s.GetBottom() - d / 2 - gap, s.GetRight() - d / 2 - gap,
                          s.Y + d / 2 + gap);
        break;
    }
    case kActionAddToToolbox: {
        const RectF s = Shrunk(rect, 0.25f);
        const PointF c = Centre(s);
        graphics.DrawLine(&pen, c.X, s.Y, c.X, s.GetBottom());
        graphics.DrawLine(&pen, s.X, c.Y, s.GetRight(), c.Y);
        break;
    }
    case kActionToggleEditPanel: {
        const RectF s = Shrunk(rect, 0.25f);
        const RectF body{s.X, s.Y + s.Height * 0.45f, s.Width, s.Height * 0.55f};
        graphics.DrawRectangle(&pen, body.X, body.Y, body.Width, body.Height);
        const float w = s.Width * 0.6f;
        if (AnySelectedPanelEditOff()) {
            // Locked: the shackle closes over the middle of the body.
            GraphicsPath shackle;
            shackle.AddArc(s.X + (s.Width - w) / 2, s.Y, w, w, 180, 180);
            shackle.CloseFigure();
            graphics.DrawPath(&pen, &shackle);
        } else {
            // Open: the arc is moved right by half its own width and slightly up. For a width of
            // 10 it lies between 5 and 11, past the body's right edge.
            graphics.DrawArc(&pen, s.X + (s.Width - w) / 2 + s.Width * 0.3f, s.Y - s.Height * 0.05f, w, w, 200, 140);
        }
        break;
    }
    case kActionToggleShowInParent: {
        const RectF s = Shrunk(rect, 0.2f);
        graphics.DrawEllipse(&pen, s.X, s.Y + s.Height * 0.25f, s.Width, s.Height * 0.5f);
        const Pen pupil(kIconColour, 0.1f * z);
        const float d = s.Width * 0.25f;
        const PointF c = Centre(s);
        graphics.DrawEllipse(&pupil, c.X - d / 2, c.Y - d / 2, d, d);
        if (!AnySelectedPanelGuiFlag())
            DrawCrossOut(graphics, rect, z);
        break;
    }
    case kActionProperties: {
        if (first.IsModule() && first.HasPropertiesGui())
            DrawBadge(graphics, rect, z);
        const RectF s = Shrunk(rect, 0.28f);
        const float bowl = s.Height / 2;
        const float stemX = s.X + s.Width * 0.2f;
        graphics.DrawLine(&pen, stemX, s.GetBottom(), stemX, s.Y);
        graphics.DrawLine(&pen, stemX, s.Y, s.GetRight() - bowl / 2, s.Y);
        // The right half of a circle, from the end of the upper bar to the start of the lower one,
        // which closes the bowl of the P.
        graphics.DrawArc(&pen, s.GetRight() - bowl, s.Y, bowl, bowl, 270, 180);
        graphics.DrawLine(&pen, s.GetRight() - bowl / 2, s.Y + bowl, stemX, s.Y + bowl);
        break;
    }
    case kActionCreateVst:
        DrawLetters(graphics, "VST", rect, z, 0.0f);
        break;
    // Differs from the case above only in the height of the letters: a tenth of the button lower,
    // which is 2 at z = 10.
    case kActionCreateVstOrVsti:
        DrawLetters(graphics, "VST", rect, z, 0.1f);
        break;
    case kActionToggleAutoSync: {
        const RectF s = Shrunk(rect, 0.22f);
        // Built from colour and width alone, so the round caps set above do not apply to the
        // heads.
        const Pen arrows(pen.GetColor(), pen.GetWidth() * 1.6f);
        // The arcs cover -20 to 90 and 160 to 270 degrees, leaving two gaps of 70 degrees for the
        // heads.
        graphics.DrawArc(&pen, s.X, s.Y, s.Width, s.Height, -20, 110);
        graphics.DrawArc(&pen, s.X, s.Y, s.Width, s.Height, 160, 110);
        // Arrow heads at the arcs' ends, pointing on round the circle.
        const PointF c = Centre(s);
        constexpr float kDegrees = 3.14159265f / 180.0f;
        for (float end : {90.0f, 270.0f}) {
            const PointF tip{c.X + s.Width / 2 * std::cos(end * kDegrees), c.Y + s.Height / 2 * std::sin(end * kDegrees)};
            // Angles grow clockwise on screen, so the end angle plus 90 is the direction of
            // travel: at the bottom, 90 degrees, the head points left, at 180.
            DrawArrowHead(graphics, arrows, tip, end + 90, z * 0.35f);
        }
        if (!first.HasSyncId())
            DrawCrossOut(graphics, rect, z);
        break;
    }
    case kActionToggleFrontPanel: {
        if (!single)
            break;
        if (first.HasFrontPanelGuis())
            DrawBadge(graphics, rect, z);
        if (!first.CanEditFrontPanel())
            pen.SetColor(kDisabledIcon);
        const RectF s = Shrunk(rect, 0.25f);
        const PointF c = Centre(s);
        // The arc stops 50 degrees short of a full turn, which leaves the opening of the G at the
        // upper right, above the bar drawn next.
        graphics.DrawArc(&pen, s.X, s.Y, s.Width, s.Height, 0, 310);
        graphics.DrawLine(&pen, c.X, c.Y, s.GetRight(), c.Y);
        break;
    }
    case kActionToggleMinimize: {
        if (!single)
            break;
        const RectF s = Shrunk(rect, 0.22f);
        const SolidBrush fill(kMinimizeFill);
        const Pen stroke(kIconColour, givenPen.GetWidth() / 2);
        // Minimised now: the whole panel would come back; else it would shrink to its block.
        const RectF shape = first.ShowsNoFrontPanel() ? s
                                                      : RectF{s.X, s.Y + s.Height * 0.6f, s.Width, s.Height * 0.4f};
        // The full panel goes first in a thin stroke, and the block then covers its lowest 40
        // percent in the heavy one. For a height of 10 the block starts at 6 and is 4 high.
        if (!first.ShowsNoFrontPanel()) {
            graphics.FillRectangle(&fill, s.X, s.Y, s.Width, s.Height);
            graphics.DrawRectangle(&stroke, s.X, s.Y, s.Width, s.Height);
        }
        graphics.FillRectangle(&fill, shape.X, shape.Y, shape.Width, shape.Height);
        graphics.DrawRectangle(&pen, shape.X, shape.Y, shape.Width, shape.Height);
        break;
    }
    case kActionCreateStandalone:
        DrawLetters(graphics, "EXE", rect, z, 0.1f);
        break;
    // An unknown code leaves its button blank, but the button keeps its place in the row.
    default:
        break;
    }
}

} // namespace korvane
