#pragma once
// A pen: colour (or brush), width in world units, dash style, caps and joins. A pen thinner than one device
// pixel (width 0 included) draws one pixel wide; a pen of negative width draws nothing. Dash lengths are multiples of the width: dash 3-1, dot 1-1, dash-dot 3-1-1-1,
// dash-dot-dot 3-1-1-1-1-1, or a custom pattern.
#include "platform/graphics/Brush.h"
#include "platform/graphics/GraphicsTypes.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvane::graphics {

class Pen : public StatusHolder {
public:
    explicit Pen(ARGB colour, float width = 1.0f);
    Pen(const Brush& brush, float width = 1.0f);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);

    ARGB GetColor() const { return m_colour; }
    // Makes the pen a solid colour pen (any brush is dropped).
    void SetColor(ARGB colour);
    // The pen's brush; null for a solid colour pen.
    const Brush* GetBrush() const { return m_brush.get(); }
    float GetWidth() const { return m_width; }
    void SetWidth(float width) { m_width = width; }

    int GetDashStyle() const { return m_dashStyle; }
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 custom; other values are refused.
    Status SetDashStyle(int style);
    // A custom pattern of dash and gap lengths in widths; sets the dash style to custom.
    Status SetDashPattern(std::span<const float> pattern);
    // The pattern in effect, in widths; empty for a solid pen.
    std::vector<float> GetDashPattern() const;
    float GetDashOffset() const { return m_dashOffset; }
    void SetDashOffset(float offset) { m_dashOffset = offset; }

    int GetStartCap() const { return m_startCap; }
    int GetEndCap() const { return m_endCap; }
    int GetDashCap() const { return m_dashCap; }
    Status SetStartCap(int cap);
    Status SetEndCap(int cap);
    // The cap of every dash: flat, round or triangle.
    Status SetDashCap(int cap);
    Status SetLineCap(int startCap, int endCap, int dashCap);
    int GetLineJoin() const { return m_lineJoin; }
    Status SetLineJoin(int join);
    int GetAlignment() const { return m_alignment; }
    // Centre or inset; other values are refused. An inset pen draws a rectangle inside its outline.
    Status SetAlignment(int alignment);
    float GetMiterLimit() const { return m_miterLimit; }
    void SetMiterLimit(float limit) { m_miterLimit = limit; }

    std::string Describe() const;

private:
    ARGB m_colour;
    std::unique_ptr<Brush> m_brush;
    float m_width;
    int m_dashStyle = DashStyleSolid;
    int m_alignment = PenAlignmentCenter;
    std::vector<float> m_customDashes;
    float m_dashOffset = 0;
    int m_startCap = LineCapFlat;
    int m_endCap = LineCapFlat;
    int m_dashCap = LineCapFlat;
    int m_lineJoin = LineJoinMiter;
    float m_miterLimit = 10.0f;
};

} // namespace korvane::graphics
