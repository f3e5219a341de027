/*
 * Shows a list of texts in a popup window that follows the mouse while it holds the capture and
 * closes when the left button is released. Show measures the items, places the window so that the
 * hot row lies over the given rectangle, and takes the capture. Mouse moves then set the hot row
 * or, outside the window, the scroll step that the timer applies. The button release destroys the
 * window and reports the result to the owner.
 */
#include "components/gui/CKVGuiPopupList.h"

#include "components/gui/CInstPopupListControl.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

namespace {
// The frame's colour: the system's dark 3D shadow.
constexpr graphics::ARGB kFrameColour = 0xFF696969;
// The scroll arrows: black triangles 8 pixels wide in the right-hand corners.
constexpr float kArrowSize = 8.0f;
// Pointer distance (pixels) per row of scrolling a timer tick.
constexpr int kPixelsPerScrollRow = 50;

graphics::ARGB ToArgb(std::uint32_t colorRef)
{
    // A COLORREF holds red in its lowest byte and ARGB holds blue there, so the two swap places
    // and alpha becomes opaque: 0x000000FF turns into 0xFFFF0000.
    return 0xFF000000 | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

float TextWidth(const graphics::Graphics& graphics, const graphics::Font& font, const std::string& text,
                float& height)
{
    graphics::RectF box;
    // An empty item is measured as a space so that its row still gets a height, while its width is
    // returned as 0.
    graphics.MeasureString(text.empty() ? std::string(" ") : text, &font, graphics::RectF{0, 0, 4096, 1024},
                           nullptr, &box);
    height = box.Height;
    return text.empty() ? 0.0f : box.Width;
}
} // namespace

std::uint32_t ColourToColorRef(std::uint32_t argb)
{
    // The reverse of ToArgb, with alpha dropped: 0xFFFF8000 becomes 0x000080FF.
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

CKVGuiPopupList::~CKVGuiPopupList()
{
    if (IsCreated())
        DestroyWindow();
}

void CKVGuiPopupList::SetSelectedText(const std::string& text)
{
    // With duplicate texts the first one becomes hot.
    const auto found = std::find(m_items.begin(), m_items.end(), text);
    if (found == m_items.end()) {
        m_hot = -1;
        return;
    }
    m_hot = static_cast<int>(found - m_items.begin());
    m_firstVisible = std::clamp(m_hot - m_visibleRows / 2, 0, std::max(0, ItemCount() - m_visibleRows));
}

std::string CKVGuiPopupList::GetHotText() const
{
    // The upper bound matters because OnMouseMove does not limit the row it computes: the window
    // is two pixels taller than its rows, and a pointer there can give an index one past the last
    // item.
    return m_hot >= 0 && m_hot < ItemCount() ? m_items[static_cast<std::size_t>(m_hot)] : std::string();
}

void CKVGuiPopupList::Show(CWnd* parent, const RECT& rect, const std::string& faceName, int style)
{
    if (!parent)
        return;
    // The rectangle is in the parent's client coordinates, while a popup window is placed on the
    // screen. Its height also serves as the font size in pixels.
    const POINT topLeft = parent->ClientToScreen({rect.left, rect.top});
    const int height = rect.Height();
    // Only bold (1) and italic (2) are taken from the style.
    const int fontStyle = style == 1 ? graphics::FontStyleBold : style == 2 ? graphics::FontStyleItalic : 0;
    m_font = std::make_unique<graphics::Font>(faceName, static_cast<float>(std::max(height, 1)), fontStyle,
                                              graphics::UnitPixel);

    m_visibleRows = std::min(m_maxRows, ItemCount());
    // Measuring needs a Graphics before any window exists, so a tiny bitmap provides one.
    graphics::Bitmap scratch(4, 4);
    const graphics::Graphics measure(scratch);
    float widest = 0.0f, tallest = 0.0f;
    for (const std::string& item : m_items) {
        float itemHeight = 0.0f;
        widest = std::max(widest, TextWidth(measure, *m_font, item, itemHeight));
        tallest = std::max(tallest, itemHeight);
    }
    // Adding 0.999 before the cast rounds up, so 14.2 becomes 15 and rows do not cut their text.
    m_itemHeight = static_cast<int>(tallest + 0.999f);
    // The 4 pixels leave room around text drawn at x 2, and the 8 are for the scroll arrows, which
    // appear only when some rows do not fit.
    int width = static_cast<int>(widest + 0.999f) + 4 + (m_visibleRows < ItemCount() ? 8 : 0);
    width = std::max(width, rect.Width());

    // The hot item goes to the middle row unless it is near an end. With 20 items and 8 rows, item
    // 2 keeps the list at the top in row 2, item 15 gives first row 11 and row 4, and item 18 is
    // held at first row 12, in row 6. With no hot item the scroll position stays and the middle
    // row is used for placing.
    const int half = m_visibleRows / 2;
    int row = half;
    if (m_hot >= 0 && m_hot < half) {
        m_firstVisible = 0;
        row = m_hot;
    } else if (m_hot >= 0) {
        m_firstVisible = std::min(m_hot - half, ItemCount() - m_visibleRows);
        row = m_hot - m_firstVisible;
    }
    // Starting as inside lets the first move out of the window start the scroll timer.
    m_pointerInside = 1;
    m_scrollStep = 0;
    const int top = topLeft.y - row * m_itemHeight;
    const RECT placed{topLeft.x, top, topLeft.x + width, top + m_visibleRows * m_itemHeight + 2};
    if (!IsCreated()) {
        if (!Create(nullptr, placed, WS_POPUP, 0, {}, CS_DBLCLKS))
            return;
    } else {
        MoveWindow(placed);
    }
    // The capture brings mouse moves and the button release here even when the pointer is outside
    // the window.
    SetCapture();
    ShowWindow(true);
    Redraw();
}

void CKVGuiPopupList::Redraw()
{
    // The background need not be erased, since OnPaint fills the whole client area.
    Invalidate(false);
    UpdateWindow();
}

void CKVGuiPopupList::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    const RECT client = GetClientRect();
    const float w = static_cast<float>(client.Width()), h = static_cast<float>(client.Height());
    const graphics::SolidBrush background(ToArgb(m_background));
    g.FillRectangle(&background, 0, 0, w, h);
    const float rowHeight = static_cast<float>(m_itemHeight);
    for (int i = 0; i < m_visibleRows && m_firstVisible + i < ItemCount(); ++i) {
        const int item = m_firstVisible + i;
        const bool hot = item == m_hot;
        const graphics::SolidBrush row(ToArgb(hot ? m_highlightBackground : m_background));
        const float y = static_cast<float>(i) * rowHeight;
        g.FillRectangle(&row, 0, y, w, rowHeight);
        if (m_font) {
            const graphics::SolidBrush text(ToArgb(hot ? m_highlightTextColour : m_textColour));
            g.DrawString(m_items[static_cast<std::size_t>(item)], m_font.get(), graphics::PointF{2, y}, nullptr,
                         &text);
        }
    }
    if (m_visibleRows < ItemCount()) {
        const graphics::SolidBrush black(0xFF000000);
        const float left = w - kArrowSize;
        if (m_firstVisible > 0) {
            const graphics::PointF up[] = {{left, kArrowSize - 1}, {w - 1, kArrowSize - 1}, {left + kArrowSize / 2, 1}};
            g.FillPolygon(&black, up);
        }
        if (m_firstVisible < ItemCount() - m_visibleRows) {
            const float top = h - kArrowSize;
            const graphics::PointF down[] = {{left, top + 1}, {w - 1, top + 1}, {left + kArrowSize / 2, h - 1}};
            g.FillPolygon(&black, down);
        }
    }
    const graphics::Pen frame(kFrameColour, 1.0f);
    // The half-pixel offset centres the one-pixel line on the outermost pixels.
    g.DrawRectangle(&frame, 0.5f, 0.5f, w - 1, h - 1);
}

void CKVGuiPopupList::OnMouseMove(std::uint32_t, POINT point)
{
    const POINT screen = ClientToScreen(point);
    const RECT window = GetWindowRect();
    if (window.Contains(screen)) {
        // Coming back inside ends the scrolling that was started on leaving.
        if (!m_pointerInside)
            KillTimer(kScrollTimer);
        m_pointerInside = 1;
        if (m_itemHeight > 0) {
            // With rows 16 pixels high and first row 3, a pointer 40 pixels below the top is in
            // row 2, which is item 5.
            const int hot = (screen.y - window.top) / m_itemHeight + m_firstVisible;
            if (hot != m_hot) {
                m_hot = hot;
                Redraw();
            }
        }
        return;
    }
    // Outside the window no item is hot, so a release there reports an empty text.
    if (m_hot != -1) {
        m_hot = -1;
        Redraw();
    }
    if (screen.x >= window.left && screen.x <= window.right) {
        if (m_pointerInside)
            SetTimer(kScrollTimer, kScrollPeriodMs);
        const int offset = screen.y - window.top;
        if (screen.y < window.top) {
            // Division drops the fraction: 120 pixels above gives -2, and 30 pixels gives 0, which
            // is raised to -1 so that the list still moves. Below the window the offset counts
            // from its top edge, so 210 gives 4.
            m_scrollStep = offset / kPixelsPerScrollRow;
            if (m_scrollStep == 0)
                m_scrollStep = -1;
        } else {
            m_scrollStep = offset / kPixelsPerScrollRow;
        }
    }
    m_pointerInside = 0;
}

void CKVGuiPopupList::OnTimer(std::uintptr_t id)
{
    if (id != kScrollTimer)
        return;
    // The clamp stops scrolling at the first row and at the last full page.
    m_firstVisible = std::clamp(m_firstVisible + m_scrollStep, 0, std::max(0, ItemCount() - m_visibleRows));
    if (m_scrollStep != 0)
        Redraw();
}

void CKVGuiPopupList::OnLButtonUp(std::uint32_t, POINT)
{
    // The capture is released only if this window still holds it, so another window's capture is
    // left alone.
    if (WindowSystem* system = GetWindowSystem(); system && system->GetCapture() == this)
        system->ReleaseCapture();
    m_font.reset();
    KillTimer(kScrollTimer);
    DestroyWindow();
    // The owner is told last, after the window is gone; the hot row and the inside flag are
    // members and outlive it.
    if (m_owner)
        m_owner->OnPopupClosed(m_pointerInside != 0, GetHotText());
}

} // namespace korvane
