// What the controller paints into the schematic window: the view's background with the grid area, its grid and
// frame, the module's schematic, and the selection overlay on top (highlights, frames, texts, resize mark, the
// dashed box around several components, connector labels and the action bar).
#include "editor/CSchematicModifier.h"

#include "editor/CSchematicWnd.h"
#include "editor/EditorDrawing.h"
#include "editor/PanelEditLayer.h"
#include "editor/SelectionLinks.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace korvane {

using namespace graphics;

namespace {

// Colours are 0xAARRGGBB, with the opacity in the top byte. A highlight of 0x96, or 150 of 255,
// lets the component under it show through, while 0xFF covers what is below.
constexpr ARGB kViewBackground = 0xFFD8D8D8;
constexpr ARGB kPlainBackground = 0xFFFFFFFF;
constexpr ARGB kGridArea = 0xFFC4C4C4;
constexpr ARGB kGridLine = 0x40FFFFFF;
constexpr ARGB kGridFrame = 0x32A4A4A4;
constexpr ARGB kHighlight = 0x964078FF;
constexpr ARGB kFlashHighlight = 0x46FFFFFF;
constexpr ARGB kSelectionFrame = 0xFFFFFFFF;
constexpr ARGB kFlashFrame = 0xC84078FF;
constexpr ARGB kNotAModule = 0x4B808080;
constexpr ARGB kSelectionBox = 0x64FFFFFF;
constexpr ARGB kSelectionText = 0xC0FFFFFF;
constexpr ARGB kLabelTop = 0xC8D2D2D2;
constexpr ARGB kLabelBottom = 0xC8E6E6E6;
constexpr ARGB kLabelOutline = 0xFFC0C0C0;
constexpr ARGB kLabelText = 0xFF404040;
// Grid positions are bytes: 255 is the largest.
constexpr float kGridUnits = 255.0f;
// Grid step in pixels for DrawGrid when there is no engine to take a zoom from.
constexpr float kStepWithoutEngine = 8.0f;

// Converts between the two coordinate systems used here: adding the view origin turns window
// coordinates into schematic ones, and subtracting it turns them back.
RectF Moved(const RectF& rect, float dx, float dy)
{
    return {rect.X + dx, rect.Y + dy, rect.Width, rect.Height};
}

RectF Intersection(const RectF& a, const RectF& b)
{
    const float left = std::max(a.X, b.X), top = std::max(a.Y, b.Y);
    const float right = std::min(a.GetRight(), b.GetRight()), bottom = std::min(a.GetBottom(), b.GetBottom());
    // Rectangles that only touch have no common area: 0 to 10 and 10 to 20 give an empty
    // rectangle, which PaintGridArea takes as nothing to paint.
    return right > left && bottom > top ? RectF{left, top, right - left, bottom - top} : RectF{};
}

// The grid lines of one axis on the screen: k * step - origin for the whole numbers k from the first past the near
// edge, trunc((origin + near) / step) + 1, to the last not past the far edge. The lines are counted rather than
// found by stepping k: where k is so large that adding 1 no longer changes it, a stepped k never gets there.
template <class Draw>
void ForEachGridLine(float step, float origin, float nearEdge, float farEdge, Draw draw)
{
    // With step 10, origin 25 and edges -2 and 102, (25 - 2) / 10 gives 2.3, so k starts at 3. The
    // last k is 12, and ten lines fall at 5, 15 and so on up to 95. The step must be above zero.
    const float first = std::trunc((origin + nearEdge) / step) + 1;
    const double count = std::floor((static_cast<double>(origin) + farEdge) / step) - first + 1;
    // A count of zero or less draws nothing, which covers a range too narrow to hold a line.
    for (std::int64_t i = 0; i < count; ++i)
        draw((first + static_cast<float>(i)) * step - origin);
}

ComponentList ToList(const std::vector<ComponentHandle>& handles)
{
    ComponentList list;
    for (const ComponentHandle& handle : handles)
        list.push_back(handle.GetComponent());
    return list;
}

// The inner area of a block whose panel leaves the connector strips free.
RectF InnerBox(const RectF& block, float z)
{
    // With a block at 100, width 80 and z 8, the inner box runs from 109 to 172. That leaves 9
    // pixels on the left and 8 on the right for the connectors.
    return {block.X + z + 1, block.Y, block.Width - 2 * z - 1, block.Height};
}

} // namespace

bool CSchematicModifier::IsPlainBackground() const
{
    // Without a window the answer is false, so the grey background with the grid area is used.
    return m_owner && m_owner->m_plainBackground;
}

// The rectangle is in window coordinates, while the origin fixes where the lines fall. The same
// lines therefore come out whichever part is repainted, and neighbouring partial repaints fit
// together.
void CSchematicModifier::DrawGrid(Graphics& graphics, float x, float y, float w, float h, float originX,
                                  float originY) const
{
    const Pen pen(kGridLine, 1.0f);
    const float step = m_pSynth ? GetZoom() : kStepWithoutEngine;
    // Written as a negation so that a step that is not a number is refused along with zero and
    // negative ones, before ForEachGridLine divides by it.
    if (!(step > 0.0f))
        return;
    // Two pixels more on each side let the lines run past the edges of the area instead of
    // stopping at them.
    const float left = x - 2, top = y - 2, right = x + w + 2, bottom = y + h + 2;
    ForEachGridLine(step, originX, left, right,
                    [&](float lineX) { graphics.DrawLine(&pen, lineX, top, lineX, bottom); });
    ForEachGridLine(step, originY, top, bottom,
                    [&](float lineY) { graphics.DrawLine(&pen, left, lineY, right, lineY); });
}

// Paints the part of rect that lies on the grid and leaves everything outside untouched, so the
// caller has to fill the surroundings itself.
void CSchematicModifier::PaintGridArea(Graphics& graphics, const RectF& rect) const
{
    const float z = GetZoom();
    const PointF o = GetViewOrigin();
    // The cut is made in schematic coordinates, where the grid starts at 0. At zoom 8 it is 2040
    // wide, so a 100 wide rectangle at 2000 with origin 0 keeps only 40.
    const RectF area = Intersection(Moved(rect, o.X, o.Y), {0, 0, kGridUnits * z, kGridUnits * z});
    if (area.IsEmptyArea())
        return;
    const RectF screen = Moved(area, -o.X, -o.Y);
    const SolidBrush fill(kGridArea);
    graphics.FillRectangle(&fill, screen.X, screen.Y, screen.Width, screen.Height);
    DrawGrid(graphics, screen.X, screen.Y, screen.Width, screen.Height, o.X, o.Y);
}

// Draws a thick border just outside the grid area, in window coordinates. The pen widens with the
// zoom.
void CSchematicModifier::DrawGridFrame(Graphics& graphics, float originX, float originY) const
{
    const float z = GetZoom();
    const float p = 1.5f * z + 4;
    Pen pen(kGridFrame, p);
    pen.SetAlignment(PenAlignmentInset);
    // An inset pen draws inwards from the rectangle, so the rectangle is larger than the grid by
    // the pen width on each side. At zoom 8 the pen is 16 and the side 2071: from -15.5 to 2055.5,
    // with the stroke's inner edges at 0.5 and 2039.5.
    const float side = kGridUnits * z + 2 * p - 1;
    graphics.DrawRectangle(&pen, 0.5f - p - originX, 0.5f - p - originY, side, side);
}

// Paints from back to front: background, grid area, frame, then the module's components and links.
// Without a current module the empty grid still appears.
void CSchematicModifier::PaintView(Graphics& graphics, float x, float y, float w, float h,
                                   bool withoutSelection) const
{
    const bool plain = IsPlainBackground();
    const SolidBrush background(plain ? kPlainBackground : kViewBackground);
    graphics.FillRectangle(&background, x, y, w, h);
    // A plain background loses the grid area and its lines, but not the frame drawn next.
    if (!plain)
        PaintGridArea(graphics, {x, y, w, h});
    const PointF o = GetViewOrigin();
    DrawGridFrame(graphics, o.X, o.Y);
    CInstModule* module = CurrentModule();
    if (!module)
        return;
    // Created after the background and grid, so the quality settings apply to the module's own
    // painting only.
    const QualityScope quality(graphics);
    if (withoutSelection)
        module->PaintSchematicPlain(&graphics);
    else
        module->PaintSchematicAt(&graphics, {}, ToList(m_selection), true, nullptr, false,
                                 GetEditorSettings().m_linksOnTop, false);
}

// Paints the complete grid from its corner, regardless of how the view is scrolled. The target has
// to be 255 times the zoom on each side to hold it, which is 2040 pixels at zoom 8.
void CSchematicModifier::PaintWholeSchematic(Graphics& graphics, bool withoutSelection) const
{
    const float z = GetZoom();
    const float side = kGridUnits * z;
    const SolidBrush fill(kGridArea);
    graphics.FillRectangle(&fill, 0, 0, side, side);
    DrawGrid(graphics, 0, 0, side, side, 0, 0);
    DrawGridFrame(graphics, 0, 0);
    CInstModule* module = CurrentModule();
    if (!module)
        return;
    const QualityScope quality(graphics);
    module->PaintSchematic(&graphics, z, 0, 0, {}, withoutSelection ? ComponentList() : ToList(m_selection), true,
                           nullptr, nullptr, false, GetEditorSettings().m_linksOnTop, false);
}

// Rebuilds a part of the window from the background up and finishes with the selection overlay,
// which has to come last because it lies over the components.
void CSchematicModifier::RepaintRect(Graphics& graphics, float x, float y, float w, float h, bool showLabels) const
{
    const SolidBrush background(kViewBackground);
    graphics.FillRectangle(&background, x, y, w, h);
    PaintGridArea(graphics, {x, y, w, h});
    const PointF o = GetViewOrigin();
    DrawGridFrame(graphics, o.X, o.Y);
    if (CInstModule* module = CurrentModule()) {
        const QualityScope quality(graphics);
        module->PaintSchematicAt(&graphics, {}, ToList(m_selection), false, nullptr, false,
                                 GetEditorSettings().m_linksOnTop, false);
    }
    PaintSchematic(graphics, x, y, w, h, true, false, showLabels);
}

// Repaints the area of a single component without filling the view background first, then puts the
// selection overlay back on top.
void CSchematicModifier::RepaintComponentRect(Graphics& graphics, float x, float y, float w, float h,
                                              const ComponentHandle& component) const
{
    if (!IsPlainBackground())
        PaintGridArea(graphics, {x, y, w, h});
    CInstModule* module = CurrentModule();
    // A selected component is left out here because PaintSchematic below paints the selected ones
    // itself.
    if (module && !component.IsNull() && !IsSelected(component)) {
        const PointF o = GetViewOrigin();
        // The clip goes to the module in schematic coordinates, so the window rectangle is moved
        // by the origin.
        const RectF clip{x + o.X, y + o.Y, w, h};
        const QualityScope quality(graphics);
        // The engine's flag is set for the duration of this paint, and the earlier value is put
        // back rather than false, so a call made while it was already set does not end it early.
        const bool wasPainting = std::exchange(m_pSynth->m_componentPainting, true);
        module->PaintSchematicAt(&graphics, {component.GetComponent()}, {}, false, &clip, false,
                                 GetEditorSettings().m_linksOnTop, false);
        m_pSynth->m_componentPainting = wasPainting;
    }
    PaintSchematic(graphics, x, y, w, h, true, false, true);
}

void CSchematicModifier::PaintComponents(Graphics& graphics, const std::vector<ComponentHandle>& handles) const
{
    CInstModule* module = CurrentModule();
    // PaintView passes an empty list in this place to paint the schematic as a whole, so an empty
    // set of handles must not get that far.
    if (handles.empty() || !module)
        return;
    const QualityScope quality(graphics);
    module->PaintSchematicAt(&graphics, ToList(handles), {}, true, nullptr, false, GetEditorSettings().m_linksOnTop,
                             false);
}

// Lays the highlight over a block and then, for a module, brings the grid area back inside it.
// Each clip sits between its own Save and Restore, so it does not reach the drawing that follows.
void CSchematicModifier::FillHighlight(Graphics& graphics, const ComponentHandle& handle, const RectF& block,
                                       const Brush& brush, bool tab, const RectF& dirty) const
{
    const float z = GetZoom();
    const bool panelFree = handle.IsPanelFree();
    const RectF inner = InnerBox(block, z);
    const GraphicsState state = graphics.Save();
    if (panelFree) {
        // Only the connector strips at both sides take the highlight.
        GraphicsPath innerPath;
        AddRoundedBoxPath(innerPath, inner.X, inner.Y, inner.Width, inner.Height, z, false);
        // Excluding the inner box before the fill keeps the highlight off the panel. The fill
        // itself then uses the same full block in both cases.
        graphics.SetClip(innerPath, CombineModeExclude);
    }
    if (tab)
        FillTabBox(graphics, &brush, block.X, block.Y, block.Width, block.Height, 2 * z);
    else
        FillRoundedBox(graphics, &brush, block.X, block.Y, block.Width, block.Height, 2 * z);
    // Must happen before the module part below, which needs the opposite clip: the inner box is
    // excluded here and is the only part kept there.
    graphics.Restore(state);
    if (!handle.IsModule())
        return;
    // The module's inside shows as grid area.
    const GraphicsState moduleState = graphics.Save();
    if (panelFree) {
        GraphicsPath innerPath;
        AddRoundedBoxPath(innerPath, inner.X, inner.Y, inner.Width, inner.Height, z, false);
        graphics.SetClip(innerPath, CombineModeIntersect);
    } else {
        const RectF panel = handle.GetPanelRect(z);
        // The panel rectangle is relative to the block, so the block's position is added. The
        // offset of 2 * z + 1 and the narrower width keep the grid area inside the panel's edges.
        graphics.SetClip(RectF{block.X + panel.X + 2 * z + 1, block.Y + panel.Y, panel.Width - 1, panel.Height},
                         CombineModeIntersect);
    }
    // The whole repainted area is passed, and the clip cuts it down to the module's inside. The
    // grid lines stay aligned with those of the view around it.
    PaintGridArea(graphics, dirty);
    graphics.Restore(moduleState);
}

void CSchematicModifier::DrawSelectionText(Graphics& graphics, const ComponentHandle& handle,
                                           const RectF& block) const
{
    const int copies = handle.CountSyncedCopies();
    const bool statistics = GetEditorSettings().m_showModuleStatistics;
    // Leaves early when neither part of the text can apply, so nothing is counted or measured for
    // it.
    if (copies <= 1 && !statistics)
        return;
    std::string text;
    char part[48];
    if (copies > 1) {
        // Three synced copies of a module with 12 components and 9 links give the text "x3
        // (12/9)". Two full length ints with their signs still fit the 48 byte buffer.
        std::snprintf(part, sizeof part, "x%d ", copies);
        text += part;
    }
    if (statistics && handle.IsModule()) {
        const ModuleStatistics counts = handle.GetStatistics();
        // An empty module shows no counts, so the text may still be empty afterwards.
        if (counts.components > 0) {
            std::snprintf(part, sizeof part, "(%d/%d)", counts.components, counts.links);
            text += part;
        }
    }
    if (text.empty())
        return;
    const float z = GetZoom();
    // The text starts further in when it carries the copy count: at zoom 8 it is 24 pixels instead
    // of 10.
    const float indent = (copies > 1 ? 3.0f : 1.25f) * z;
    DrawTextBox(graphics, text, "Arial", z, kSelectionText, StringAlignmentNear, StringAlignmentFar,
                {block.X + indent, block.Y, block.Width - indent, block.Height}, FontStyleRegular, true);
}

void CSchematicModifier::DrawResizeMark(Graphics& graphics, const RectF& block, const Pen& pen) const
{
    const float z = GetZoom();
    const float inset = z / 3;
    // At zoom 9 the inset is 3, so the mark is a 12 pixel square that starts 15 pixels before the
    // block's right and bottom edges and ends 3 pixels before them.
    const RectF mark{block.GetRight() - 2 * z + inset, block.GetBottom() - 2 * z + inset, 2 * z - 2 * inset,
                     2 * z - 2 * inset};
    // Two short strokes along the corner's edges, closed by a quarter arc round the corner.
    graphics.DrawLine(&pen, mark.GetRight(), mark.Y, mark.GetRight(), mark.Y + mark.Height / 2);
    graphics.DrawLine(&pen, mark.X, mark.GetBottom(), mark.X + mark.Width / 2, mark.GetBottom());
    // The arc's box is one and a half times the mark and shares its right and bottom edges. For a
    // mark of 12 the box is 18 and its centre lies 3 inside the mark, so the quarter from 0 to 90
    // degrees begins and ends on the two strokes.
    graphics.DrawArc(&pen, mark.X - mark.Width / 2, mark.Y - mark.Height / 2, 1.5f * mark.Width,
                     1.5f * mark.Height, 0, 90);
}

// Draws the panel editing overlay of a module. With take, the window's own layer is switched to
// this module; without it, a module the layer does not hold is drawn through a temporary layer and
// the window's state stays as it is.
void CSchematicModifier::PaintPanelLayer(Graphics& graphics, const ComponentHandle& handle, bool take) const
{
    if (!m_owner || !handle.IsModule() || handle.IsPanelEditOff())
        return;
    const float z = GetZoom();
    const PointF o = GetViewOrigin();
    PanelEditLayer& layer = m_owner->GetPanelEditor();
    // SetModule is called only for a real change, so repainting the same module does not set the
    // layer up anew.
    if (take && !(layer.GetModule() == handle))
        layer.SetModule(handle);
    if (layer.GetModule() == handle)
        layer.DrawOverlay(graphics, z, o.X, o.Y);
    else
        PanelEditLayer(handle).DrawOverlay(graphics, z, o.X, o.Y);
}

// Paints the selected components again, over the finished schematic. The order is a first pass,
// highlights, a second pass, then frames and texts, and at the end the decorations. Without
// decorate, the resize mark, dashed box, connector labels and action bar are left out.
void CSchematicModifier::PaintSchematic(Graphics& graphics, float x, float y, float w, float h, bool decorate,
                                        bool modulesOnly, bool showLabels) const
{
    CInstModule* module = CurrentModule();
    if (m_selection.empty() || !module)
        return;
    const float z = GetZoom();
    const PointF o = GetViewOrigin();
    const RectF dirty{x, y, w, h};
    const RectF dirtySchematic = Moved(dirty, o.X, o.Y);
    // Compared in schematic coordinates, like the extent itself. A repaint that touches nothing of
    // the selection ends here, before links are collected.
    if (!RectsOverlap(GetSelectionExtent(true), dirtySchematic))
        return;
    const QualityScope quality(graphics);
    const ComponentList selected = ToList(m_selection);
    // Links inside the selection change its look: a single component then gets the highlight in
    // tab shape, and the dashed box appears even around one component.
    const bool linked = !CollectInternalLinks(m_selection).empty();
    const auto blockOf = [&](const ComponentHandle& handle) { return Moved(handle.GetPixelRect(z), -o.X, -o.Y); };
    // Both passes paint the same components with the same clip and differ only in their last
    // flags. They are kept apart so that the highlight can be placed between them.
    const auto firstPass = [&] {
        module->PaintSchematicAt(&graphics, selected, {}, true, &dirtySchematic, true, false, false);
    };
    const auto secondPass = [&] {
        module->PaintSchematicAt(&graphics, selected, {}, true, &dirtySchematic, false, false, true);
    };

    SolidBrush brush(kHighlight);
    Pen pen(kSelectionFrame, z / 4);
    if (m_selection.size() == 1) {
        const ComponentHandle& handle = m_selection.front();
        const RectF block = blockOf(handle);
        // The flag switches to the flash colours, where the frame is blue and the fill white, the
        // reverse of the normal selection.
        if (handle.flag) {
            brush.SetColor(kFlashHighlight);
            pen.SetColor(kFlashFrame);
        }
        firstPass();
        // While the selection is being cleared, the components are painted as usual but without
        // highlight, frame, text or decorations, which removes those marks from the screen.
        if (!m_clearing)
            FillHighlight(graphics, handle, block, brush, decorate && linked, dirty);
        secondPass();
        if (!m_clearing) {
            DrawSelectionText(graphics, handle, block);
            if (decorate)
                DrawTabBox(graphics, &pen, block.X, block.Y, block.Width, block.Height, 2 * z);
            else
                DrawRoundedBox(graphics, &pen, block.X, block.Y, block.Width, block.Height, 2 * z);
            if (handle.IsResizable() && decorate)
                DrawResizeMark(graphics, block, pen);
            // A single selected module takes over the window's editing layer, so the layer follows
            // the selection.
            PaintPanelLayer(graphics, handle, true);
        }
    } else {
        firstPass();
        // All highlights are laid down before the second pass, so that one component's highlight
        // does not cover what that pass paints for another.
        for (const ComponentHandle& handle : m_selection) {
            if (!m_clearing && (!modulesOnly || handle.IsModule()))
                FillHighlight(graphics, handle, blockOf(handle), brush, false, dirty);
        }
        secondPass();
        for (const ComponentHandle& handle : m_selection) {
            if (m_clearing)
                break;
            const RectF block = blockOf(handle);
            DrawRoundedBox(graphics, &pen, block.X, block.Y, block.Width, block.Height, 2 * z);
            DrawSelectionText(graphics, handle, block);
            // The window's layer keeps its module (and its selected items) and paints it last; others draw through
            // a layer of their own.
            if (!m_owner || !(m_owner->GetPanelEditor().GetModule() == handle))
                PaintPanelLayer(graphics, handle, false);
        }
        // With modulesOnly, the other components had no highlight above and now get a grey veil
        // over everything painted for them, frame included.
        if (modulesOnly && decorate) {
            const SolidBrush grey(kNotAModule);
            for (const ComponentHandle& handle : m_selection) {
                if (handle.IsModule())
                    continue;
                const RectF block = blockOf(handle);
                FillRoundedBox(graphics, &grey, block.X, block.Y, block.Width, block.Height, 2 * z);
            }
        }
    }
    if (decorate && !m_clearing) {
        const RectF box = Moved(GetSelectionBounds(true), -o.X, -o.Y);
        // A single component without internal links already has its own frame, so it gets no
        // dashed box around it. The action bar below is drawn in either case.
        if (m_selection.size() >= 2 || linked) {
            Pen dashed(kSelectionBox, z / 4);
            dashed.SetDashStyle(DashStyleDash);
            DrawTabBox(graphics, &dashed, box.X, box.Y, box.Width, box.Height, 2 * z);
        }
        if (showLabels && m_selection.size() == 1)
            DrawConnectorLabels(graphics);
        DrawActionBar(graphics, box);
    }
    // Over several selected components the window's layer paints its module last (a single one painted above).
    if (!m_clearing && m_owner && m_selection.size() > 1) {
        // The layer already holds this module, so taking it does not change the layer; the call
        // only draws it above the frames and the dashed box. It is skipped if that module is not
        // part of the selection.
        const ComponentHandle edited = m_owner->GetPanelEditor().GetModule();
        if (!edited.IsNull() && IsSelected(edited))
            PaintPanelLayer(graphics, edited, true);
    }
}

// ---- Connector labels ----

RectF CSchematicModifier::GetConnectorLabelRect(const ComponentHandle& handle, int index) const
{
    // The result is in schematic coordinates; DrawConnectorLabels subtracts the view origin before
    // it draws.
    const float z = GetZoom();
    // Declared before the graphics, so it is destroyed after them and a bitmap they measure on
    // lives long enough.
    std::unique_ptr<Bitmap> probe;
    const auto measuring = MeasuringGraphics(m_owner, probe);
    const RectF text =
        MeasureTextBox(*measuring, handle.GetConnectorName(index), "Arial", 1.2f * z, FontStyleRegular, 1000);
    const PointF centre = handle.GetConnectorCentre(index, z);
    // The label starts one z above the connector's centre: at zoom 8, 6 for the text and 2 for the
    // margin. The height adds the same margin of z / 4 at top and bottom.
    const float top = centre.Y - 0.75f * z - z / 4;
    const float height = text.Height + z / 2;
    // Input labels lie left of the connector and output labels right, with the same gap of 1.14 *
    // z. At zoom 10 and a text width of 50, an input label runs from 70 to 11.4 before the centre,
    // and an output label starts 11.4 after it.
    if (handle.IsInputIndex(index))
        return {centre.X - text.Width - 2 * z, top, text.Width + 0.86f * z, height};
    return {centre.X + 1.14f * z, top, text.Width + z, height};
}

namespace {

// Encloses the labels of the connectors from first up to, but not including, end. The result is
// empty if none of them has a name.
RectF LabelsExtent(const CSchematicModifier& modifier, const ComponentHandle& handle, int first, int end)
{
    RectF extent;
    for (int i = first; i < end; ++i) {
        if (handle.GetConnectorName(i).empty())
            continue;
        const RectF label = modifier.GetConnectorLabelRect(handle, i);
        // The first label replaces the empty rectangle instead of being joined with it, since a
        // union with a rectangle at 0, 0 could stretch the extent to the schematic's corner.
        extent = extent.IsEmptyArea() ? label : UnionRect(extent, label);
    }
    return extent;
}

} // namespace

RectF CSchematicModifier::GetInputLabelsExtent(const ComponentHandle& handle) const
{
    return LabelsExtent(*this, handle, 0, handle.GetInputCount());
}

RectF CSchematicModifier::GetOutputLabelsExtent(const ComponentHandle& handle) const
{
    // Outputs are numbered after the inputs, so their range starts at the input count and runs to
    // the connector count.
    return LabelsExtent(*this, handle, handle.GetInputCount(), handle.GetConnectorCount());
}

void CSchematicModifier::DrawConnectorLabels(Graphics& graphics) const
{
    // Labels belong to one component only; for none or several selected nothing is drawn.
    if (m_selection.size() != 1)
        return;
    const ComponentHandle& handle = m_selection.front();
    const float z = GetZoom();
    const PointF o = GetViewOrigin();
    const Pen outline(kLabelOutline, 0.1f * z);
    for (int i = 0; i < handle.GetConnectorCount(); ++i) {
        const std::string name = handle.GetConnectorName(i);
        // Connectors without a name get no label, the same rule LabelsExtent follows, so the
        // measured extent matches what is drawn.
        if (name.empty())
            continue;
        const RectF label = Moved(GetConnectorLabelRect(handle, i), -o.X, -o.Y);
        const LinearGradientBrush fill(label, kLabelTop, kLabelBottom, 270.0f);
        // A rectangle whose end away from the component is a half circle.
        const float d = label.Height;
        GraphicsPath shape;
        if (handle.IsInputIndex(i)) {
            // The arc starts at the bottom, at 90 degrees, and turns over the left side to the
            // top. Its diameter is the label's height, so a label 20 high ends in a half circle of
            // radius 10 that meets the straight edges at label.X + 10.
            shape.AddArc(label.X, label.Y, d, d, 90, 180);
            shape.AddLine(label.X + d / 2, label.Y, label.GetRight(), label.Y);
            shape.AddLine(label.GetRight(), label.GetBottom(), label.X + d / 2, label.GetBottom());
        } else {
            shape.AddLine(label.X, label.Y, label.GetRight() - d / 2, label.Y);
            // The mirrored form for outputs: from the top, at 270 degrees, over the right side to
            // the bottom.
            shape.AddArc(label.GetRight() - d, label.Y, d, d, 270, 180);
            shape.AddLine(label.GetRight() - d / 2, label.GetBottom(), label.X, label.GetBottom());
        }
        // For an output label this adds the straight side next to the component. For an input
        // label that side already joins the two lines, and the figure ends where the arc began.
        shape.CloseFigure();
        graphics.FillPath(&fill, &shape);
        graphics.DrawPath(&outline, &shape);
        // The text is drawn at 1.1 * z, a little smaller than the 1.2 * z it was measured with, so
        // it has room inside the label.
        DrawTextBox(graphics, name, "Arial", 1.1f * z, kLabelText, StringAlignmentCenter, StringAlignmentCenter,
                    Moved(label, z / 7, 0), FontStyleRegular, true);
    }
}

} // namespace korvane
