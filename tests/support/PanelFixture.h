#pragma once
// Front-panel fixtures: a module holding a Module GUI made by the factory, and a View probe, a forwarding
// component that records every draw that reaches it and fills a rectangle of its own (grid units) before passing
// the draw on.
#include "components/gui/CGuiForwardBase.h"
#include "components/gui/CInstModuleGui.h"
#include "platform/graphics/GraphicsTypes.h"
#include "support/TestComponent.h"

#include <vector>

namespace korvane {
class CInstFloat;
}

namespace korvane::test {

// One draw that reached a probe.
struct ProbeDraw {
    int wave;
    float originX;
    float originY;
    float scale;
    bool hasArea;
    graphics::RectF area;
    graphics::RectF clip;
};

class ViewProbe : public CGuiForwardBase {
public:
    ViewProbe(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
        : CGuiForwardBase(synth, parent, type, x, y)
    {
    }
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    // The probe also serves m_rect as an Area, for the components that pull one.
    graphics::RectF* R2L_GetArea(int, int) override { return &m_rect; }

    // Filled in pixels at scale * grid - origin; nothing when the colour is 0.
    graphics::RectF m_rect{0, 0, 0, 0};
    graphics::ARGB m_colour = 0;
    std::vector<ProbeDraw> m_draws;
};

// An engine whose root module holds module "panel" at (5, 6) with a Module GUI at (1, 1) inside it.
class PanelSchematic {
public:
    PanelSchematic();

    SchematicBuilder& Builder() { return m_schematic; }
    CSynth& Synth() { return m_schematic.Synth(); }
    CInstModule& Module() { return *m_module; }
    CInstModuleGui& Gui() { return *m_gui; }
    // A probe in the panel module (View input 0, View output 0).
    ViewProbe& AddProbe(int x = 0, int y = 0);
    // A component of a registered type in the panel module.
    CInstCustom& Create(int typeId, int x = 0, int y = 0);
    // The module's size and the root view's zoom; stuck edges make the panel (1, 1, width - 4, height - 2).
    void SizePanel(int width, int height, float zoom);
    // The panel sized 14 x 10 at zoom 10 and a Float "Gain" at (2, row) holding the value, whose attached edit
    // control shows on the module's properties panel (which stays closed).
    CInstFloat& AddPropertiesFloat(float value, int row = 12);
    // A Mouse Area (type 65) over the rectangle (panel grid units), fed by the Module GUI.
    CInstCustom& AddMouseArea(graphics::RectF rect);
    // A component of the type whose input 0 takes output 0 of the one above.
    template <typename Component>
    Component& Below(CInstCustom& above, int typeId)
    {
        auto& component = static_cast<Component&>(Create(typeId));
        Link(above, 0, component, 0);
        return component;
    }
    CLink* Link(CInstCustom& from, int output, CInstCustom& to, int input)
    {
        return m_schematic.Link(from, output, to, input);
    }

private:
    SchematicBuilder m_schematic;
    CInstModule* m_module;
    CInstModuleGui* m_gui;
    ComponentTypeRecord* m_probeRecord;
};

} // namespace korvane::test
