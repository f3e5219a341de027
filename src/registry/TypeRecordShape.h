#pragma once
// Drawing elements: the vector shapes and text items that draw a component type's block and a connector's
// glyph. Coordinates and sizes are grid units relative to the owner's origin, so one list serves every zoom.
// Elements are built once with their type record or glyph and never change.
//
// Every element draws three ways:
//   Draw(graphics, scale, x, y): origin at the grid position (x, y): a value v becomes scale * v + scale * x;
//   DrawAt(graphics, scale, px, py): origin at a pixel position: v becomes scale * v + px;
//   DrawShadow(graphics, scale, x, y): the drop shadow, 0.4 grid units right and down, in grey at half alpha.
#include "platform/graphics/GraphicsTypes.h"

#include <string>
#include <utility>

namespace korvane {

namespace graphics {
class Graphics;
}

class TypeRecordShape {
public:
    TypeRecordShape() = default;
    virtual ~TypeRecordShape() = default;
    TypeRecordShape(const TypeRecordShape&) = delete;
    TypeRecordShape& operator=(const TypeRecordShape&) = delete;

    virtual void Draw(graphics::Graphics&, float /*scale*/, float /*x*/, float /*y*/) const {}
    virtual void DrawAt(graphics::Graphics&, double /*scale*/, double /*px*/, double /*py*/) const {}
    virtual void DrawShadow(graphics::Graphics&, float /*scale*/, int /*x*/, int /*y*/) const {}
};

// A colour as the elements keep it: A, R, G, B, each 0 to 255.
struct ShapeArgb {
    int a = 255;
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const ShapeArgb&, const ShapeArgb&) = default;
};

// A filled box-shaped element: x, y, width, height and a colour; its shadow is the same shape in grey.
class BoxShape : public TypeRecordShape {
public:
    BoxShape(double x, double y, double width, double height, ShapeArgb colour)
        : m_x(x), m_y(y), m_width(width), m_height(height), m_colour(colour)
    {
    }

    void Draw(graphics::Graphics& g, float scale, float x, float y) const override;
    void DrawAt(graphics::Graphics& g, double scale, double px, double py) const override;
    void DrawShadow(graphics::Graphics& g, float scale, int x, int y) const override;

    double m_x;
    double m_y;
    double m_width;
    double m_height;
    ShapeArgb m_colour;

protected:
    // Fills the element's shape in the pixel box; scale is pixels per grid unit.
    virtual void Fill(graphics::Graphics& g, const graphics::RectF& box, float scale, graphics::ARGB colour) const = 0;
};

// A filled rectangle whose corners are quarter circles of one grid unit's diameter.
class RoundRectShape : public BoxShape {
public:
    using BoxShape::BoxShape;

protected:
    void Fill(graphics::Graphics& g, const graphics::RectF& box, float scale, graphics::ARGB colour) const override;
};

// A filled ellipse in its bounding box.
class EllipseShape : public BoxShape {
public:
    using BoxShape::BoxShape;

protected:
    void Fill(graphics::Graphics& g, const graphics::RectF& box, float scale, graphics::ARGB colour) const override;
};

// A filled rectangle.
class RectShape : public BoxShape {
public:
    using BoxShape::BoxShape;

protected:
    void Fill(graphics::Graphics& g, const graphics::RectF& box, float scale, graphics::ARGB colour) const override;
};

// A line from (x, y) by (dx, dy) with round caps; casts no shadow.
class LineShape : public TypeRecordShape {
public:
    LineShape(double x, double y, double dx, double dy, double lineWidth, ShapeArgb colour)
        : m_x(x), m_y(y), m_dx(dx), m_dy(dy), m_lineWidth(lineWidth), m_colour(colour)
    {
    }

    void Draw(graphics::Graphics& g, float scale, float x, float y) const override;
    void DrawAt(graphics::Graphics& g, double scale, double px, double py) const override;

    double m_x;
    double m_y;
    double m_dx;
    double m_dy;
    double m_lineWidth;
    ShapeArgb m_colour;
};

// An arc of the ellipse in (x, y, width, height), angles in degrees clockwise from the x axis; flat caps, no shadow.
class ArcShape : public TypeRecordShape {
public:
    ArcShape(double startAngle, double sweepAngle, double x, double y, double width, double height, double lineWidth,
             ShapeArgb colour)
        : m_startAngle(startAngle), m_sweepAngle(sweepAngle), m_x(x), m_y(y), m_width(width), m_height(height),
          m_lineWidth(lineWidth), m_colour(colour)
    {
    }

    void Draw(graphics::Graphics& g, float scale, float x, float y) const override;
    void DrawAt(graphics::Graphics& g, double scale, double px, double py) const override;

    double m_startAngle;
    double m_sweepAngle;
    double m_x;
    double m_y;
    double m_width;
    double m_height;
    double m_lineWidth;
    ShapeArgb m_colour;
};

// The outline of an ellipse. Draw dashes it by the style name ("solid", "dash", "dot", "dashdot", "dashdotdot";
// any other name draws solid); DrawAt and the shadow are always solid.
class OutlineEllipseShape : public TypeRecordShape {
public:
    OutlineEllipseShape(double x, double y, double width, double height, double lineWidth, ShapeArgb colour,
                        std::string dashStyle)
        : m_x(x), m_y(y), m_width(width), m_height(height), m_lineWidth(lineWidth), m_colour(colour),
          m_dashStyle(std::move(dashStyle))
    {
    }

    void Draw(graphics::Graphics& g, float scale, float x, float y) const override;
    void DrawAt(graphics::Graphics& g, double scale, double px, double py) const override;
    void DrawShadow(graphics::Graphics& g, float scale, int x, int y) const override;

    double m_x;
    double m_y;
    double m_width;
    double m_height;
    double m_lineWidth;
    ShapeArgb m_colour;
    std::string m_dashStyle;
};

// A text label: the text centred in its box over a background (with a round right end in Draw, a plain
// rectangle in DrawAt). At scale s the font's em size is s * size points.
class TypeRecordText : public TypeRecordShape {
public:
    TypeRecordText(std::string text, std::string fontName, double size, double x, double y, double width,
                   double height, ShapeArgb fill, ShapeArgb textColour)
        : m_text(std::move(text)), m_fontName(std::move(fontName)), m_size(size), m_x(x), m_y(y), m_width(width),
          m_height(height), m_fill(fill), m_textColour(textColour)
    {
    }

    void Draw(graphics::Graphics& g, float scale, float x, float y) const override;
    void DrawAt(graphics::Graphics& g, double scale, double px, double py) const override;
    void DrawShadow(graphics::Graphics& g, float scale, int x, int y) const override;

    std::string m_text;
    std::string m_fontName;
    double m_size;
    double m_x;
    double m_y;
    double m_width;
    double m_height;
    ShapeArgb m_fill;
    ShapeArgb m_textColour;

private:
    // The text centred in the box moved down by 0.06 grid units, at em size scale * size points.
    void DrawText(graphics::Graphics& g, double scale, graphics::RectF box) const;
};

} // namespace korvane
