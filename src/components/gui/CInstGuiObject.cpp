/*
 * Carries drawing, mouse messages, hit tests and cursor queries from a parent view down to
 * whatever is linked to output 0, and sends repaint, capture and window-area requests back up
 * through input 0. Going down, the view's offset is subtracted from coordinates; going up, it is
 * added. The downward queries share one stored wave id, which stops a second arrival of the same
 * wave. Captured mouse messages depend on a link remembered from the last capture request, which
 * is checked against the current links before use.
 */
#include "components/gui/CInstGuiObject.h"

#include "drawing/AreaRules.h"
#include "drawing/MouseMessage.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Region.h"

namespace korvane {

using graphics::RectF;

CInstGuiObject::CInstGuiObject(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

// Compares with the latest id only, so an older wave that comes back after a newer one is taken
// again. With engineOnly set and no engine, a repeated wave also passes.
bool CInstGuiObject::TakeWave(int wave, bool engineOnly)
{
    if (wave == m_lastId && (!engineOnly || GetSynth()))
        return false;
    m_lastId = wave;
    return true;
}

bool CInstGuiObject::InsidePanel(float x, float y) const
{
    return 0 <= x && x <= m_view.m_panelWidth && 0 <= y && y <= m_view.m_panelHeight;
}

RectF CInstGuiObject::GetArea()
{
    const RectF* area = m_inputs[1]->R2L_GetArea(NewUniqueId());
    if (!area)
        return {};
    return {m_view.m_x, m_view.m_y, area->Width, area->Height};
}

void CInstGuiObject::MoveBy(float dx, float dy)
{
    m_view.m_x += dx;
    m_view.m_y += dy;
    // Both coordinates are stored before the first output fires, so a component that pulls the
    // position during its trigger already reads the new x and y.
    m_outputs[0]->L2R_ViewAreaChanged(NewUniqueId());
    m_outputs[1]->L2R_TriggerId(NewUniqueId());
    m_outputs[2]->L2R_TriggerId(NewUniqueId());
}

// ---- Down the chain ----

void CInstGuiObject::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                              int, void* drawContext, RectF* area)
{
    // Visibility is tested first, so a hidden view leaves the stored wave id untouched.
    if (!m_view.m_visible || !TakeWave(wave, true))
        return;
    // The origin is what gets subtracted from a scaled position to reach the target. With originX
    // 0, scale 8 and offset 3 it becomes -24, so the child's x 0 lands at 24.
    const float childOriginX = originX - scale * m_view.m_x;
    const float childOriginY = originY - scale * m_view.m_y;
    const RectF view = GetArea();
    const RectF scaled{view.X * scale, view.Y * scale, view.Width * scale, view.Height * scale};
    RectF childArea{0, 0, scaled.Width, scaled.Height};
    if (area) {
        RectF overlap;
        if (!IntersectArea(overlap, scaled, *area))
            return;
        // The overlap is in the parent's scaled frame and has to move into the child's. At scale 8
        // and offset 3, an overlap starting at 40 starts at 16 for the child.
        childArea = {overlap.X - scale * m_view.m_x, overlap.Y - scale * m_view.m_y, overlap.Width, overlap.Height};
    }
    RectF clip{childArea.X - childOriginX, childArea.Y - childOriginY, childArea.Width, childArea.Height};
    // A clip 80 wide ends up 81 wide at the default zoom; at other zooms it starts one unit
    // earlier and is 83 wide.
    if (scale != GetEditorSettings().m_defaultZoom)
        clip = {clip.X - 1, clip.Y - 1, clip.Width + 2, clip.Height + 2};
    clip.Width += 1;
    clip.Height += 1;

    // Intersecting can only narrow the clip, so the old region must be put back or later drawing
    // on the same graphics would stay cut to this view.
    const graphics::Region saved = graphics->GetClip();
    graphics->SetClip(clip, graphics::CombineModeIntersect);
    m_outputs[0]->L2R_Draw(wave, graphics, childOriginX, childOriginY, scale, drawContext, &childArea);
    graphics->SetClip(saved);
}

void CInstGuiObject::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    if (!m_view.m_visible || !TakeWave(wave, false))
        return;
    DeliverMouse(wave, *message);
}

CLink* CInstGuiObject::LiveCaptureLink() const
{
    if (!m_captureLink)
        return nullptr;
    const OutputConnector& view = *m_outputs[0];
    // The remembered pointer is only compared until it is found among output 0's links, because
    // the link may be gone since the capture was set.
    for (int i = 0; i < view.GetLinkCount(); ++i) {
        if (view.GetLink(i) == m_captureLink)
            return (m_captureLink->m_flags & CLink::kMouseCapture) ? m_captureLink : nullptr;
    }
    return nullptr;
}

void CInstGuiObject::DeliverMouse(int wave, MouseMessage& message)
{
    // The message is changed in place, so the offset is added back at the end for the caller. With
    // offset 5, an x of 12 reaches the contents as 7.
    message.m_x -= m_view.m_x;
    message.m_y -= m_view.m_y;
    switch (message.m_type) {
    case MouseMessage::kMove:
        // Plain moves skip the bounds test, so the contents also hear of a pointer outside the
        // panel.
        m_outputs[0]->L2R_MouseMessage(wave, &message);
        break;
    case MouseMessage::kLeftUpCaptured:
    case MouseMessage::kMoveCaptured:
        // Captured messages follow the one capturing link wherever the pointer is, and are dropped
        // when that link is no longer live.
        if (CLink* link = LiveCaptureLink())
            link->L2R_MouseMessage(wave, &message);
        break;
    default:
        if (InsidePanel(message.m_x, message.m_y))
            m_outputs[0]->L2R_MouseMessage(wave, &message);
        break;
    }
    message.m_x += m_view.m_x;
    message.m_y += m_view.m_y;
}

bool CInstGuiObject::L2R_HitTest(bool operate, int wave, float x, float y, int)
{
    if (!m_view.m_visible || !TakeWave(wave, false))
        return false;
    x -= m_view.m_x;
    y -= m_view.m_y;
    return InsidePanel(x, y) && m_outputs[0]->L2R_HitTest(operate, wave, x, y);
}

int CInstGuiObject::L2R_GetMouseCursor(int wave, int, float x, float y)
{
    if (!m_view.m_visible || !TakeWave(wave, false))
        return -1;
    x -= m_view.m_x;
    y -= m_view.m_y;
    return InsidePanel(x, y) ? m_outputs[0]->L2R_GetMouseCursor(wave, x, y) : -1;
}

void CInstGuiObject::L2R_GetGuiInsts(int wave, ComponentList* list, int)
{
    // The view lists itself and does not pass the query on to its contents.
    if (TakeWave(wave, false) && m_view.m_visible)
        list->push_back(this);
}

void CInstGuiObject::L2R_GetWirelessOuts(int wave, ComponentList* list, int)
{
    if (TakeWave(wave, false))
        m_outputs[0]->L2R_GetWirelessOuts(wave, list);
}

void CInstGuiObject::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    // Only the corner is copied, since GetArea pulls the size each time. When no Area answers, the
    // old offset stays.
    if (const RectF* area = m_inputs[1]->R2L_GetArea(wave)) {
        m_view.m_x = area->X;
        m_view.m_y = area->Y;
    }
}

// ---- Up the chain ----

void CInstGuiObject::R2L_Invalidate(int wave, int)
{
    m_inputs[0]->R2L_Invalidate(wave);
}

void CInstGuiObject::InvalidateUp(int wave, const graphics::Region& region)
{
    // A copy is moved so that the caller's region keeps its own frame.
    graphics::Region moved(region);
    moved.Translate(m_view.m_x, m_view.m_y);
    m_inputs[0]->R2L_InvalidateArea(wave, &moved);
}

void CInstGuiObject::R2L_InvalidateArea(int wave, graphics::Region* region, int)
{
    if (region)
        InvalidateUp(wave, *region);
}

void CInstGuiObject::R2L_SetCapture(int wave, CLink* link, int)
{
    m_captureLink = link;
    m_inputs[0]->R2L_SetCapture(wave);
}

void CInstGuiObject::R2L_ReleaseCapture(int wave, int)
{
    m_captureLink = nullptr;
    m_inputs[0]->R2L_ReleaseCapture(wave);
}

bool CInstGuiObject::WndAreaUp(int wave, float& x, float& y, float& width, float& height)
{
    float px = x + m_view.m_x, py = y + m_view.m_y, pw = width, ph = height;
    if (!m_inputs[0]->R2L_GetWndArea(wave, px, py, pw, ph))
        return false;
    x = px;
    y = py;
    width = pw;
    height = ph;
    return true;
}

bool CInstGuiObject::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int)
{
    return WndAreaUp(wave, x, y, width, height);
}

RectF* CInstGuiObject::R2L_GetViewArea(int, int)
{
    // The answer is in the view's own frame, hence the zero corner. It points to a member, which
    // the next call overwrites.
    m_viewArea = {0, 0, m_view.m_panelWidth, m_view.m_panelHeight};
    return &m_viewArea;
}

float CInstGuiObject::R2L_GetFloat(int, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 1:
        return m_view.m_x;
    case 2:
        return m_view.m_y;
    default:
        return 0.0f;
    }
}

bool CInstGuiObject::HitTestPanel(float x, float y)
{
    // Here the panel's own position counts, unlike in InsidePanel, where the point is already
    // relative to the panel's corner.
    return m_view.m_panelX <= x && x <= m_view.m_panelX + m_view.m_panelWidth && m_view.m_panelY <= y &&
           y <= m_view.m_panelY + m_view.m_panelHeight;
}

void CInstGuiObject::LoadData(CArchive& ar, int version)
{
    m_view.LoadData(ar, version, false);
}

void CInstGuiObject::SaveData(CArchive& ar)
{
    m_view.SaveData(ar);
}

} // namespace korvane
