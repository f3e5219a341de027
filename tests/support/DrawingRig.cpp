/*
 * Puts test components on either side of a drawing component and runs its draw call directly,
 * without a window. Sources and listeners join the component in the rig's one schematic, and
 * Record wraps Draw in a recorder whose lines can be set against those of Expected.
 */
#include "support/DrawingRig.h"

#include "registry/ConnectionKind.h"

namespace korvane::test {

TestComponent& DrawingRig::Feed(CInstCustom& to, int input, int kind)
{
    TestComponent& source = m_schematic.Add({}, {kind});
    m_schematic.Link(source, 0, to, input);
    return source;
}

TestComponent& DrawingRig::FeedArea(CInstCustom& to, int input, graphics::RectF area)
{
    // The source holds only a pointer to the rectangle. Each one sits in its own heap block, so
    // its address stays the same when the vector grows.
    m_areas.push_back(std::make_unique<graphics::RectF>(area));
    TestComponent& source = Feed(to, input, kKindArea);
    source.m_areas[0] = m_areas.back().get();
    return source;
}

TestComponent& DrawingRig::Listener(CInstCustom& from)
{
    TestComponent& listener = m_schematic.Add({kKindView}, {});
    m_schematic.Link(from, 0, listener, 0);
    return listener;
}

std::vector<std::string> DrawingRig::Record(CInstCustom& component, float originX, float originY, float scale)
{
    graphics::GraphicsRecorder recorder;
    graphics::Graphics graphics(recorder);
    Draw(component, graphics, originX, originY, scale);
    return recorder.Lines();
}

void DrawingRig::Draw(CInstCustom& component, graphics::Graphics& graphics, float originX, float originY,
                      float scale)
{
    component.L2R_Draw(Wave(), &graphics, originX, originY, scale, 0, nullptr, nullptr);
}

} // namespace korvane::test
