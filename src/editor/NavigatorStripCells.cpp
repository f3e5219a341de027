// The navigation strip's cells: fill, name tab, bookmark label, miniature, marker towards the next cell, border,
// the separator after the last entry, the scroll buttons and the text of an empty schematic.
#include "editor/NavigatorStrip.h"

#include "drawing/BitmapResource.h"
#include "editor/CSchematicModifier.h"
#include "editor/ComponentHandle.h"
#include "editor/EditorDrawing.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsPath.h"
#include "platform/graphics/Pen.h"
#include "resources/BitmapResources.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace korvane {

using graphics::Graphics;
using graphics::RectF;

namespace {

constexpr graphics::ARGB kBackground = 0xFFCCCCCC;
constexpr graphics::ARGB kCell = 0xFFD3D3D3;
constexpr graphics::ARGB kCurrentCell = 0xFFE6E6E6;
constexpr graphics::ARGB kBorder = 0xFFA4A4A4;
constexpr graphics::ARGB kCurrentBorder = 0x4B4078FF;
constexpr graphics::ARGB kTabTop = 0xFFD8D8D8;
constexpr graphics::ARGB kTabBottom = 0xFFE8E8E8;
constexpr graphics::ARGB kTabEdge = 0xFFBEBEBE;
constexpr graphics::ARGB kText = 0xFF404040;
constexpr graphics::ARGB kEmptyText = 0xFF808080;
constexpr graphics::ARGB kMarkerFill = 0x60FFFFFF;
constexpr graphics::ARGB kMarkerLine = 0xFFA0A0A0;
// The system's dark 3-D shadow colour, opaque.
constexpr graphics::ARGB kSeparator = 0xFF696969;
constexpr graphics::ARGB kButtonFill = 0xFFE6E6E6;
constexpr graphics::ARGB kButtonEdge = 0xFFC3C3C3;
constexpr graphics::ARGB kArrowKey = 0xFFFF00FF;
constexpr int kLastBookmarkNumber = 24;
// Below this a child block has no area worth marking (2^-23).
constexpr float kMarkerEpsilon = 1.1920929e-7f;

// A root has a synth but no parent; DrawCell titles it "Top" whatever its caption is.
bool IsRootModule(CInstModule* module)
{
    return module && module->GetSynth() && !module->GetParent();
}

bool IsEmptyModule(CInstModule* module)
{
    return module && module->GetContainer() && module->GetContainer()->GetComponentCount() == 0;
}

// A scroll arrow with its magenta background made transparent.
const graphics::Bitmap* ScrollArrow(bool left)
{
    // Only pixels that equal the key colour exactly become transparent. If the bitmap can't be
    // loaded, the loop ends at once and null is returned.
    const auto load = [](int number) {
        std::unique_ptr<graphics::Bitmap> bitmap = LoadBitmapResource(number);
        for (int y = 0; bitmap && y < bitmap->GetHeight(); ++y) {
            for (int x = 0; x < bitmap->GetWidth(); ++x) {
                graphics::ARGB pixel = 0;
                bitmap->GetPixel(x, y, &pixel);
                if (pixel == kArrowKey)
                    bitmap->SetPixel(x, y, 0);
            }
        }
        return bitmap;
    };
    // Both arrows are loaded on the first call, whichever side is asked for, and kept until the
    // program ends, so the pixel loop isn't repeated at each paint.
    static const std::unique_ptr<graphics::Bitmap> leftArrow = load(kStripLeftArrowBitmap);
    static const std::unique_ptr<graphics::Bitmap> rightArrow = load(kStripRightArrowBitmap);
    return left ? leftArrow.get() : rightArrow.get();
}

// Sets the smoothing mode while it lives.
class SmoothingScope {
public:
    // The old mode is read in the initialiser list, before the body overwrites it. The Graphics is
    // held by reference and must outlive this object.
    SmoothingScope(Graphics& graphics, int mode) : m_graphics(graphics), m_previous(graphics.GetSmoothingMode())
    {
        graphics.SetSmoothingMode(mode);
    }
    ~SmoothingScope() { m_graphics.SetSmoothingMode(m_previous); }
    SmoothingScope(const SmoothingScope&) = delete;
    SmoothingScope& operator=(const SmoothingScope&) = delete;

private:
    Graphics& m_graphics;
    int m_previous;
};

} // namespace

float NavigatorStrip::GetCellScale(CInstModule* module) const
{
    int right = 0;
    int bottom = 0;
    if (module && module->GetContainer())
        module->GetContainer()->GetExtent(right, bottom);
    // Five grid units of margin are added before the minimum applies. An extent of 95 x 35 counts
    // as 100 x 40, so in a 120 x 100 cell the scale is min(1.2, 2.5) = 1.2 and the whole width
    // fits.
    const float width = static_cast<float>(std::max(right + 5, 55));
    const float height = static_cast<float>(std::max(bottom + 5, 39));
    const float scale = std::min(static_cast<float>(m_cellWidth) / width, static_cast<float>(m_cellHeight) / height);
    // Keeps the scale above zero even while the cell size is still 0.
    return std::max(scale, 0.00001f);
}

RectF NavigatorStrip::GetChildRect(int position) const
{
    // The empty rectangle returned here is what makes DrawCell leave out the marker.
    if (position < 0 || position + 1 >= static_cast<int>(m_path.size()))
        return {};
    const GridRect grid = ComponentHandle(m_path[static_cast<std::size_t>(position) + 1]).GetGridRect();
    // The next entry's block is measured in the schematic of this entry, so this entry's scale
    // applies, the same one DrawThumbnail uses; otherwise the marker would miss the block. At 1.2,
    // a block at (20, 10) sized 10 x 5 becomes (24, 12) sized 12 x 6.
    const float s = GetCellScale(m_path[static_cast<std::size_t>(position)]);
    return {static_cast<float>(grid.left) * s, static_cast<float>(grid.top) * s, static_cast<float>(grid.width) * s,
            static_cast<float>(grid.height) * s};
}

void NavigatorStrip::DrawCells(Graphics& target, bool currentOnly)
{
    graphics::Bitmap* layer = ClientSized(m_cellLayer);
    if (!layer)
        return;
    const RECT client = GetClientRect();
    const float w = static_cast<float>(m_cellWidth);
    const float h = static_cast<float>(m_cellHeight);
    {
        Graphics graphics(*layer);
        const graphics::SolidBrush background(kBackground);
        // A repaint of the current cell clears just its own area, because the layer still holds
        // the neighbours from the last full drawing.
        if (currentOnly)
            graphics.FillRectangle(&background, w * static_cast<float>(m_current - m_first), 0.0f, w, h);
        else
            graphics.FillRectangle(&background, 0.0f, 0.0f, static_cast<float>(client.Width()),
                                   static_cast<float>(client.Height()));
        const int n = static_cast<int>(m_path.size());
        // The path can end before the strip does: with 3 entries, first cell 1 and room for 5,
        // only 2 are drawn.
        const int shown = std::min(m_visibleCells, n - m_first);
        for (int t = 0; t < shown; ++t) {
            const int p = m_first + t;
            const int x = t * m_cellWidth;
            if (!currentOnly || p == m_current) {
                // Keeps a long name tab, the bookmark label or the miniature from spilling into
                // the neighbouring cells.
                graphics.SetClip(RectF{static_cast<float>(x), 0.0f, w, h});
                DrawCell(graphics, m_path[static_cast<std::size_t>(p)], x, GetChildRect(p), p == m_current);
                graphics.ResetClip();
            }
            // Drawn after the clip is reset, since the line lies just right of the cell: at x = 0
            // and a width of 120 it stands at 121.
            if (p == n - 1)
                DrawSeparator(graphics, x);
        }
        if (m_first > 0)
            DrawScrollButton(graphics, true);
        // The last counted cell is cut off, so a path that reaches it needs the button. With 5
        // cells and the first at 0, a path of 5 entries shows it and one of 4 doesn't.
        if (n - m_first >= m_visibleCells)
            DrawScrollButton(graphics, false);
        // The text is left out in cells too small for it. A cell 120 pixels wide gets the long
        // wording, one of 60 the short one and one of 50 none.
        if (n == 1 && IsEmptyModule(m_path[0]) && m_cellHeight > 11 && m_cellWidth > 54) {
            DrawTextBox(graphics, m_cellWidth > 109 ? "<empty schematic>" : "<empty>", "Tahoma", 10.5f, kEmptyText,
                        graphics::StringAlignmentCenter, graphics::StringAlignmentCenter, RectF{0.0f, 0.0f, w, h},
                        graphics::FontStyleRegular, false);
        }
    }
    target.DrawImage(layer, 0.0f, 0.0f);
}

void NavigatorStrip::DrawSeparator(Graphics& graphics, int x) const
{
    const float lineX = static_cast<float>(m_cellWidth + x + 1);
    const graphics::Pen pen(kSeparator, 1.0f);
    graphics.DrawLine(&pen, lineX, 0.0f, lineX, static_cast<float>(m_cellHeight));
}

void NavigatorStrip::DrawScrollButton(Graphics& graphics, bool left) const
{
    const RECT client = GetClientRect();
    const float width = static_cast<float>(client.Width());
    const float height = static_cast<float>(client.Height());
    {
        SmoothingScope smoothing(graphics, graphics::SmoothingModeHighQuality);
        // The left circle starts 2 pixels outside the window, so its edge is cut off. In a client
        // 500 wide the right circle spans 480 to 499 and its arrow 486 to 496.
        const float circleX = left ? -2.0f : width - 20.0f;
        const graphics::SolidBrush fill(kButtonFill);
        graphics.FillEllipse(&fill, circleX, height - 19.0f, 19.0f, 19.0f);
        const graphics::Pen edge(kButtonEdge, 1.0f);
        graphics.DrawEllipse(&edge, circleX, height - 19.0f, 19.0f, 19.0f);
    }
    graphics.DrawImage(ScrollArrow(left), RectF{left ? 2.0f : width - 14.0f, height - 14.0f, 10.0f, 11.0f});
}

void NavigatorStrip::DrawCell(Graphics& graphics, CInstModule* module, int x, const RectF& child, bool isCurrent)
{
    const float w = static_cast<float>(m_cellWidth);
    const float h = static_cast<float>(m_cellHeight);
    if (w < 1.0f || h < 1.0f)
        return;
    const float left = static_cast<float>(x);
    const graphics::SolidBrush fill(isCurrent ? kCurrentCell : kCell);
    graphics.FillRectangle(&fill, left, 0.0f, w, h);

    // The font follows the cell height up to a limit: a height of 100 gives 7, and above about 157
    // pixels it stays at 11.
    const float f = std::min(0.07f * h, 11.0f);
    const std::string name = IsRootModule(module) ? "Top" : module ? module->GetCaption() : std::string();
    {
        QualityScope quality(graphics);
        const RectF box = MeasureTextBox(graphics, name.empty() ? "Test" : name, "Arial", f,
                                         graphics::FontStyleRegular, 1000.0f);
        const float th = box.Height;
        // The current cell has a two-pixel inner border, so its tab moves in by 2 pixels from the
        // left and bottom edges.
        const float tabX = isCurrent ? left + 2.0f : left;
        const float tabY = isCurrent ? h - th - 2.0f : h - th;
        const float tabWidth = 0.02f * w + box.Width + 1.0f;
        if (!name.empty()) {
            const float radius = th + 3.0f;
            const RectF gradientRect{tabX, tabY - 3.0f, tabWidth, th + 3.0f};
            // The circle is centred on the tab's lower right corner with the tab's full height as
            // radius, so its upper right quarter carries the top edge down to the base in a curve.
            // A text height of 9 gives a radius of 12.
            const RectF arcSquare{tabX + tabWidth - radius, tabY - 3.0f, 2.0f * radius, 2.0f * radius};
            const graphics::LinearGradientBrush gradient(gradientRect, kTabTop, kTabBottom, 270.0f, false);
            graphics::GraphicsPath pie;
            pie.AddArc(arcSquare.X, arcSquare.Y, arcSquare.Width, arcSquare.Height, -90.0f, 90.0f);
            // Runs from the right end of the arc back to the centre; CloseFigure then adds the
            // vertical side where the quarter meets the rectangle.
            pie.AddLine(arcSquare.X + radius + radius, arcSquare.Y + radius, arcSquare.X + radius,
                        arcSquare.Y + radius);
            pie.CloseFigure();
            // One brush fills both the quarter and the rectangle, so their shades agree at the
            // seam.
            graphics.FillPath(&gradient, &pie);
            graphics.FillRectangle(&gradient, gradientRect.X, gradientRect.Y, gradientRect.Width,
                                   gradientRect.Height);
            const graphics::Pen edge(kTabEdge, 1.0f);
            // Only the curve and the top are outlined; an edge along the seam would split the tab
            // in two.
            graphics.DrawArc(&edge, arcSquare.X, arcSquare.Y, arcSquare.Width, arcSquare.Height, -90.0f, 90.0f);
            graphics.DrawLine(&edge, tabX, tabY - 3.0f, tabX + tabWidth, tabY - 3.0f);
            DrawTextBox(graphics, name, "Arial", f, kText, graphics::StringAlignmentNear,
                        graphics::StringAlignmentNear, RectF{tabX + 0.02f * w + 1.0f, tabY, tabWidth, th},
                        graphics::FontStyleRegular, true);
        }
        const int number = m_controller ? m_controller->GetBookmarkNumber(ComponentHandle(module)) : 0;
        if (number >= 1 && number <= kLastBookmarkNumber) {
            char label[8];
            std::snprintf(label, sizeof label, "F%d", number);
            // The text is aligned to the right end of its box, which comes to 2 pixels inside the
            // cell's right edge, or 4 in the current cell.
            const float labelX = tabX + 0.02f * w - 1.0f - (isCurrent ? 4.0f : 0.0f);
            DrawTextBox(graphics, label, "Arial", f, kText, graphics::StringAlignmentFar,
                        graphics::StringAlignmentNear, RectF{labelX, tabY, 0.98f * w - 1.0f, th},
                        graphics::FontStyleRegular, true);
        }
    }

    // The order matters: the miniature covers the tab where they overlap, the marker must lie on
    // top of the miniature, and the borders come last.
    DrawThumbnail(graphics, module, x);

    if (child.Width > kMarkerEpsilon && child.Height > kMarkerEpsilon) {
        // Half the diagonal of a block is at most about 0.71 of its longer side, so 0.75 encloses
        // any block. For a child at (24, 12) sized 12 x 6 in a cell at x = 0, the radius is 9 and
        // the centre (30, 15), which puts the circle at (21, 6) with a diameter of 18.
        const float r = 0.75f * std::max(child.Width, child.Height);
        const float cx = left + child.X + child.Width / 2.0f;
        const float cy = child.Y + child.Height / 2.0f;
        graphics::Pen pen(kMarkerLine, 1.0f);
        {
            SmoothingScope smoothing(graphics, graphics::SmoothingModeHighQuality);
            const auto cut = [](float v) { return static_cast<float>(static_cast<int>(v)); };
            const graphics::SolidBrush disc(kMarkerFill);
            graphics.FillEllipse(&disc, cut(cx - r), cut(cy - r), cut(2.0f * r), cut(2.0f * r));
            graphics.DrawEllipse(&pen, cut(cx - r), cut(cy - r), cut(2.0f * r), cut(2.0f * r));
        }
        const float y = static_cast<float>(static_cast<int>(cy));
        graphics.DrawLine(&pen, static_cast<float>(static_cast<int>(cx + r)), y, left + w, y);
        // An arrow cap grows with the pen width, so the head gets its own line, 4 pixels long with
        // a pen of width 4, while the connecting line stays thin.
        pen.SetEndCap(graphics::LineCapArrowAnchor);
        pen.SetWidth(4.0f);
        graphics.DrawLine(&pen, left + w - 4.0f, y, left + w, y);
    }

    const graphics::Pen border(kBorder, 1.0f);
    graphics.DrawRectangle(&border, left, 0.0f, w, h);
    if (isCurrent) {
        // Two pixels wide inside the rectangle (x + 1, 1, w - 1, h - 1).
        const graphics::Pen inner(kCurrentBorder, 2.0f);
        graphics.DrawRectangle(&inner, left + 2.0f, 2.0f, w - 3.0f, h - 3.0f);
    }
}

void NavigatorStrip::DrawThumbnail(Graphics& graphics, CInstModule* module, int x)
{
    if (!module)
        return;
    // Moves the drawing to the cell, so the schematic itself can be painted as if its cell began
    // at 0.
    graphics.TranslateTransform(static_cast<float>(x), 0.0f);
    {
        QualityScope quality(graphics);
        module->PaintSchematic(&graphics, GetCellScale(module), 0.0f, 0.0f, {}, {}, false, nullptr, nullptr, false,
                               true, false);
    }
    // This sets the identity, not the earlier matrix, so callers must pass a Graphics that carries
    // no transform of its own.
    graphics.ResetTransform();
}

} // namespace korvane
