// The connection type chooser's picture: the cells with their faces and glyphs, the frame and the hot cell.
#include "editor/CConnTypeChooser.h"

#include "drawing/MemoryDC.h"
#include "editor/EditorDrawing.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/ColorMatrix.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pen.h"
#include "platform/window/PaintDC.h"
#include "registry/ConnectorGlyph.h"

namespace korvane {

using graphics::Graphics;
using graphics::RectF;

namespace {

constexpr graphics::ARGB kBackground = 0xFFCFCFCF;
constexpr graphics::ARGB kFrame = 0xFF575757;
constexpr graphics::ARGB kHotFrame = 0xFF5087E1;
constexpr graphics::ARGB kDisc = 0xFFFFFFFF;
// The alpha sits in the top byte, ready to be combined with the three grey bytes; 0x82 is 130 of
// 255, about half opaque.
constexpr graphics::ARGB kGreyAlpha = 0x82000000;
// The same 21 x 20 pixels that ItemAt tests for a cell.
constexpr int kCellWidth = 21;
constexpr int kCellHeight = 20;
constexpr float kColourTraceAlpha = 0.3f;

// The face with the glyph in its 16 x 16 box.
void DrawFaceAndGlyph(Graphics& graphics, const graphics::Bitmap* face, int glyph)
{
    graphics.DrawImage(face, 0.0f, 0.0f);
    DrawConnectorGlyph(graphics, glyph, 2.0f, 2.0f, 16.0f, 16.0f);
}

// Every pixel becomes the grey of its colours (0.3 red, 0.59 green, 0.11 blue) with alpha 0x82.
void MakeGrey(graphics::Bitmap& bitmap)
{
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        for (int x = 0; x < bitmap.GetWidth(); ++x) {
            graphics::ARGB pixel = 0;
            bitmap.GetPixel(x, y, &pixel);
            const double red = (pixel >> 16) & 0xFF;
            const double green = (pixel >> 8) & 0xFF;
            const double blue = pixel & 0xFF;
            // The weights add up to 1, so the grey stays within one byte, and the fraction is cut
            // off: pure red gives 76.5, stored as 76, and the pixel becomes 0x824C4C4C.
            const auto grey = static_cast<graphics::ARGB>(0.59 * green + 0.3 * red + 0.11 * blue);
            bitmap.SetPixel(x, y, kGreyAlpha | grey << 16 | grey << 8 | grey);
        }
    }
}

} // namespace

// Builds the cell in layers whose order matters: the face, a white disc if the item is not
// selected, the cell picture (greyed in that case), and last a faint copy in full colour.
void CConnTypeChooser::DrawItem(Graphics& graphics, const TypeChooserItem& item) const
{
    const graphics::Bitmap* face = item.selected ? m_selectedFace.get() : m_normalFace.get();
    const float left = static_cast<float>(item.x + 1);
    const float top = static_cast<float>(item.y + 1);
    graphics.DrawImage(face, left, top);
    const int glyph = FindGlyphIndex(item.name);
    // Glyph index 0 leaves the cell with its face alone.
    if (glyph == 0)
        return;
    // A picture of its own lets the greying change this cell's pixels without touching what is
    // already painted.
    graphics::Bitmap picture(kCellWidth, kCellHeight, graphics::PixelFormat::Format32bppPARGB);
    {
        // The block ends the drawing on the picture before its pixels are read or copied.
        Graphics cell(picture);
        QualityScope quality(cell);
        DrawFaceAndGlyph(cell, face, glyph);
    }
    if (!item.selected) {
        MakeGrey(picture);
        QualityScope quality(graphics);
        const graphics::SolidBrush disc(kDisc);
        // Lies exactly under the glyph's box: x + 3 is the cell's left edge plus the 2 pixels at
        // which the glyph starts.
        graphics.FillEllipse(&disc, static_cast<float>(item.x + 3), static_cast<float>(item.y + 3), 16.0f, 16.0f);
    }
    graphics.DrawImage(&picture, left, top);
    {
        // Greying has overwritten the colours, so the face and glyph are drawn again for the faint
        // copy.
        Graphics cell(picture);
        QualityScope quality(cell);
        DrawFaceAndGlyph(cell, face, glyph);
    }
    graphics::ColorMatrix fade = graphics::ColorMatrix::Identity();
    // Scales the alpha and leaves the colours as they are: an opaque pixel goes from 255 to about
    // 77.
    fade.m[3][3] = kColourTraceAlpha;
    graphics::ImageAttributes attributes;
    attributes.SetColorMatrix(fade);
    // Source and destination have the same size, so nothing is stretched; this form of the call is
    // used to pass the attributes.
    graphics.DrawImage(&picture, RectF{left, top, kCellWidth, kCellHeight}, RectF{0.0f, 0.0f, kCellWidth, kCellHeight},
                       graphics::UnitPixel, &attributes);
}

void CConnTypeChooser::OnPaint()
{
    CPaintDC dc(*this);
    const RECT client = GetClientRect();
    const RectF area{0.0f, 0.0f, static_cast<float>(client.Width()), static_cast<float>(client.Height())};
    // Declared after dc and therefore destroyed before it, so the finished picture reaches the
    // window while the paint context still exists.
    MemoryDC memory(dc.GetGraphics(), &area, kBackground);
    Graphics& graphics = memory.GetGraphics();
    const graphics::SolidBrush background(kBackground);
    graphics.FillRectangle(&background, area.X, area.Y, area.Width, area.Height);
    for (std::size_t k = 0; k < m_items.size(); ++k) {
        DrawItem(graphics, m_items[k]);
        // A selected face lies over the pixel it shares with its right neighbour.
        if (k > 0 && m_items[k - 1].selected)
            DrawItem(graphics, m_items[k - 1]);
    }
    // One pixel wide inside the client rectangle less a pixel at the right and bottom.
    const graphics::Pen frame(kFrame, 1.0f);
    // Half-pixel positions centre the pen on whole pixels: in a client area 66 wide the vertical
    // lines run at 0.5 and 65.5, filling columns 0 and 65.
    graphics.DrawRectangle(&frame, 0.5f, 0.5f, area.Width - 1.0f, area.Height - 1.0f);
    // Drawn after all the cells because the outline reaches into the neighbours: for the first
    // cell its vertical lines fill columns 1 and 22, and 22 is the next cell's first column. An
    // empty rectangle means that no cell is hot.
    if (!m_hotRect.IsEmpty()) {
        const graphics::Pen hot(kHotFrame, 1.0f);
        graphics.DrawRectangle(&hot, static_cast<float>(m_hotRect.left) + 0.5f, static_cast<float>(m_hotRect.top) + 0.5f,
                               static_cast<float>(m_hotRect.Width()), static_cast<float>(m_hotRect.Height()));
    }
}

} // namespace korvane
