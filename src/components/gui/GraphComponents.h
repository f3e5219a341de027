#pragma once
// The graph drawings and the point-array builder. GraphLines and GraphLinesCL join the values of a graph with
// straight lines across the area (index i at i / n of its width, so the last value stops short of the right
// edge); Graph Dots puts a dot on every value but the first; PALines draws a cardinal spline through a point array
// in grid units. Graph To Point Array pairs two graphs into points. Each drawing passes the draw call on.
#include "components/gui/CGuiDrawBase.h"
#include "model/values/PointArray.h"
#include "platform/graphics/Graphics.h"

#include <memory>
#include <vector>

namespace korvane {

// The pixel points of a graph of n values in the pixel rectangle. Centred: value -1 at the bottom, 0 in the middle,
// +1 at the top; else 0 at the bottom and 1 at the top. On the log axis x = log2(i / n) * 0.1 + 1 of the width
// (ten octaves below the right edge); index 0 lies at minus infinity there and is left out, so every point is
// finite. The result holds the points in index order.
std::vector<graphics::PointF> GraphLinePoints(const float* values, int n, const graphics::RectF& pixels,
                                              bool centred, bool logarithmic);

// The points as one path of straight segments, drawn with the pen given a round line join; fewer than two points
// draw nothing.
void DrawGraphLines(graphics::Graphics& graphics, graphics::Pen& pen, const std::vector<graphics::PointF>& points);

// Graph (input 1), area (input 2), pen (input 3); centred values.
class CInstGraphLines : public CGuiDrawBase {
public:
    CInstGraphLines(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

// A float array (or else a graph) on input 1, area (input 2), pen (input 3), Center (input 4) and Log (input 5).
class CInstGraphLinesCL : public CGuiDrawBase {
public:
    CInstGraphLinesCL(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

// A float array (or else a graph) on input 1, area (input 2), colour (input 3), radius in grid units (input 4).
// The drawing passes on without the draw context.
class CInstGraphDots : public CGuiDrawBase {
public:
    CInstGraphDots(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;

protected:
    void DrawShape(const DrawCall& call) override;
};

// Area (input 1, only required), point array (input 2), pen (input 3).
class CInstPALines : public CGuiDrawBase {
public:
    CInstPALines(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

// Points (x graph of input 0, y graph of input 1), as many as the shorter graph has; with a graph missing, the
// points built last (none before the first build).
class CInstGraphToPointArray : public CInstNamed {
public:
    CInstGraphToPointArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    PointArray* R2L_GetPointArray(int wave, int connector) override;
    bool TriggerOnLink(int index) override;

    std::unique_ptr<PointArray> m_points;
};

} // namespace korvane
