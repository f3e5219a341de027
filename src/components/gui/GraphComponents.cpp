/*
 * Draws value series and point arrays as lines, dots or curves, and combines two graphs into a
 * point array. The graph components share one path: values come from a float buffer or float
 * array, GraphLinePoints maps them into the pixel area, and the result is stroked by
 * DrawGraphLines or dotted one by one. PALines instead takes points already in grid units and
 * transforms its path to pixels. Only Graph To Point Array keeps a result between calls; the
 * others rebuild their points on every draw.
 */
#include "components/gui/GraphComponents.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/CFloatBuffer.h"

#include <algorithm>
#include <cmath>

namespace korvane {

using graphics::RectF;

namespace {

const char kGraphLinesDescription[] = "Draws a graph using straight lines in a View.";
const ComponentNames kGraphLines{"GraphLines", kGraphLinesDescription};
const ComponentNames kGraphLinesCL{"GraphLinesCL", kGraphLinesDescription};
const ComponentNames kGraphDots{"Graph Dots",
                                "Draws a graph using a dot for each point. Dot size and colour can both be specified"};
const ComponentNames kPALines{"PALines", "Draws a line through an array of points"};
const ComponentNames kGraphToPointArray{"Graph To Point Array", "Combines two graphs into an array of points."};

// The values of an input that takes a float array or else a graph; an empty array falls back to the graph.
std::vector<float> PullValues(InputConnector& input, int wave)
{
    // The values are copied into the returned vector, so the caller does not depend on the source
    // while it makes further pulls.
    if (const FloatArrayValue* array = input.R2L_GetFloatArray(wave); array && !array->empty())
        return *array;
    if (const CFloatBuffer* graph = input.R2L_GetGraph(wave); graph && graph->GetData())
        return std::vector<float>(graph->GetData(), graph->GetData() + graph->GetCount());
    return {};
}

} // namespace

std::vector<graphics::PointF> GraphLinePoints(const float* values, int n, const RectF& pixels, bool centred, bool logarithmic)
{
    std::vector<graphics::PointF> points;
    // The logarithmic scale skips index 0, whose logarithm would be minus infinity.
    for (int i = logarithmic ? 1 : 0; i < n; ++i) {
        const float fraction = static_cast<float>(i) / static_cast<float>(n);
        // Each octave takes a tenth of the width, so ten octaves fill it. With 1024 values, index
        // 512 gives -1 * 0.1 + 1 = 0.9 and index 1 gives 0; fractions below 1/1024 give a negative
        // t, left of the area.
        const float t = logarithmic ? std::log2(fraction) * 0.1f + 1.0f : fraction;
        const float y = centred ? pixels.Y + pixels.Height * 0.5f - values[i] * pixels.Height * 0.5f
                                : pixels.Y + pixels.Height - values[i] * pixels.Height;
        points.push_back({pixels.X + pixels.Width * t, y});
    }
    return points;
}

void DrawGraphLines(graphics::Graphics& graphics, graphics::Pen& pen, const std::vector<graphics::PointF>& points)
{
    if (points.size() < 2)
        return;
    // This changes the caller's pen. The join takes effect because all the points form one
    // connected figure in the path, which separate line calls would not.
    pen.SetLineJoin(graphics::LineJoinRound);
    graphics::GraphicsPath path;
    path.AddLines(points);
    graphics.DrawPath(&pen, &path);
}

CInstGraphLines::CInstGraphLines(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiDrawBase(synth, parent, type, x, y, kGraphLines)
{
}

void CInstGraphLines::DrawShape(const DrawCall& call)
{
    const CFloatBuffer* graph = m_inputs[1]->R2L_GetGraph(call.wave);
    RectF pixels;
    // The checks run left to right, so the area is pulled only once the graph is known to hold
    // data.
    if (!graph || !graph->GetData() || !PullPixelArea(2, call, pixels))
        return;
    if (graphics::Pen* pen = m_inputs[3]->R2L_GetPen(call.wave, call.scale))
        DrawGraphLines(*call.graphics, *pen, GraphLinePoints(graph->GetData(), graph->GetCount(), pixels, true, false));
}

CInstGraphLinesCL::CInstGraphLinesCL(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiDrawBase(synth, parent, type, x, y, kGraphLinesCL)
{
}

void CInstGraphLinesCL::DrawShape(const DrawCall& call)
{
    const FloatArrayValue* array = m_inputs[1]->R2L_GetFloatArray(call.wave);
    const CFloatBuffer* graph = nullptr;
    // An empty array counts as absent, and the graph is asked for only in that case.
    if (!array || array->empty()) {
        // From here on a null array means that the graph is the source; the choices of values and
        // count below rely on it.
        array = nullptr;
        graph = m_inputs[1]->R2L_GetGraph(call.wave);
        if (!graph || !graph->GetData())
            return;
    }
    RectF pixels;
    if (!PullPixelArea(2, call, pixels))
        return;
    graphics::Pen* pen = m_inputs[3]->R2L_GetPen(call.wave, call.scale);
    if (!pen)
        return;
    const bool centred = m_inputs[4]->R2L_GetBoolean(call.wave);
    const bool logarithmic = m_inputs[5]->R2L_GetBoolean(call.wave);
    const float* values = array ? array->data() : graph->GetData();
    const int count = array ? static_cast<int>(array->size()) : graph->GetCount();
    DrawGraphLines(*call.graphics, *pen, GraphLinePoints(values, count, pixels, centred, logarithmic));
}

CInstGraphDots::CInstGraphDots(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiDrawBase(synth, parent, type, x, y, kGraphDots)
{
}

// Draws its own dots first and then hands the call on through output 0, so whatever is linked
// there paints over them. The call is passed on even without a graphics object or when DrawShape
// returns early, and with a null draw context.
void CInstGraphDots::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int,
                              void* drawContext, RectF* area)
{
    if (graphics)
        DrawShape({wave, graphics, originX, originY, scale, drawContext, area});
    m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, nullptr, area);
}

void CInstGraphDots::DrawShape(const DrawCall& call)
{
    const std::vector<float> values = PullValues(*m_inputs[1], call.wave);
    // The dot loop below starts at index 1, so a single value would have nothing to show; 5 values
    // give 4 dots.
    if (values.size() < 2)
        return;
    RectF pixels;
    graphics::ARGB colour;
    if (!PullPixelArea(2, call, pixels) || !PullColour(3, call.wave, colour))
        return;
    const float radius = m_inputs[4]->R2L_GetFloat(call.wave) * call.scale;
    const graphics::SolidBrush brush(colour);
    const std::vector<graphics::PointF> points = GraphLinePoints(values.data(), static_cast<int>(values.size()), pixels, true,
                                                       false);
    // FillEllipse takes the top left corner and the size: a point at 50, 20 with radius 3 gives a
    // box at 47, 17 of 6 by 6.
    for (std::size_t i = 1; i < points.size(); ++i)
        call.graphics->FillEllipse(&brush, points[i].X - radius, points[i].Y - radius, 2 * radius, 2 * radius);
}

CInstPALines::CInstPALines(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CGuiDrawBase(synth, parent, type, x, y, kPALines)
{
}

void CInstPALines::DrawShape(const DrawCall& call)
{
    // The area only decides whether to draw; its rectangle neither places nor scales the curve.
    if (!m_inputs[1]->R2L_GetArea(call.wave))
        return;
    const graphics::Pen* pen = m_inputs[3]->R2L_GetPen(call.wave, call.scale);
    // Without a pen the points are not pulled at all, and the null array then ends the draw.
    const PointArray* array = pen ? m_inputs[2]->R2L_GetPointArray(call.wave) : nullptr;
    if (!array || array->GetCount() == 0)
        return;
    std::vector<graphics::PointF> points;
    for (int i = 0; i < array->GetCount(); ++i)
        points.push_back({array->GetPoints()[i].x, array->GetPoints()[i].y});
    graphics::GraphicsPath path;
    // This adds a cardinal spline through the points, so the result is curved between them, not
    // straight.
    path.AddCurve(points, 0.5f);
    graphics::Matrix toPixels;
    toPixels.Scale(call.scale, call.scale);
    // Append applies the offset after the scaling: a coordinate of 3 at scale 10 with origin 20
    // becomes 30 - 20 = 10. Prepending would scale the origin as well.
    toPixels.Translate(-call.originX, -call.originY, graphics::MatrixOrderAppend);
    // The path is transformed, not the graphics object, because the pen width was already scaled
    // when the pen was pulled.
    path.Transform(toPixels);
    call.graphics->DrawPath(pen, &path);
}

CInstGraphToPointArray::CInstGraphToPointArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                               int y)
    : CInstNamed(synth, parent, type, x, y, kGraphToPointArray)
{
}

PointArray* CInstGraphToPointArray::R2L_GetPointArray(int wave, int)
{
    const CFloatBuffer* xs = m_inputs[0]->R2L_GetGraph(wave);
    const CFloatBuffer* ys = m_inputs[1]->R2L_GetGraph(wave);
    // With either graph absent, the array of the last successful pull is returned again, or null
    // if there was none.
    if (!xs || !ys)
        return m_points.get();
    // The shorter graph sets the length: 100 and 64 values give 64 points, and the surplus is
    // ignored.
    const int count = std::min(xs->GetCount(), ys->GetCount());
    // The array is replaced only when the count changes. Otherwise it is overwritten in place, so
    // a pointer from an earlier pull then shows the new values, while a changed count invalidates
    // it.
    if (!m_points || m_points->GetCount() != count)
        m_points = std::make_unique<PointArray>(count);
    for (int i = 0; i < count; ++i)
        m_points->GetPoints()[i] = {xs->GetData()[i], ys->GetData()[i]};
    return m_points.get();
}

bool CInstGraphToPointArray::TriggerOnLink(int)
{
    return false;
}

} // namespace korvane
