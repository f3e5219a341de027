#pragma once
// A View component for the transform and utility tests: it records what reaches it from above (mouse positions,
// hit-test points, draws with the world transform, smoothing and clip they met) and from below (repaint regions,
// window-area requests), and passes everything on as the forwarding base does.
#include "components/gui/CGuiForwardBase.h"
#include "drawing/MouseMessage.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Region.h"
#include "model/SchematicContainer.h"
#include "registry/ConnectionKind.h"
#include "support/PanelFixture.h"

#include <array>
#include <string>
#include <vector>

namespace korvane::test {

struct RecordedDraw {
    int wave;
    graphics::Matrix transform;
    bool hasArea;
    graphics::RectF area;
    int smoothing;
    int textHint;
    void* drawContext;
};

class ViewRecorder : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override
    {
        Note("draw");
        m_draws.push_back({wave, graphics->GetTransform(), area != nullptr, area ? *area : graphics::RectF{},
                           graphics->GetSmoothingMode(), graphics->GetTextRenderingHint(), drawContext});
        CGuiForwardBase::L2R_Draw(wave, graphics, originX, originY, scale, connector, drawContext, area);
    }
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override
    {
        Note("mouse");
        m_mouse.push_back({message->m_x, message->m_y, message->m_untransformedX, message->m_untransformedY});
        CGuiForwardBase::L2R_MouseMessage(wave, message, connector);
        if (m_stopHere)
            message->m_stop = message->m_handled = 1;
    }
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override
    {
        Note("hit");
        m_hits.push_back({x, y});
        return m_hitAnswer || CGuiForwardBase::L2R_HitTest(operate, wave, x, y, connector);
    }
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override
    {
        m_regions.push_back(region ? region->GetBounds() : graphics::RectF{});
        CGuiForwardBase::R2L_InvalidateArea(wave, region, connector);
    }
    void R2L_Invalidate(int wave, int connector) override
    {
        ++m_invalidates;
        CGuiForwardBase::R2L_Invalidate(wave, connector);
    }
    bool R2L_GetWndArea(int, float& x, float& y, float&, float&, int) override
    {
        m_wndPoints.push_back({x, y});
        if (!m_wndAnswer)
            return false;
        x += 100.0f;
        y += 200.0f;
        return true;
    }

    // Appends "name operation" to the journal, when one is given.
    void Note(const char* operation)
    {
        if (m_journal)
            m_journal->push_back(m_name + " " + operation);
    }

    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
    bool m_stopHere = false;
    bool m_hitAnswer = false;
    bool m_wndAnswer = true;
    int m_invalidates = 0;
    std::vector<RecordedDraw> m_draws;
    std::vector<std::array<float, 4>> m_mouse;
    std::vector<std::array<float, 2>> m_hits;
    std::vector<graphics::RectF> m_regions;
    std::vector<std::array<float, 2>> m_wndPoints;
};

// A recorder of the test type 505 in the panel module, or in the module given.
inline ViewRecorder& AddRecorder(PanelSchematic& panel, CInstModule* module = nullptr)
{
    if (!module)
        module = &panel.Module();
    ComponentTypeRecord* record = panel.Builder().Record(505, {{kKindView}}, {{kKindView}});
    auto recorder = std::make_unique<ViewRecorder>(&panel.Synth(), module, record, 0, 0);
    ViewRecorder& placed = *recorder;
    module->GetContainer()->AddComponent(std::move(recorder));
    return placed;
}

} // namespace korvane::test
