// The schematic window in front-panel mode: creation for a top module, painting, and the end of a control gesture.
#include "editor/CSchematicWnd.h"

#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"

namespace korvane {

using graphics::Graphics;

// Sizes, creates and paints a window that shows the panel of one module, using the root module's
// zoom throughout. CreateFrontPanel makes the window, hands the synth to m_modifier and only then
// sets the view origin. EndControl later finds the synth through m_modifier, so it asks for no
// redraw while none is set.
SIZE CSchematicWnd::FrontPanelSize(CSynth& synth, CInstModule& top)
{
    const float zoom = synth.GetRootModule()->GetZoom();
    // The casts drop the fraction: a panel 10.3 units wide at zoom 8 becomes 82 pixels.
    return {static_cast<int>(top.GetPanelWidth() * zoom), static_cast<int>(top.GetPanelHeight() * zoom)};
}

bool CSchematicWnd::CreateFrontPanel(CSynth& synth, CInstModule& top, std::uintptr_t nativeParent)
{
    const SIZE size = FrontPanelSize(synth, top);
    const RECT rect{0, 0, size.cx, size.cy};
    const bool created = nativeParent ? CreateInNativeParent(nativeParent, rect, WS_CHILD | WS_VISIBLE, 0, CS_DBLCLKS)
                                      : Create(nullptr, rect, WS_VISIBLE, 0, top.GetCaption(), CS_DBLCLKS);
    // On failure neither the synth nor the view has been touched.
    if (!created)
        return false;
    m_modifier.SetSynth(&synth);
    JoinEngine(synth);
    m_editingEnabled = 0;
    SizeBuffers(size.cx, size.cy);
    PlaceFrontPanel(synth, top);
    return true;
}

void CSchematicWnd::PlaceFrontPanel(CSynth& synth, CInstModule& top)
{
    CInstModule& root = *synth.GetRootModule();
    const float zoom = root.GetZoom();
    // The panel's corner becomes the view origin in pixels: a sum of 12 at zoom 8 gives 96.
    root.SetViewOrigin((top.GetPanelLeft() + static_cast<float>(top.m_x)) * zoom,
                       (top.GetPanelTop() + static_cast<float>(top.m_y)) * zoom);
}

// ---- Painting ----

void CSchematicWnd::RenderFrontPanel(CSynth& synth, Graphics& graphics, const graphics::RectF* area)
{
    synth.GetRootModule()->PaintSchematicAt(&graphics, {}, {}, true, area, false, GetEditorSettings().m_linksOnTop,
                                            false);
}

// ---- Mouse ----

void CSchematicWnd::EndControl()
{
    m_controlDrag = 0;
    if (CSynth* synth = m_modifier.GetSynth())
        synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
}

} // namespace korvane
