#pragma once
// Brushes that fill shapes and text: a solid colour, a linear gradient over a rectangle, a path gradient from a
// centre colour to the path's boundary, and a texture that tiles a bitmap. Brush coordinates are world units.
#include "platform/graphics/GraphicsPath.h"
#include "platform/graphics/GraphicsTypes.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;

namespace korvane::graphics {

class Bitmap;

class Brush : public StatusHolder {
public:
    virtual ~Brush() = default;
    virtual std::unique_ptr<Brush> Clone() const = 0;
    virtual std::string Describe() const = 0;
    // A new Cairo pattern in world coordinates (the caller destroys it); used by Graphics.
    virtual cairo_pattern_t* CreatePattern() const = 0;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(ARGB colour) : m_colour(colour) {}
    ARGB GetColor() const { return m_colour; }
    void SetColor(ARGB colour) { m_colour = colour; }

    std::unique_ptr<Brush> Clone() const override { return std::make_unique<SolidBrush>(*this); }
    std::string Describe() const override;
    cairo_pattern_t* CreatePattern() const override;

private:
    ARGB m_colour;
};

// Colour 1 at one side of the rectangle and colour 2 at the opposite side, along the angle (degrees clockwise
// from the x axis): the gradient runs between the two corners that lie farthest apart along that direction.
// With isAngleScalable the angle is first stretched by the rectangle's aspect. Tiled beyond the rectangle.
class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const RectF& rect, ARGB colour1, ARGB colour2, float angle, bool isAngleScalable = false);
    // Colour 1 at point 1, colour 2 at point 2.
    LinearGradientBrush(PointF point1, PointF point2, ARGB colour1, ARGB colour2);

    void SetWrapMode(WrapMode mode) { m_wrapMode = mode; }
    WrapMode GetWrapMode() const { return m_wrapMode; }
    ARGB GetColor1() const { return m_colour1; }
    ARGB GetColor2() const { return m_colour2; }
    // The points at which the gradient has colour 1 and colour 2.
    PointF GetStartPoint() const { return m_start; }
    PointF GetEndPoint() const { return m_end; }

    std::unique_ptr<Brush> Clone() const override { return std::make_unique<LinearGradientBrush>(*this); }
    std::string Describe() const override;
    cairo_pattern_t* CreatePattern() const override;

private:
    PointF m_start, m_end;
    ARGB m_colour1, m_colour2;
    WrapMode m_wrapMode = WrapModeTile;
};

// Fills the inside of a path: the centre colour at the centre point, blending to the surround colour at the
// boundary. Focus scales (0 to 1) widen the centre into a copy of the boundary scaled about the centre point,
// filled with the centre colour. Outside the path the brush paints nothing.
class PathGradientBrush : public Brush {
public:
    explicit PathGradientBrush(const GraphicsPath& path);

    void SetCenterColor(ARGB colour) { m_centreColour = colour; }
    ARGB GetCenterColor() const { return m_centreColour; }
    // One colour for the whole boundary (the first colour is used); an empty list is refused.
    Status SetSurroundColors(const std::vector<ARGB>& colours);
    ARGB GetSurroundColor() const { return m_surroundColour; }
    void SetCenterPoint(PointF point) { m_centre = point; }
    PointF GetCenterPoint() const { return m_centre; }
    void SetFocusScales(float xScale, float yScale);

    std::unique_ptr<Brush> Clone() const override { return std::make_unique<PathGradientBrush>(*this); }
    std::string Describe() const override;
    cairo_pattern_t* CreatePattern() const override;

private:
    GraphicsPath m_path;
    PointF m_centre;
    ARGB m_centreColour = 0xFFFFFFFF;
    ARGB m_surroundColour = 0xFFFFFFFF;
    float m_focusX = 0, m_focusY = 0;
};

// Tiles a copy of a bitmap over the plane, its pixel (0, 0) at the world origin, one pixel per world unit.
class TextureBrush : public Brush {
public:
    explicit TextureBrush(const Bitmap& bitmap);
    TextureBrush(const TextureBrush& other);
    TextureBrush& operator=(const TextureBrush&) = delete;
    ~TextureBrush() override;

    std::unique_ptr<Brush> Clone() const override { return std::make_unique<TextureBrush>(*this); }
    std::string Describe() const override;
    cairo_pattern_t* CreatePattern() const override;

private:
    cairo_surface_t* m_surface = nullptr;
    int m_width = 0, m_height = 0;
};

} // namespace korvane::graphics
