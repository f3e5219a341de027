#pragma once
// A rig for the front-panel drawing components: components made by the factory in an engine's root module, value
// sources linked to their inputs, and their draw calls run into a recorder or a picture.
#include "platform/graphics/Graphics.h"
#include "support/TestComponent.h"

#include <string>
#include <vector>

namespace korvane::test {

class DrawingRig {
public:
    SchematicBuilder& Builder() { return m_schematic; }
    int Wave() { return m_schematic.Synth().NewUniqueId(); }
    CInstCustom& Create(int typeId) { return m_schematic.Create(typeId); }
    // A new source with one output of the kind, linked to the input; its value is set in its maps at index 0.
    TestComponent& Feed(CInstCustom& to, int input, int kind);
    // A source of the area (kept by the rig) linked to the input.
    TestComponent& FeedArea(CInstCustom& to, int input, graphics::RectF area);
    // A component with a View input that records the draw calls reaching it through output 0 of the component.
    TestComponent& Listener(CInstCustom& from);
    // The graphics calls of one draw of the component at the origin and scale.
    std::vector<std::string> Record(CInstCustom& component, float originX, float originY, float scale);
    // The calls a hand-written drawing makes, for comparing.
    template <typename Drawing>
    static std::vector<std::string> Expected(Drawing drawing)
    {
        graphics::GraphicsRecorder recorder;
        graphics::Graphics graphics(recorder);
        drawing(graphics);
        return recorder.Lines();
    }
    void Draw(CInstCustom& component, graphics::Graphics& graphics, float originX, float originY, float scale);

private:
    SchematicBuilder m_schematic;
    std::vector<std::unique_ptr<graphics::RectF>> m_areas;
};

} // namespace korvane::test
