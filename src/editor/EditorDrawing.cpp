/*
 * Builds the box outlines, draws and measures text, and manages drawing quality for its callers.
 * The four box functions differ only in pen or brush and in the corner flag; they all end in
 * AddRoundedBoxPath, so a change of shape there reaches outlines and fills alike.
 */
#include "editor/EditorDrawing.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsPath.h"
#include "platform/graphics/StringFormat.h"
#include "platform/window/CWnd.h"

namespace korvane {

using graphics::GraphicsPath;

// Runs clockwise from the left end of the top-left arc. Angles are in degrees, clockwise from the
// right, so 180 with a sweep of 90 goes from the left side to the top. Since d is the diameter,
// the corner radius is d / 2.
void AddRoundedBoxPath(GraphicsPath& path, float x, float y, float w, float h, float d, bool squareBottomLeft)
{
    path.AddArc(x, y, d, d, 180, 90);
    // An edge is added only when it has length. With w = 100 and d = 10 it runs from x + 10 to x +
    // 90; with w = 20 and d = 10 it would have no length, and the path joins the two arcs itself.
    if (w - 2 * d > 0)
        path.AddLine(x + d, y, x + w - d, y);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    if (h - 2 * d > 0)
        path.AddLine(x + w, y + d, x + w, y + h - d);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    if (squareBottomLeft) {
        // Only one arc lies on this edge, so one d is taken off instead of two: with w = 100 and d
        // = 10 it runs from x + 90 to the corner at x.
        if (w - d > 0)
            path.AddLine(x + w - d, y + h, x, y + h);
        if (h - d > 0)
            path.AddLine(x, y + h, x, y + d);
    } else {
        if (w - 2 * d > 0)
            path.AddLine(x + w - d, y + h, x + d, y + h);
        path.AddArc(x, y + h - d, d, d, 90, 90);
        if (h - 2 * d > 0)
            path.AddLine(x, y + h - d, x, y + d);
    }
    // Closing draws the last piece back to the start of the first arc, at y + d / 2.
    path.CloseFigure();
}

namespace {

void StrokeBox(graphics::Graphics& graphics, const graphics::Pen* pen, float x, float y, float w, float h, float d,
               bool squareBottomLeft)
{
    GraphicsPath path;
    AddRoundedBoxPath(path, x, y, w, h, d, squareBottomLeft);
    graphics.DrawPath(pen, &path);
}

void FillBox(graphics::Graphics& graphics, const graphics::Brush* brush, float x, float y, float w, float h, float d,
             bool squareBottomLeft)
{
    GraphicsPath path;
    AddRoundedBoxPath(path, x, y, w, h, d, squareBottomLeft);
    graphics.FillPath(brush, &path);
}

} // namespace

void DrawRoundedBox(graphics::Graphics& graphics, const graphics::Pen* pen, float x, float y, float w, float h,
                    float d)
{
    StrokeBox(graphics, pen, x, y, w, h, d, false);
}

void DrawTabBox(graphics::Graphics& graphics, const graphics::Pen* pen, float x, float y, float w, float h, float d)
{
    StrokeBox(graphics, pen, x, y, w, h, d, true);
}

void FillRoundedBox(graphics::Graphics& graphics, const graphics::Brush* brush, float x, float y, float w, float h,
                    float d)
{
    FillBox(graphics, brush, x, y, w, h, d, false);
}

void FillTabBox(graphics::Graphics& graphics, const graphics::Brush* brush, float x, float y, float w, float h,
                float d)
{
    FillBox(graphics, brush, x, y, w, h, d, true);
}

void DrawTextBox(graphics::Graphics& graphics, const std::string& text, const std::string& fontName, float size,
                 graphics::ARGB colour, int alignment, int lineAlignment, const graphics::RectF& layout,
                 int fontStyle, bool antialias)
{
    const graphics::Font font(graphics::FontFamily(fontName), size, fontStyle, graphics::UnitPixel);
    graphics::StringFormat format;
    format.SetAlignment(alignment);
    format.SetLineAlignment(lineAlignment);
    // The hint has to be set before DrawString, which draws with the one in force.
    if (antialias)
        graphics.SetTextRenderingHint(graphics::TextRenderingHintAntiAlias);
    const graphics::SolidBrush brush(colour);
    graphics.DrawString(text, &font, layout, &format, &brush);
    if (antialias)
        graphics.SetTextRenderingHint(graphics::TextRenderingHintSystemDefault);
}

graphics::RectF MeasureTextBox(graphics::Graphics& graphics, const std::string& text, const std::string& fontName,
                               float size, int fontStyle, float layoutWidth)
{
    const graphics::Font font(graphics::FontFamily(fontName), size, fontStyle, graphics::UnitPixel);
    graphics::RectF box;
    // The text is measured with no string format, whereas DrawTextBox draws with one that carries
    // the alignments.
    graphics.MeasureString(text, &font, graphics::RectF{0, 0, layoutWidth, 100}, nullptr, &box);
    return box;
}

// The old settings are read in the initialiser list, before the body changes them. The scope keeps
// a reference, so the graphics must outlive it.
QualityScope::QualityScope(graphics::Graphics& graphics)
    : m_graphics(graphics), m_smoothingMode(graphics.GetSmoothingMode()),
      m_textRenderingHint(graphics.GetTextRenderingHint())
{
    graphics.SetSmoothingMode(graphics::SmoothingModeHighQuality);
    graphics.SetTextRenderingHint(graphics::TextRenderingHintAntiAlias);
}

QualityScope::~QualityScope()
{
    m_graphics.SetSmoothingMode(m_smoothingMode);
    m_graphics.SetTextRenderingHint(m_textRenderingHint);
}

// When the window has a back buffer, probe is left as it was. Otherwise the returned graphics
// works on the bitmap in probe, so the caller must let the graphics go before the bitmap.
std::unique_ptr<graphics::Graphics> MeasuringGraphics(CWnd* window, std::unique_ptr<graphics::Bitmap>& probe)
{
    if (window && window->GetBackBuffer()) {
        const RECT client = window->GetClientRect();
        return std::make_unique<graphics::Graphics>(window->GetBackBuffer(), client.Width(), client.Height());
    }
    // One pixel is enough, because measuring draws nothing.
    probe = std::make_unique<graphics::Bitmap>(1, 1);
    return std::make_unique<graphics::Graphics>(*probe);
}

} // namespace korvane
