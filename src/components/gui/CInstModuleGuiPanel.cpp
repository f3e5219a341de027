// The Module GUI's panel: drawing (cached or straight), the mouse entry, the repaint road to the engine's window
// and the mapping of panel points to window pixels.
#include "components/gui/CInstModuleGui.h"

#include "drawing/DrawContext.h"
#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Region.h"
#include "runtime/PluginMode.h"

namespace korvane {

using graphics::Graphics;
using graphics::RectF;

// ---- Drawing ----

void CInstModuleGui::DrawPanel(Graphics* graphics, float x, float y, float zoom, const RectF* clip, bool cached)
{
    // This context lives on the stack, so nothing that receives it through drawContext may keep
    // the pointer after the call.
    DrawContext context;
    DrawPanel(x, y, graphics, zoom, &context, clip, cached);
}

void CInstModuleGui::DrawPanel(float x, float y, Graphics* graphics, float scale, void* drawContext,
                               const RectF* area, bool cached)
{
    CSynth* synth = GetSynth();
    if (!cached) {
        // Confines the drawing to the panel and gives the caller its own clip back afterwards. The
        // clip is in pixels: a panel at x 3, 50 wide, at scale 2 spans 6 to 106.
        const graphics::Region saved = graphics->GetClip();
        graphics->SetClip(RectF{x * scale, y * scale, scale * m_view.m_panelWidth, scale * m_view.m_panelHeight});
        RectF copy = area ? *area : RectF{};
        // The origin is negative because a drawing component subtracts it: at x 3 and scale 2 it
        // is -6, so a point at 10 in the panel lands on 20 + 6 = 26. The area goes on as a copy,
        // since the receiver may write to it and the caller's rectangle is const.
        m_outputs[0]->L2R_Draw(NewUniqueId(), graphics, -x * scale, -y * scale, scale, drawContext,
                               area ? &copy : nullptr);
        graphics->SetClip(saved);
        return;
    }

    RenderToBitmap(scale, drawContext, area);
    // RenderToBitmap may have left no usable bitmap; then the panel is skipped.
    if (m_cache && m_cache->IsValid())
        graphics->DrawImage(m_cache.get(), x * scale, y * scale);
    graphics->SetSmoothingMode(graphics::SmoothingModeHighQuality);

    if (!synth)
        return;
    const bool release =
        PluginMode || (GetEditorSettings().m_memoryOverSpeed && !synth->m_panelCache);
    // The bitmap goes only after it has been drawn, and only for a module that does not lie
    // directly in the module on view.
    if (release && m_pParent && m_pParent->GetParent() != synth->m_pCurrentModule)
        m_cache.reset();
}

void CInstModuleGui::RenderToBitmap(float scale, void* drawContext, const RectF* area)
{
    CSynth* synth = GetSynth();
    if (synth && synth->m_panelCache)
        return;
    // The casts cut fractions, and the extra pixel makes up for it: 101 units at scale 1.5 give
    // 151.5, hence 152 pixels.
    m_cache = std::make_unique<graphics::Bitmap>(static_cast<int>(scale * m_view.m_panelWidth) + 1,
                                                 static_cast<int>(scale * m_view.m_panelHeight) + 1,
                                                 graphics::PixelFormat::Format32bppPARGB);
    // A picture that cannot be made keeps its status and shows nothing.
    if (!m_cache->IsValid())
        return;
    Graphics target(*m_cache);
    target.SetSmoothingMode(graphics::SmoothingModeHighQuality);
    target.SetTextRenderingHint(graphics::TextRenderingHintAntiAlias);
    RectF copy = area ? *area : RectF{};
    // The origin is 0 because the bitmap's corner is the panel's corner; DrawPanel adds the
    // position when it places the picture.
    m_outputs[0]->L2R_Draw(synth ? NewUniqueId() : 1, &target, 0, 0, scale, drawContext, area ? &copy : nullptr);
}

// ---- Mouse ----

void CInstModuleGui::OnMouse(MouseMessage& message)
{
    if (message.m_type == MouseMessage::kMove && !MouseMovesEnabled())
        return;
    // The shift is worked out once, before the message is sent, so the same amount is added back
    // even if a receiver moves the module or the panel. With the module at 10 and the panel at 3,
    // a point at 20 becomes 7 and returns to 20.
    const float dx = (m_pParent ? static_cast<float>(m_pParent->m_x) : 0.0f) + m_view.m_panelX;
    const float dy = (m_pParent ? static_cast<float>(m_pParent->m_y) : 0.0f) + m_view.m_panelY;
    message.m_x -= dx;
    message.m_y -= dy;
    message.m_untransformedX -= dx;
    message.m_untransformedY -= dy;
    message.m_pSource = this;
    m_outputs[0]->L2R_MouseMessage(NewUniqueId(), &message);
    message.m_x += dx;
    message.m_y += dy;
    message.m_untransformedX += dx;
    message.m_untransformedY += dy;
}

void CInstModuleGui::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    // A hidden panel returns before taking the wave, while a move that is dropped below has
    // already used it up.
    if (!m_view.m_visible || !TakeWave(wave, false))
        return;
    if (message->m_type == MouseMessage::kMove && !MouseMovesEnabled())
        return;
    DeliverMouse(wave, *message);
}

// ---- Repaints ----

void CInstModuleGui::R2L_Invalidate(int wave, int connector)
{
    // Starts at 0, 0 because regions here are in panel units; R2L_InvalidateArea adds the panel's
    // position itself.
    graphics::Region whole(RectF{0, 0, m_view.m_panelWidth, m_view.m_panelHeight});
    R2L_InvalidateArea(wave, &whole, connector);
}

void CInstModuleGui::R2L_InvalidateArea(int wave, graphics::Region* region, int)
{
    CSynth* synth = GetSynth();
    if (!region || !synth)
        return;
    // Goes up first, whether or not the window can be repainted from here: the tests below stop
    // only the direct repaint.
    InvalidateUp(wave, *region);
    CInstModule* module = m_pParent;
    if (!synth->m_pEditorWnd || !module || !module->GetParent() || module->GetParent() != synth->m_pCurrentModule ||
        synth->m_redrawHold > 0)
        return;
    // Moves a copy, so that the caller's region stays in panel units.
    graphics::Region inModule(*region);
    inModule.Translate(m_view.m_panelX, m_view.m_panelY);
    synth->InvalidateRegion(module, &inModule);
}

// ---- Window mapping ----

bool CInstModuleGui::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int)
{
    CSynth* synth = GetSynth();
    CInstModule* module = m_pParent;
    const bool shown = synth && module &&
                       (module == synth->m_pMouseModule ||
                        (module->GetParent() && module->GetParent() == synth->m_pCurrentModule));
    if (!shown)
        return WndAreaUp(wave, x, y, width, height);
    // The module under the mouse may have no parent; it is then mapped at zoom 1 with no origin.
    float z = 1.0f, originX = 0.0f, originY = 0.0f;
    if (CInstModule* view = module->GetParent()) {
        z = view->GetZoom();
        view->GetViewOrigin(originX, originY);
    }
    // Rewrites the caller's panel rectangle in place as window pixels. With zoom 2, module at 10,
    // panel at 3 and origin 6, an x of 5 becomes 26 - 6 + 10 = 30, and a width of 20 becomes 40.
    x = z * (static_cast<float>(module->m_x) + m_view.m_panelX) - originX + z * x;
    y = z * (static_cast<float>(module->m_y) + m_view.m_panelY) - originY + z * y;
    width *= z;
    height *= z;
    return true;
}

} // namespace korvane
