// The schematic window's picture: WM_PAINT blits the frame buffer, the renderer composes it from the schematic
// layer (kept in the layer buffer while a gesture runs), the controller's selection overlay and the window's own
// overlays (action-button hover, highlight rings, link-drag preview, rubber band, hovered link, caption box and the
// automatic-link candidates).
#include "editor/CSchematicWnd.h"

#include "drawing/RoundRect.h"
#include "editor/EditorDrawing.h"
#include "engine/CSynth.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <cmath>
#include <utility>

namespace korvane {

using namespace graphics;

namespace {

// Widths and heights at most this are empty.
constexpr float kEmpty = 1.1920929e-7f;
constexpr ARGB kSnapshotBackground = 0xFFD8D8D8;
// The top byte of these colours is the alpha, so this fill lets the picture beneath show through,
// while the outline with 0xFF is opaque.
constexpr ARGB kActionHoverFill = 0x32404040;
constexpr ARGB kActionHoverOutline = 0xFFBEBEBE;
constexpr ARGB kPreviewLine = 0x64000000;
constexpr ARGB kHighlightRing = 0x64FFFFFF;
constexpr ARGB kCaptionFill = 0xFFFFFFFF;
constexpr ARGB kCaptionCtrlFill = 0x20FFFFFF;
constexpr ARGB kCaptionOutline = 0x40404040;
constexpr ARGB kBendSquareLight = 0xFFFFFFFF;
constexpr ARGB kBendSquareDark = 0xFF606060;

bool HasArea(const RectF& r)
{
    // Both sides must exceed the limit, so a rectangle with a negative width or height counts as
    // empty too.
    return r.Width > kEmpty && r.Height > kEmpty;
}

RectF Grown(const RectF& r, float by)
{
    // A negative amount shrinks the rectangle: 24 wide grown by -8 leaves 8, with the centre
    // unmoved.
    return {r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by};
}

// The colour with another alpha.
ARGB WithAlpha(ARGB colour, std::uint32_t alpha)
{
    // The old alpha is masked away first: 0xFF336699 with alpha 0x40 becomes 0x40336699. The alpha
    // must lie between 0 and 255.
    return (colour & 0x00FFFFFF) | (alpha << 24);
}

} // namespace

// While this holds, OnPaint leaves the window as it is unless a paint is forced, and the gesture
// draws its own changes. A parked selection drag does not count.
bool CSchematicWnd::IsPictureHeld() const
{
    return (m_selectionDrag && !m_dragParked) || m_resizeDrag || m_linkDrag || m_rubberBand || m_bendDrag ||
           m_controlDrag || m_panelDrag || m_nudging;
}

// Narrower than IsPictureHeld: control drags, nudging and panel drags other than the rubber band
// may change the schematic itself, so for them the layer is painted anew. In the gestures listed
// here the stored layer is reused under the moving overlays.
bool CSchematicWnd::IsLayerHeld() const
{
    return (m_selectionDrag && !m_dragParked) || m_resizeDrag || m_linkDrag || m_rubberBand || m_bendDrag ||
           m_panelRubberBand;
}

void CSchematicWnd::OnPaint()
{
    // Created before the early return, because in Windows a WM_PAINT answered without BeginPaint
    // and EndPaint leaves the area invalid and the message keeps coming.
    CPaintDC dc(*this);
    if (!m_forcePaint && IsPictureHeld())
        return;
    // One request forces one paint; the next one during the gesture is skipped again.
    m_forcePaint = 0;
    PaintFrame(dc.GetGraphics());
}

void CSchematicWnd::PaintFrame(Graphics& target)
{
    // A buffer that cannot be made (no size, no memory) is tried once more, then left empty.
    for (int attempt = 0; attempt < 3 && !m_frameBuffer.DrawTo(target); ++attempt) {
        // Composes the picture in the buffer, which the next pass then draws to the target.
        // Without a graphics object the pass does nothing but count as an attempt.
        if (Graphics* frame = m_frameBuffer.GetGraphics())
            RenderSchematic(*frame);
    }
}

// Composes the picture from back to front: the layer, the selection overlay, then the window's own
// marks, so later steps cover earlier ones. A null rect stands for the whole client area;
// otherwise drawing is clipped to it. The target's state is saved at the start, and both ways out
// must restore it, or the clip would stay on the target.
void CSchematicWnd::RenderSchematic(Graphics& target, const RECT* rect)
{
    const RECT client = GetClientRect();
    const float width = static_cast<float>(client.Width()), height = static_cast<float>(client.Height());
    const float z = m_modifier.GetZoom();
    const PointF o = m_modifier.GetViewOrigin();
    const GraphicsState state = target.Save();
    RectF dirty{0, 0, width, height};
    if (rect) {
        dirty = ToRectF(rect->left, rect->top, rect->right, rect->bottom);
        target.SetClip(dirty, CombineModeIntersect);
    }

    // 2. While panning with the snapshot: one region copy.
    if (m_panSnapshot) {
        const SolidBrush background(kSnapshotBackground);
        target.FillRectangle(&background, 0, 0, width, height);
        if (m_panSnapshotImage) {
            // Cuts the visible part out of the snapshot: an origin of 100, a client 800 wide and a
            // snapshot 850 wide give the columns 100 to 850. These 750 are drawn from the left
            // edge, and the background fills the last 50.
            const RECT part = RECT{static_cast<int>(o.X), static_cast<int>(o.Y), static_cast<int>(o.X) + client.Width(),
                                   static_cast<int>(o.Y) + client.Height()}
                                  .Intersected({0, 0, m_panSnapshotImage->GetWidth(), m_panSnapshotImage->GetHeight()});
            if (!part.IsEmpty())
                target.DrawImage(m_panSnapshotImage.get(),
                                 RectF{0, 0, static_cast<float>(part.Width()), static_cast<float>(part.Height())},
                                 ToRectF(part.left, part.top, part.right, part.bottom));
        }
        target.Restore(state);
        return;
    }

    // 3. The schematic layer.
    if (IsLayerHeld()) {
        m_layerBuffer.DrawRectTo(target, rect ? rect : &client);
    } else if (IsFrontPanelMode()) {
        // A front panel is painted straight into the target and does not use the layer buffer.
        m_modifier.PaintView(target, dirty.X, dirty.Y, dirty.Width, dirty.Height, false);
    } else {
        int attempt = 0;
        // A successful DrawTo leaves the loop with attempt below 3, so the value 3 below means
        // that all the tries failed.
        for (; attempt < 3 && !m_layerBuffer.DrawTo(target); ++attempt) {
            if (Graphics* layer = m_layerBuffer.GetGraphics())
                m_modifier.PaintView(*layer, 0, 0, width, height, false);
        }
        // Without a usable layer buffer the view goes straight into the target.
        if (attempt == 3)
            m_modifier.PaintView(target, dirty.X, dirty.Y, dirty.Width, dirty.Height, false);
    }

    // 4. The controller's selection overlay; front panels draw their cached pictures during a selection drag.
    CSynth* synth = m_modifier.GetSynth();
    const bool panelCache = synth && m_selectionDrag;
    // The short circuit keeps a null synth from being touched. The old value is remembered and put
    // back after the overlay, so the cache is not left on for other painting.
    const bool wasCached = panelCache && std::exchange(synth->m_panelCache, true);
    // A parked drag that inserts new components shows no selection overlay.
    if (!(m_selectionDrag && m_dragParked && m_insertDrag)) {
        // During a rubber band the held layer stays as it was, so the components of the saved
        // selection are painted over it here.
        if (m_rubberBand)
            m_modifier.PaintComponents(target, m_savedSelection);
        const bool modulesOnly = HasArea(m_actionButtonRect) && m_hoverAction == 3 && !m_modifier.AllSelectedAreModules();
        m_modifier.PaintSchematic(target, 0, 0, width, height, !m_rubberBand, modulesOnly, !m_selectionDrag);
    }
    if (panelCache)
        synth->m_panelCache = wasCached;

    DrawActionButtonHover(target);
    // The box is first shrunk by the zoom on each side and DrawHighlightBox then widens the ring
    // by a quarter of it: at zoom 8 a box 24 wide becomes 8 and its ring 12. A box no wider than
    // twice the zoom draws nothing.
    if (m_connectorHoverBox.IsShown())
        DrawHighlightBox(target, Grown(m_connectorHoverBox.GetBox(), -z));
    if (m_dropTargetBox.IsShown())
        DrawHighlightBox(target, Grown(m_dropTargetBox.GetBox(), -z));
    if (m_linkDrag)
        DrawLinkDragPreview(target);
    if (m_rubberBand || m_panelRubberBand)
        DrawRubberBand(target);
    if (m_linkHover)
        DrawLinkHover(target);
    if (m_captionHover)
        DrawCaptionBox(target, false);
    DrawCandidates(target);
    target.Restore(state);
}

// ---- The window's overlays ----

void CSchematicWnd::DrawActionButtonHover(Graphics& target)
{
    // An empty rectangle means that no action button is hovered.
    if (!HasArea(m_actionButtonRect))
        return;
    const float z = m_modifier.GetZoom();
    const RectF& r = m_actionButtonRect;
    FillRoundRectColour(target, kActionHoverFill, r.X, r.Y, r.Width, r.Height, z * 0.25f);
    const Pen outline(kActionHoverOutline, z * 0.125f);
    DrawRoundRect(target, &outline, r.X, r.Y, r.Width, r.Height, z * 0.25f);
}

void CSchematicWnd::DrawHighlightBox(Graphics& target, const RectF& box)
{
    if (!HasArea(box))
        return;
    const QualityScope quality(target);
    const float d = m_modifier.GetZoom() / 4;
    const Pen ring(kHighlightRing, d);
    target.DrawEllipse(&ring, box.X - d, box.Y - d, box.Width + 2 * d, box.Height + 2 * d);
}

// Looks up again what lay under the press point to tell the two kinds of link drag apart. An input
// there means that an existing link was picked up; anything else gets a dashed line from
// m_linkStart to the pointer.
void CSchematicWnd::DrawLinkDragPreview(Graphics& target)
{
    const float z = m_modifier.GetZoom();
    const PointF o = m_modifier.GetViewOrigin();
    const PointF down = m_modifier.ToSchematicPoint(static_cast<float>(m_downPoint.x), static_cast<float>(m_downPoint.y));
    ComponentHandle hit;
    m_modifier.HitTestComponent(static_cast<int>(std::lround(down.X)), static_cast<int>(std::lround(down.Y)), hit);
    const int connector = hit.IsNull() ? -1 : hit.GetConnectorAt(static_cast<int>(down.X), static_cast<int>(down.Y), z);
    const QualityScope quality(target);
    if (hit.IsInputIndex(connector)) {
        // The drag started on the end of an existing link: that link follows the pointer.
        const PointF loose =
            m_modifier.ToSchematicPoint(static_cast<float>(m_lastPoint.x), static_cast<float>(m_lastPoint.y));
        hit.GetLastLink(connector).Draw(&target, o.X, o.Y, z, true, loose);
        return;
    }
    Pen pen(kPreviewLine, z / 4);
    pen.SetDashStyle(DashStyleDash);
    target.DrawLine(&pen, static_cast<float>(m_linkStart.x), static_cast<float>(m_linkStart.y),
                    static_cast<float>(m_lastPoint.x), static_cast<float>(m_lastPoint.y));
}

void CSchematicWnd::DrawRubberBand(Graphics& target)
{
    const float z = m_modifier.GetZoom();
    const QualityScope quality(target);
    // The band is stored in schematic coordinates, so it is converted with the view as it is at
    // this moment.
    const RectF band = m_modifier.ToScreenRect(ToRectF(m_bandRect.left, m_bandRect.top, m_bandRect.right,
                                                        m_bandRect.bottom));
    Pen pen(kPreviewLine, 1.3f);
    // The dashes follow the zoom, 4 and 2 at zoom 8, while the line width stays fixed.
    const float pattern[] = {z * 0.5f, z * 0.25f};
    pen.SetDashPattern(pattern);
    target.DrawRectangle(&pen, band.X, band.Y, band.Width, band.Height);
}

void CSchematicWnd::DrawLinkHover(Graphics& target)
{
    const float z = m_modifier.GetZoom();
    const PointF o = m_modifier.GetViewOrigin();
    const QualityScope quality(target);
    const PointF pointer =
        m_modifier.ToSchematicPoint(static_cast<float>(m_lastPoint.x), static_cast<float>(m_lastPoint.y));
    // The tolerance grows with the zoom but never falls below 4: at zoom 8 it is 5.
    const LinkHandle::SegmentHit hit = m_hoveredLink.HitSegment(pointer.X, pointer.Y, z / 8 + 4, z);
    m_hoveredLink.Draw(&target, o.X, o.Y, z, m_bendDrag != 0, {});
    const CLink* link = m_hoveredLink.GetLink();
    // The link itself is already drawn; only the marks for bending, straightening and deleting are
    // left out, as the synchronise painter offers none of these.
    if (!link || m_syncPaint)
        return;
    const LinkKey key = LinkKey::FromLink(m_hoveredLink);
    const ARGB colour = key.start.GetLinkColour(key.startIndex);
    const int red = static_cast<int>((colour >> 16) & 0xFF), green = static_cast<int>((colour >> 8) & 0xFF),
              blue = static_cast<int>(colour & 0xFF);
    // Weighs the channels by how bright they appear, so that the mark stands out against the link:
    // pure yellow gives 226 and a dark mark, pure blue gives 28 and a light one.
    const int brightness = static_cast<int>(0.59f * static_cast<float>(green) + 0.30f * static_cast<float>(red) +
                                            0.11f * static_cast<float>(blue));
    const ARGB contrast = brightness <= 128 ? kBendSquareLight : kBendSquareDark;
    if (GetKeyState(VK_SHIFT) < 0 && m_hoveredLink.HasBendPoints()) {
        // The straightening preview.
        Pen dashed(WithAlpha(colour, 0x40), z / 4);
        dashed.SetDashStyle(DashStyleDash);
        const PointF a = m_hoveredLink.GetStartPoint(z), b = m_hoveredLink.GetEndPoint(z);
        target.DrawLine(&dashed, a.X - o.X, a.Y - o.Y, b.X - o.X, b.Y - o.Y);
    } else if (GetKeyState(VK_CONTROL) < 0) {
        // The delete mark at the point of the link nearest the pointer; none while the pointer is off the link (a
        // redraw with Ctrl held for Ctrl+Z or Ctrl+Y would otherwise put it at the origin).
        if (hit.segment < 0)
            return;
        const PointF n = hit.point;
        // The point is the centre of the disc: at zoom 8 it starts 5 to the left and above, and is
        // 11 wide with the extra pixel.
        const RectF disc = m_modifier.ToScreenRect({n.X - 0.625f * z, n.Y - 0.625f * z, 1.25f * z + 1, 1.25f * z + 1});
        const SolidBrush fill(colour);
        target.FillEllipse(&fill, disc.X, disc.Y, disc.Width, disc.Height);
        target.FillEllipse(&fill, disc.X, disc.Y, disc.Width, disc.Height);
        const Pen rim(colour, z * 0.375f);
        target.DrawEllipse(&rim, disc.X, disc.Y, disc.Width, disc.Height);
        // Keeps the cross inside the rim: at zoom 8 the 11 wide disc loses 3 on each side, which
        // leaves 5.
        const RectF cross = Grown(disc, -0.375f * z);
        const Pen stroke(contrast, z * 0.2f);
        target.DrawLine(&stroke, cross.X, cross.Y, cross.GetRight(), cross.GetBottom());
        target.DrawLine(&stroke, cross.GetRight(), cross.Y, cross.X, cross.GetBottom());
    } else {
        const SolidBrush fill(contrast);
        // At zoom 8 each square is 3 wide and starts 1.5 before the bend point, so it sits centred
        // on it.
        const float side = 0.375f * z;
        for (const PointF& bend : m_hoveredLink.GetBendPoints(z))
            target.FillRectangle(&fill, bend.X - o.X - side / 2, bend.Y - o.Y - side / 2, side, side);
    }
}

// While editing, only the opaque background is painted. Otherwise a caption gets an outline, and
// an empty one shows its box only with Ctrl held, which matches PressComponent, where a press on
// an empty caption box needs Ctrl to start editing.
void CSchematicWnd::DrawCaptionBox(Graphics& target, bool editing)
{
    if (m_captionTarget.IsNull())
        return;
    const float z = m_modifier.GetZoom();
    const QualityScope quality(target);
    const RectF box = m_modifier.ToScreenRect(m_captionTarget.GetCaptionBox(this, z));
    // The corner radius follows the box height: a box 20 high gets 4.
    const float d = box.Height * 0.2f;
    const Pen outline(kCaptionOutline, z * 0.15f);
    if (editing) {
        FillRoundRectColour(target, kCaptionFill, box.X, box.Y, box.Width, box.Height, d);
        return;
    }
    if (m_captionTarget.GetCaption().empty()) {
        if (GetKeyState(VK_CONTROL) >= 0)
            return;
        FillRoundRectColour(target, kCaptionCtrlFill, box.X, box.Y, box.Width, box.Height, d);
    }
    DrawRoundRect(target, &outline, box.X, box.Y, box.Width, box.Height, d);
}

// Fills in both ends in screen coordinates. A key that lacks either component returns false and
// leaves the two points unchanged, so the caller must test the result before using them.
bool CSchematicWnd::CandidateEnds(const LinkKey& key, PointF& from, PointF& to) const
{
    if (key.start.IsNull() || key.end.IsNull())
        return false;
    const float z = m_modifier.GetZoom();
    const PointF a = key.GetStartPoint(z), b = key.GetEndPoint(z);
    from = m_modifier.ToScreenPoint(a.X, a.Y);
    to = m_modifier.ToScreenPoint(b.X, b.Y);
    return true;
}

void CSchematicWnd::DrawCandidates(Graphics& target)
{
    if (m_candidates.empty())
        return;
    const float z = m_modifier.GetZoom();
    const QualityScope quality(target);
    for (const LinkKey& key : m_candidates) {
        PointF from, to;
        // A candidate with a missing end is passed over and the others are still drawn.
        if (!CandidateEnds(key, from, to))
            continue;
        Pen pen(kPreviewLine, z / 4);
        // The look changes with each tick: even counts, with 0 among them, draw a dashed preview
        // line, and odd counts a solid line in the colour of the link's start. The candidates
        // therefore blink as m_autoLinkTicks advances.
        if (m_autoLinkTicks % 2 == 0)
            pen.SetDashStyle(DashStyleDash);
        else
            pen.SetColor(key.start.GetLinkColour(key.startIndex));
        target.DrawLine(&pen, from.X, from.Y, to.X, to.Y);
    }
}

} // namespace korvane
