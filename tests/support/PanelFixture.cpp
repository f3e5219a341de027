/*
 * Gives the panel fixtures their working parts. PanelSchematic's constructor builds the engine,
 * the module, its Module GUI and the record that probes are made from, in that order, and the
 * other methods place components in that one module. A probe notes each draw, paints its own
 * rectangle and forwards the call, so a chain of probes shows how origin, scale and area reach
 * each stage.
 */
#include "support/PanelFixture.h"

#include "components/data/ValueComponents.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Region.h"
#include "registry/ConnectionKind.h"

#include <gtest/gtest.h>

namespace korvane::test {

void ViewProbe::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                         int connector, void* drawContext, graphics::RectF* area)
{
    // The area is copied because the caller owns it, and a null one is stored as an empty
    // rectangle with hasArea false. The clip is read before the draw goes on, so it is the one
    // this probe was given.
    m_draws.push_back({wave, originX, originY, scale, area != nullptr, area ? *area : graphics::RectF{},
                       graphics->GetClipBounds()});
    if (m_colour) {
        const graphics::SolidBrush brush(m_colour);
        // Grid units become pixels: at scale 10 with origin 5, an X of 2 lands at 10 * 2 - 5 = 15.
        graphics->FillRectangle(&brush, scale * m_rect.X - originX, scale * m_rect.Y - originY, scale * m_rect.Width,
                                scale * m_rect.Height);
    }
    CGuiForwardBase::L2R_Draw(wave, graphics, originX, originY, scale, connector, drawContext, area);
}

PanelSchematic::PanelSchematic()
{
    m_module = &m_schematic.AddModule(5, 6);
    m_gui = &static_cast<CInstModuleGui&>(m_schematic.Create(16, 1, 1, m_module));
    m_probeRecord = m_schematic.Record(501, {{kKindView}}, {{kKindView}});
}

CInstFloat& PanelSchematic::AddPropertiesFloat(float value, int row)
{
    SizePanel(14, 10, 10.0f);
    auto& gain = static_cast<CInstFloat&>(Create(11, 2, row));
    gain.SetValue(value);
    gain.SetCaption("Gain");
    EXPECT_TRUE(gain.ToggleAttachedModule());
    m_module->ShowPropertiesRecord();
    EXPECT_TRUE(m_module->HasPropertiesGui());
    return gain;
}

ViewProbe& PanelSchematic::AddProbe(int x, int y)
{
    auto probe = std::make_unique<ViewProbe>(&Synth(), m_module, m_probeRecord, x, y);
    // The reference is taken before the move; the container then owns the probe, which stays at
    // the same address.
    ViewProbe& placed = *probe;
    m_module->GetContainer()->AddComponent(std::move(probe));
    return placed;
}

CInstCustom& PanelSchematic::Create(int typeId, int x, int y)
{
    return m_schematic.Create(typeId, x, y, m_module);
}

void PanelSchematic::SizePanel(int width, int height, float zoom)
{
    m_gui->SetModuleSize(width, height);
    m_gui->UpdateLayout();
    m_schematic.Root().SetZoom(zoom);
}

CInstCustom& PanelSchematic::AddMouseArea(graphics::RectF rect)
{
    CInstCustom& area = Create(65);
    ViewProbe& source = AddProbe();
    source.m_rect = rect;
    Link(source, 0, area, 1);
    Link(*m_gui, 0, area, 0);
    return area;
}

} // namespace korvane::test
