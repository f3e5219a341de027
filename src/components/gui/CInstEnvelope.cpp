/*
 * A trigger stores a private copy of the pulled graph, and Draw builds its trace from that copy
 * without pulling the input again. Until a graph has arrived, only the ordinary block is drawn.
 */
#include "components/gui/CInstEnvelope.h"

#include "drawing/TraceLines.h"
#include "model/connectors/InputConnector.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane {

namespace {

constexpr graphics::ARGB kTraceColour = 0x80FFFF00;

// A pixel coordinate truncated to a whole pixel; not a number when it is not finite or beyond any screen.
float WholePixel(float value)
{
    // The limit lies below the largest int, about 2.147e9, so the cast that follows cannot
    // overflow.
    if (!std::isfinite(value) || std::fabs(value) > 1e9f)
        return std::nanf("");
    return static_cast<float>(static_cast<int>(value));
}

} // namespace

CInstEnvelope::CInstEnvelope(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

void CInstEnvelope::L2R_TriggerId(int wave, int)
{
    if (GetInputCount() < 1)
        return;
    CFloatBuffer* graph = m_inputs[0]->R2L_GetGraph(wave);
    if (!graph)
        return;
    auto copy = std::make_unique<CFloatBuffer>(graph->GetCount());
    if (graph->GetData())
        std::copy_n(graph->GetData(), graph->GetCount(), copy->GetData());
    // The old copy is replaced only here, so a trigger that yields no graph keeps the last trace.
    m_graph = std::move(copy);
}

void CInstEnvelope::Draw(graphics::Graphics* graphics, float z, CInstCustom* drawAt, const graphics::RectF* clip)
{
    CInstCustom::Draw(graphics, z, drawAt, clip);
    if (!m_graph)
        return;
    // 1024 values give 256 points. Fewer than 4 values give q = 0, and the loop with its division
    // by q does not run.
    const int q = m_graph->GetCount() / 4;
    const graphics::Pen pen(kTraceColour, 2.0f);
    std::vector<graphics::PointF> points;
    for (int i = 0; i < q; ++i) {
        const float v = m_graph->GetData()[i];
        points.push_back({WholePixel(z * (static_cast<float>(i) / static_cast<float>(q) * 80.0f + m_x + 1.0f)),
                          WholePixel(z * (m_y + 1.0f) + 3.0f * z - 3.0f * z * v)});
    }
    DrawTraceLines(*graphics, pen, points);
}

} // namespace korvane
