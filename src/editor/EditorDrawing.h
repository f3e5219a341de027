#pragma once
// The drawing operations the schematic window and its painters share: rounded boxes and tab boxes (a rounded box
// with a square bottom-left corner), a text drawer and a text measurer, and a scope of high-quality drawing.
// Coordinates are client pixels; a failed graphics call only leaves its status in the graphics object.
#include "platform/graphics/Graphics.h"

#include <memory>
#include <string>

namespace korvane {

class CWnd;
namespace graphics {
class Bitmap;
}

// Adds one closed figure: quarter arcs inscribed in d x d squares in the corners (top-left, top-right,
// bottom-right, then bottom-left unless the corner is square), joined by the straight edges that have a length.
void AddRoundedBoxPath(graphics::GraphicsPath& path, float x, float y, float w, float h, float d,
                       bool squareBottomLeft);
void DrawRoundedBox(graphics::Graphics& graphics, const graphics::Pen* pen, float x, float y, float w, float h,
                    float d);
void DrawTabBox(graphics::Graphics& graphics, const graphics::Pen* pen, float x, float y, float w, float h, float d);
void FillRoundedBox(graphics::Graphics& graphics, const graphics::Brush* brush, float x, float y, float w, float h,
                    float d);
void FillTabBox(graphics::Graphics& graphics, const graphics::Brush* brush, float x, float y, float w, float h,
                float d);

// Draws the text whole into the layout rectangle in the named font (size in pixels, FontStyle bits) and ARGB
// colour, aligned by the two alignments (0 near, 1 centre, 2 far); with antialias the text is drawn with the
// antialiasing hint, which is set back to the system default afterwards.
void DrawTextBox(graphics::Graphics& graphics, const std::string& text, const std::string& fontName, float size,
                 graphics::ARGB colour, int alignment, int lineAlignment, const graphics::RectF& layout,
                 int fontStyle, bool antialias);
// The box the text takes in the named font inside a layout rectangle of the width and 100 pixels high.
graphics::RectF MeasureTextBox(graphics::Graphics& graphics, const std::string& text, const std::string& fontName,
                               float size, int fontStyle, float layoutWidth);

// A graphics to measure text with: on the window's pixels when it has them, else on a 1 x 1 probe bitmap that the
// caller keeps while it measures.
std::unique_ptr<graphics::Graphics> MeasuringGraphics(CWnd* window, std::unique_ptr<graphics::Bitmap>& probe);

// While it lives, the graphics draws with high-quality smoothing and antialiased text; both settings are put back
// when it goes.
class QualityScope {
public:
    explicit QualityScope(graphics::Graphics& graphics);
    ~QualityScope();
    QualityScope(const QualityScope&) = delete;
    QualityScope& operator=(const QualityScope&) = delete;

private:
    graphics::Graphics& m_graphics;
    int m_smoothingMode;
    int m_textRenderingHint;
};

} // namespace korvane
