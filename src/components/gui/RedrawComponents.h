#pragma once
// Redraw and Redraw Area ask for a repaint of their view, or of an area of it, when triggered. In a plug-in whose
// host is changing parameters, requests that find a repaint already queued are coalesced through a process-wide
// redraw counter of each kind.
#include "components/gui/CGuiForwardBase.h"
#include "platform/graphics/GraphicsTypes.h"

#include <memory>

namespace korvane {

namespace graphics {
class Region;
}

class CInstRedraw : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    // Input 1: the whole view, up input 0 with the trigger's id.
    void L2R_TriggerId(int wave, int connector) override;
    std::string GetDisplayName() override { return "Redraw"; }
    std::string GetDescription() override { return "Causes a complete redraw of a View"; }

    std::int32_t m_lastCount = 0;
};

class CInstRedrawArea : public CGuiForwardBase {
public:
    CInstRedrawArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstRedrawArea() override;

    // Input 2: the area of input 1, up input 0 with the trigger's id; while the host changes parameters and the
    // counter has not moved, the same area again is dropped.
    void L2R_TriggerId(int wave, int connector) override;
    std::string GetDisplayName() override { return "Redraw Area"; }
    std::string GetDescription() override { return "Causes a redraw of only a specific Area of a View"; }

    graphics::RectF m_lastArea;
    std::unique_ptr<graphics::Region> m_region;
    std::int32_t m_lastCount = -1;
};

} // namespace korvane
