// The module's block on its parent's schematic.
#include "model/modules/CInstModule.h"

#include "drawing/BitmapResource.h"
#include "drawing/CaptionLabel.h"
#include "drawing/FitText.h"
#include "drawing/RoundRect.h"
#include "platform/EditorSettings.h"
#include "engine/CSynth.h"
#include "model/modules/CInstAllIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/ModulePanelGui.h"
#include "model/connectors/OutputConnector.h"
#include "model/SchematicContainer.h"
#include "platform/graphics/Graphics.h"
#include "registry/ComponentTypeRecord.h"
#include "resources/BitmapResources.h"

#include <array>
#include <memory>

namespace korvane {

using namespace graphics;

namespace {

// The top byte is the alpha, so 0x80 makes the body and its marks half transparent, while the
// label and badge colours are opaque.
constexpr ARGB kBodyColour = 0x80808080;
constexpr ARGB kMarkColour = 0x80FFFFFF;
constexpr ARGB kLabelBoxColour = 0xFF8C8C8C;
constexpr ARGB kBadgeFill = 0xFF878787;
constexpr ARGB kBadgeOutline = 0xFF606060;
constexpr ARGB kBadgeGlyph = 0xFFE6E6E6;
constexpr ARGB kBadgeKeyBars = 0xFFD2D2D2;
// An inner input whose label is exactly this text gets no tab at all, not even one with its
// caption.
constexpr const char* kLabelHidden = "<0>";

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2.
int Trunc(float value)
{
    return static_cast<int>(value);
}

// The texture of modules left out of exported files: the program's bitmap resource, loaded once; null when it
// cannot be had.
const Bitmap* ExcludedTexture()
{
    // The first call does the loading and its result is kept even when it is null, so a failed
    // load is not tried again.
    static const std::unique_ptr<Bitmap> tile = LoadBitmapResource(kExcludedModuleBitmap);
    return tile.get();
}

} // namespace

// ---- Geometry ----

void CInstModule::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    // The rectangle is one unit wider than the body on the left and on the right, but not above or
    // below. With m_x 10, m_bodyLeft 1, a width of 8 and zoom 5, the body spans 55 to 95 and the
    // rectangle 50 to 100.
    left = Trunc(static_cast<float>(m_x + m_bodyLeft - 1) * zoom);
    top = Trunc(static_cast<float>(m_y + m_bodyTop) * zoom);
    width = Trunc(static_cast<float>(GetWidth() + 2) * zoom);
    height = Trunc(static_cast<float>(GetHeight()) * zoom);
}

// Uses the same extra unit on each side as GetScreenRect, with all four edges counted as hits.
// Only the mouse offset is truncated: with m_x 10, m_bodyLeft 0 and zoom 8, px 73 gives dx -7,
// which is inside the left limit of -8.
bool CInstModule::HitTest(int px, int py, float zoom)
{
    const int dx = Trunc(static_cast<float>(px) - m_x * zoom);
    const int dy = Trunc(static_cast<float>(py) - m_y * zoom);
    return static_cast<float>(m_bodyLeft - 1) * zoom <= dx &&
           dx <= static_cast<float>(m_bodyLeft + GetWidth() + 1) * zoom && static_cast<float>(m_bodyTop) * zoom <= dy &&
           dy <= static_cast<float>(m_bodyTop + GetHeight()) * zoom;
}

// The position comes from the arguments and not from m_x and m_y, so the frame can be drawn away
// from the module. Each edge is scaled and truncated by itself, and the extra side units of
// GetScreenRect are left out.
void CInstModule::DrawSelection(Graphics* graphics, float zoom, int x, int y)
{
    const auto pixel = [zoom](int units) { return static_cast<float>(Trunc(static_cast<float>(units) * zoom)); };
    DrawSelectionFrame(*graphics, pixel(x + m_bodyLeft), pixel(y + m_bodyTop), pixel(x + m_bodyLeft + GetWidth()),
                       pixel(y + m_bodyTop + GetHeight()));
}

// ---- The whole block ----

void CInstModule::Draw(Graphics* graphics, float zoom, CInstCustom* drawAt, const RectF* clip)
{
    // The body, connector shadows and caption are drawn only at the module's own place, and before
    // the panel so that it lies on top of them.
    if (!drawAt)
        DrawConnectorArea(graphics, zoom);
    const bool withMarks = !m_pSynth || !m_pSynth->m_plainDrawing;

    if (m_pShownPanel) {
        const CInstCustom* place = drawAt ? drawAt : this;
        const float x = static_cast<float>(place->m_x) + m_pShownPanel->GetPanelLeft();
        const float y = static_cast<float>(place->m_y) + m_pShownPanel->GetPanelTop();
        // A panel drawn at another component's place (a drag image) always comes from its cached picture.
        const bool cached = drawAt || !m_pSynth || !m_pSynth->m_directDraw;
        if (clip) {
            // The clip arrives in pixels of the whole view and is moved to the panel's origin; its
            // size stays the same. With a clip X of 120, a panel x of 10 and zoom 8, the panel
            // gets 40.
            const RectF moved{clip->X - x * zoom, clip->Y - y * zoom, clip->Width, clip->Height};
            m_pShownPanel->DrawPanel(graphics, x, y, zoom, &moved, cached);
        } else {
            m_pShownPanel->DrawPanel(graphics, x, y, zoom, nullptr, cached);
        }
    }

    if (withMarks) {
        // The wireless icon gives way while the properties panel is shown; the properties badge
        // below does not.
        if ((!m_pShownPanel || !m_pShownPanel->IsPropertiesPanel()) && FindLinkedModuleTransmitter()) {
            int left = 0, top = 0, width = 0, height = 0;
            GetScreenRect(left, top, width, height, zoom);
            const RectF anchor{static_cast<float>(left + width) - 3 * zoom, static_cast<float>(top), 3 * zoom,
                               static_cast<float>(height)};
            DrawPanelFrame(graphics, anchor, zoom);
        }
        DrawPropertiesBadge(graphics, zoom);
    }

    // Connectors come last so that the panel cannot cover them. Their shadows were already drawn
    // beneath the body by DrawConnectorArea.
    DrawModuleConnectors(graphics, zoom, true, false);
}

// Looks only at the module's direct components, not inside nested modules, and returns the first
// module-variant transmitter with a link on any input or output. Null means there is none.
CInstWirelessOut* CInstModule::FindLinkedModuleTransmitter()
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        if (!component->IsWirelessOutput())
            continue;
        // The IsWirelessOutput test above is what makes this unchecked cast valid.
        auto* transmitter = static_cast<CInstWirelessOut*>(component);
        if (!transmitter->IsModuleVariant())
            continue;
        for (int k = 0; k < transmitter->GetInputCount(); ++k)
            if (transmitter->m_inputs.GetAt(k)->GetLinkCount() > 0)
                return transmitter;
        for (int k = 0; k < transmitter->GetOutputCount(); ++k)
            if (transmitter->m_outputs.GetAt(k)->GetLinkCount() > 0)
                return transmitter;
    }
    return nullptr;
}

// Only the anchor's corner is used, not its size. The icon is lit when the transmitter has at
// least one receiver, and a null transmitter gives the unlit one.
void CInstModule::DrawPanelFrame(Graphics* graphics, const RectF& anchor, float zoom)
{
    CInstWirelessOut* transmitter = FindLinkedModuleTransmitter();
    const bool active = transmitter && !transmitter->GetReceivers().empty();
    DrawWirelessIcon(graphics, anchor.X + 0.3f * zoom, anchor.Y + 0.35f * zoom, 0.6f * zoom, active);
}

// Angles run clockwise from the right, so both arcs bulge to the right of the dot. The two arcs
// and the dot share the centre height py + size, which keeps the icon symmetrical at any size.
void CInstModule::DrawWirelessIcon(Graphics* graphics, float px, float py, float size, bool active)
{
    const ARGB colour = active ? 0xFF96FF96 : 0xFFD2D2D2;
    const Pen pen(colour, 0.2f * size);
    graphics->DrawArc(&pen, px + 0.5f * size, py + 0.25f * size, size, 1.5f * size, 280, 160);
    graphics->DrawArc(&pen, px + 0.6f * size, py + 0.55f * size, 0.5f * size, 0.9f * size, 275, 170);
    const SolidBrush dot(colour);
    graphics->FillEllipse(&dot, px + 0.59f * size, py + 0.865f * size, 0.27f * size, 0.27f * size);
}

void CInstModule::DrawPropertiesBadge(Graphics* graphics, float z)
{
    bool hasProperties = false;
    for (ModulePanelGui* gui : m_panelGuis)
        hasProperties = hasProperties || gui->IsPropertiesPanel();
    if (!hasProperties)
        return;

    int left = 0, top = 0, width = 0, height = 0;
    GetScreenRect(left, top, width, height, z);
    const float right = static_cast<float>(left + width);
    const float bottom = static_cast<float>(top + height);
    const bool shown = IsPropertiesShown();
    // The pinned flag alone is not enough: the panel must also be shown. With automatic closing
    // switched off, a shown panel counts as pinned even without the flag.
    const bool pinned = shown && ((m_flags & kPropertiesPinned) || !GetEditorSettings().m_autoCloseProperties);

    const SolidBrush fill(kBadgeFill);
    // Offsets are measured from the widened screen rectangle, whose right edge lies one unit
    // outside the body. At z 10 the circle runs from 27 to 13 pixels left of that edge, so it ends
    // 3 pixels inside the body.
    graphics->FillEllipse(&fill, right - 2.7f * z, bottom - 1.7f * z, 1.4f * z, 1.4f * z);
    if (pinned) {
        const Pen outline(kBadgeOutline, 0.18f * z);
        graphics->DrawEllipse(&outline, right - 2.7f * z, bottom - 1.7f * z, 1.4f * z, 1.4f * z);
    }

    // The glyph box, centred in the circle.
    const float bx = right - 2.175f * z, by = bottom - 1.35f * z, bw = 0.42f * z, bh = 0.75f * z;
    const Pen pen(kBadgeGlyph, 0.125f * z);
    if (pinned) {
        // A key: the shaft down the left third, the bow across the top and two bits on the shaft.
        const SolidBrush bars(kBadgeKeyBars);
        graphics->FillRectangle(&bars, bx, by, bw, 0.3f * bh);
        graphics->FillRectangle(&bars, bx + 0.3f * bw, by + 0.4f * bh, 0.4f * bw, 0.15f * bh);
        graphics->FillRectangle(&bars, bx + 0.3f * bw, by + 0.8f * bh, 0.35f * bw, 0.2f * bh);
        graphics->DrawLine(&pen, bx + 0.3f * bw, by, bx + 0.3f * bw, by + bh);
    } else if (shown) {
        // An open arrowhead pointing right, for a panel that is shown but not pinned.
        const std::array<PointF, 3> angle{PointF{bx, by}, PointF{bx + bw, by + 0.5f * bh}, PointF{bx, by + bh}};
        graphics->DrawLines(&pen, angle);
    } else {
        // A "D": the upright, the top, the round half and the closing bottom stroke.
        const float bend = bx + bw - 0.5f * bh;
        GraphicsPath d;
        d.AddLine(bx, by + bh, bx, by);
        d.AddLine(bx, by, bend, by);
        // The arc's centre was chosen so that its right side meets the glyph box: at z 10 the box
        // is 4.2 by 7.5, bend is bx + 0.45, and adding the radius of 3.75 gives bx + 4.2.
        d.AddArc(bend - 0.5f * bh, by, bh, bh, -90, 180);
        d.AddLine(bend, by + bh, bx, by + bh);
        graphics->DrawPath(&pen, &d);
    }
}

// The two flags let one drawing pass call this twice, with the shadows before the body and the
// connectors after the panel.
void CInstModule::DrawModuleConnectors(Graphics* graphics, float zoom, bool floatDrawing, bool snappedDrawing)
{
    if (snappedDrawing)
        DrawConnectorShadows(graphics, zoom, m_x, m_y);
    if (floatDrawing)
        DrawConnectors(graphics, zoom);
}

// ---- The body ----

void CInstModule::DrawConnectorArea(Graphics* graphics, float s)
{
    // These edges are exact body edges in pixels, neither truncated nor widened as in
    // GetScreenRect.
    const float L = static_cast<float>(m_x + m_bodyLeft) * s;
    const float T = static_cast<float>(m_y + m_bodyTop) * s;
    const float W = static_cast<float>(GetWidth()) * s;
    const float H = static_cast<float>(GetHeight()) * s;

    DrawModuleConnectors(graphics, s, false, true);

    const SolidBrush body(kBodyColour);
    // Labels appear only when no panel is shown. A panel that is not a properties panel, has no
    // frame margin and is not empty gets no body behind it.
    if (!m_pShownPanel) {
        FillRoundRect(*graphics, &body, L, T, W, H, s);
        DrawConnectorLabels(graphics, L, T, W, H, s);
    } else if (m_pShownPanel->IsPropertiesPanel()) {
        FillRoundRect(*graphics, &body, L, T, W, H, s);
    } else if (m_pShownPanel->HasFrameMargin()) {
        const Region saved = graphics->GetClip();
        const RectF panel{(m_x + m_pShownPanel->GetPanelLeft()) * s, (m_y + m_pShownPanel->GetPanelTop()) * s,
                          m_pShownPanel->GetPanelWidth() * s, m_pShownPanel->GetPanelHeight() * s};
        // The panel's area is cut out so that the half-transparent body does not lie under it. The
        // saved clip must be put back, or the marks and caption drawn later would be cut as well.
        graphics->SetClip(panel, CombineModeExclude);
        FillRoundRect(*graphics, &body, L, T, W, H, s);
        graphics->SetClip(saved);
    } else if (m_pShownPanel->IsEmpty() && GetWidth() >= 3) {
        Pen outline(kBodyColour, 0.125f * s);
        const std::array<float, 2> dashes{4, 1};
        // Dash lengths are multiples of the pen width: at s 8 the pen is 1 pixel wide, giving
        // dashes of 4 pixels and gaps of 1.
        outline.SetDashPattern(dashes);
        DrawRoundRect(*graphics, &outline, L, T, W, H, s);
    }

    const Bitmap* tile = (m_flags & kExcludedFromExport) ? ExcludedTexture() : nullptr;
    if (tile) {
        const TextureBrush texture(*tile);
        const Pen frame(texture, 0.25f * s);
        // The inset is half the pen width, so the stroke's outer side falls on the body's edge. At
        // s 8 the pen is 2 pixels wide and the inset is 1.
        DrawRoundRect(*graphics, &frame, L + 0.125f * s, T + 0.125f * s, W - 0.25f * s, H - 0.25f * s, s);
    }
    if (m_syncId >= 1 && HasSyncedCopies())
        DrawSyncMark(graphics, L, T, H, s);

    DrawCaptionLabel(*graphics, kMarkColour, m_caption, (m_x - 1.0f) * s, (m_y - 1.5f) * s, 1.1f * s, Trunc(W));
}

// Two arcs of one circle, half a turn apart, run clockwise to its bottom and its top. The short
// lines carry the arrowheads on from there, to the right at the top and to the left at the bottom.
void CInstModule::DrawSyncMark(Graphics* graphics, float L, float T, float H, float s)
{
    const float left = L + 0.5f * s, top = T + H - 1.5f * s;
    const Pen arcs(kMarkColour, 0.18f * s);
    graphics->DrawArc(&arcs, left, top, s, s, -20, 110);
    graphics->DrawArc(&arcs, left, top, s, s, 160, 110);
    Pen heads(kMarkColour, 0.32f * s);
    heads.SetEndCap(LineCapArrowAnchor);
    graphics->DrawLine(&heads, left + s - 0.32f * s, top, left + s, top);
    graphics->DrawLine(&heads, left + 0.32f * s, top + s, left, top + s);
}

void CInstModule::DrawConnectorLabels(Graphics* graphics, float L, float T, float Wpx, float, float s)
{
    // A body two units wide or less gets no labels. Beyond that, the tab width computed below
    // stays positive, at more than 0.3 units.
    if (!(2 * s < Wpx))
        return;
    const Font font("Arial", 0.8f * s, FontStyleRegular, UnitPoint);
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentCenter);
    const SolidBrush box(kLabelBoxColour);
    const SolidBrush white(0xFFFFFFFF);

    // Outer input i pairs with inner input i, and stopping at the shorter list leaves an input
    // without a partner unlabelled.
    for (int i = 0; i < m_inputs.GetSize() && i < m_innerInputs.GetSize(); ++i) {
        const CInstAllIn* inner = m_innerInputs.GetAt(i);
        if (!inner || inner->m_label == kLabelHidden)
            continue;
        const std::string& text = inner->m_label.empty() ? inner->GetCaption() : inner->m_label;
        if (text.empty())
            continue;

        // Rows are two units apart and tabs 1.6 high, leaving a gap of 0.4. At s 10 the tab of
        // input 1 starts 32 pixels below the body's top.
        const float X = L + 0.7f * s, Y = T + (2 * i + 1.2f) * s, Wb = Wpx - 1.7f * s, Hb = 1.6f * s;
        const GraphicsPath outline = LabelTabPath(X, Y, Wb, Hb);
        graphics->FillPath(&box, &outline);

        // The text is fitted to less than the tab's width because it starts 0.4 units in, which
        // leaves a margin of 0.25 at the right end.
        const std::string shown = FitText(*graphics, text, font, format, Wb - 0.65f * s, Hb);
        graphics->DrawString(shown, &font, RectF{X + 0.4f * s, Y + 0.06f * s, Wb, Hb}, &format, &white);
    }
}

} // namespace korvane
