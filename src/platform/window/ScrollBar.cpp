/*
 * Turns presses, drags and timer ticks on the bar into scroll messages for the parent, and paints
 * from the same geometry that the hit test uses. A press on an arrow or the track sends its code
 * and starts the repeat, while a press on the thumb starts a drag that moves only nTrackPos. nPos
 * changes in SetScrollInfo alone, so the parent has to answer the messages by setting a position,
 * or the thumb returns to the old one on release.
 */
#include "platform/window/ScrollBar.h"

#include "platform/graphics/Brush.h"
#include "platform/graphics/GraphicsPath.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

constexpr std::uintptr_t kRepeatTimer = 1;
constexpr std::uint32_t kFirstRepeatMs = 400;
constexpr std::uint32_t kRepeatMs = 50;
constexpr int kMinimumThumb = 8;

constexpr graphics::ARGB kTrack = 0xFFE8E8E8;
constexpr graphics::ARGB kButton = 0xFFD0D0D0;
constexpr graphics::ARGB kThumb = 0xFFA8A8A8;
constexpr graphics::ARGB kArrow = 0xFF505050;
constexpr graphics::ARGB kDisabledArrow = 0xFFA0A0A0;

} // namespace

void CScrollBar::SetScrollInfo(const SCROLLINFO& info, bool redraw)
{
    if (info.fMask & SIF_RANGE) {
        m_info.nMin = info.nMin;
        // A maximum below the minimum is raised to it, so the range never runs backwards.
        m_info.nMax = std::max(info.nMin, info.nMax);
    }
    if (info.fMask & SIF_PAGE)
        m_info.nPage = info.nPage;
    if (info.fMask & SIF_POS)
        m_info.nPos = info.nPos;
    // Clamped whatever the mask names, because a new range or page can leave the old position
    // outside. With 0 to 99 and a page of 10, Travel is 90 and a position of 95 becomes 90.
    m_info.nPos = std::clamp(m_info.nPos, m_info.nMin, m_info.nMin + Travel());
    // During a drag nTrackPos belongs to the pointer, so a parent that sets the position on
    // SB_THUMBTRACK doesn't disturb it.
    if (!m_thumbDrag)
        m_info.nTrackPos = m_info.nPos;
    if (redraw && IsCreated())
        Invalidate(false);
}

int CScrollBar::SetScrollPos(int position, bool redraw)
{
    const int previous = m_info.nPos;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(info, redraw);
    return previous;
}

int CScrollBar::Travel() const
{
    // Computed in 64 bits, since nMax - nMin + 1 can exceed an int.
    const long long beyond = static_cast<long long>(m_info.nMax) - m_info.nMin + 1 - static_cast<long long>(m_info.nPage);
    return static_cast<int>(std::max(0LL, beyond));
}

int CScrollBar::Length() const
{
    const RECT client = GetClientRect();
    return IsVertical() ? client.Height() : client.Width();
}

int CScrollBar::ButtonLength() const
{
    // A bar shorter than two full buttons is split between them: a length of 20 gives 10 each and
    // no track.
    return std::min(kThickness, Length() / 2);
}

int CScrollBar::TrackLength() const
{
    return std::max(0, Length() - 2 * ButtonLength());
}

// The thumb takes the page's share of the track. A bar 200 long has a track of 168, so a page of
// 10 in a range of 100 gives 168 * 10 / 100 = 16. Small results are raised to kMinimumThumb, but
// never beyond the track.
int CScrollBar::ThumbLength() const
{
    const int track = TrackLength();
    const long long range = static_cast<long long>(m_info.nMax) - m_info.nMin + 1;
    if (range <= 0 || m_info.nPage == 0)
        return std::min(track, kMinimumThumb);
    const long long length = track * std::min<long long>(m_info.nPage, range) / range;
    return static_cast<int>(std::clamp<long long>(length, std::min(track, kMinimumThumb), track));
}

// Maps the position onto the room the thumb can move in. With a room of 168 - 16 = 152 and a
// travel of 90, position 45 lies at 76 and the thumb starts at 16 + 76 = 92.
int CScrollBar::ThumbStart() const
{
    const int travel = Travel();
    const int room = TrackLength() - ThumbLength();
    const int position = m_thumbDrag ? m_info.nTrackPos : m_info.nPos;
    const int offset = travel > 0 ? static_cast<int>(static_cast<long long>(room) * (position - m_info.nMin) / travel) : 0;
    return TrackStart() + offset;
}

// The ends are tested before the thumb, so what remains is track. For the thumb at 92 to 107, 50
// pages up, 120 pages down and 190 is the end arrow. Horizontal bars use the same codes for left
// and right.
int CScrollBar::CodeAt(int along) const
{
    if (along < TrackStart())
        return SB_LINEUP;
    if (along >= TrackStart() + TrackLength())
        return SB_LINEDOWN;
    if (along < ThumbStart())
        return SB_PAGEUP;
    if (along >= ThumbStart() + ThumbLength())
        return SB_PAGEDOWN;
    return -1;
}

void CScrollBar::Notify(int code, int position)
{
    if (CWnd* parent = GetParent()) {
        const WPARAM wParam = MAKELONG(static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(position));
        parent->SendMessage(IsVertical() ? WM_VSCROLL : WM_HSCROLL, wParam, reinterpret_cast<LPARAM>(this));
    }
}

void CScrollBar::OnLButtonDown(std::uint32_t, POINT point)
{
    if (!IsWindowEnabled())
        return;
    // Keeps moves and the release coming here when the pointer leaves the bar.
    SetCapture();
    const int code = CodeAt(Along(point));
    if (code < 0) {
        m_thumbDrag = true;
        m_grabOffset = Along(point) - ThumbStart();
        m_info.nTrackPos = m_info.nPos;
        return;
    }
    m_repeatCode = code;
    Notify(code);
    SetTimer(kRepeatTimer, kFirstRepeatMs);
}

void CScrollBar::OnTimer(std::uintptr_t id)
{
    // Other timers, and a tick with no repeating code, go to the base class.
    if (id != kRepeatTimer || m_repeatCode < 0) {
        CWnd::OnTimer(id);
        return;
    }
    // Replaces the longer first delay with the short repeat interval from the first tick on.
    SetTimer(kRepeatTimer, kRepeatMs);
    Notify(m_repeatCode);
}

void CScrollBar::OnMouseMove(std::uint32_t flags, POINT point)
{
    if (!m_thumbDrag) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    const int room = TrackLength() - ThumbLength();
    const int travel = Travel();
    // Taking off the grab offset keeps the thumb from jumping under the pointer. Grabbed 8 pixels
    // in and dragged to 101, it gets offset 101 - 8 - 16 = 77, which rounds to position (77 * 90 +
    // 76) / 152 = 46.
    const int offset = std::clamp(Along(point) - m_grabOffset - TrackStart(), 0, std::max(0, room));
    // The position whose thumb lies nearest the pointer.
    const int position =
        m_info.nMin + (room > 0 ? static_cast<int>((static_cast<long long>(offset) * travel + room / 2) / room) : 0);
    if (position != m_info.nTrackPos) {
        // Stored before Notify, so a parent that calls GetScrollInfo while handling the message
        // finds the new position.
        m_info.nTrackPos = position;
        Invalidate(false);
        Notify(SB_THUMBTRACK, position);
    }
}

void CScrollBar::OnLButtonUp(std::uint32_t flags, POINT point)
{
    CWnd::OnLButtonUp(flags, point);
    if (GetWindowSystem() && GetWindowSystem()->GetCapture() == this)
        GetWindowSystem()->ReleaseCapture();
    if (m_thumbDrag) {
        // Cleared before notifying, so that a position the parent sets in reply also updates
        // nTrackPos.
        m_thumbDrag = false;
        Notify(SB_THUMBPOSITION, m_info.nTrackPos);
    } else if (m_repeatCode < 0) {
        // A release with no drag or repeat under way sends no SB_ENDSCROLL.
        return;
    }
    KillTimer(kRepeatTimer);
    m_repeatCode = -1;
    Notify(SB_ENDSCROLL);
    Invalidate(false);
}

void CScrollBar::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& g = dc.GetGraphics();
    const RECT client = GetClientRect();
    const bool vertical = IsVertical();
    const float across = static_cast<float>(vertical ? client.Width() : client.Height());
    // A rectangle along the bar from a position, of a length.
    auto part = [&](int start, int length) {
        return vertical ? graphics::RectF{0.0f, static_cast<float>(start), across, static_cast<float>(length)}
                        : graphics::RectF{static_cast<float>(start), 0.0f, static_cast<float>(length), across};
    };
    auto fill = [&g](const graphics::Brush& brush, const graphics::RectF& r) {
        g.FillRectangle(&brush, r.X, r.Y, r.Width, r.Height);
    };
    fill(graphics::SolidBrush(kTrack), part(0, Length()));
    const graphics::SolidBrush button(kButton);
    const int buttonLength = ButtonLength();
    const graphics::RectF buttons[2] = {part(0, buttonLength), part(Length() - buttonLength, buttonLength)};
    // When the whole range fits in the page there is nothing to scroll, so the arrows turn pale
    // and no thumb is drawn.
    const bool enabled = IsWindowEnabled() && Travel() > 0;
    const graphics::SolidBrush arrow(enabled ? kArrow : kDisabledArrow);
    for (int i = 0; i < 2; ++i) {
        const graphics::RectF& r = buttons[i];
        g.FillRectangle(&button, r.X + 1, r.Y + 1, r.Width - 2, r.Height - 2);
        // A triangle pointing away from the track.
        const float cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2, s = std::min(r.Width, r.Height) / 4;
        // The sign of d turns the tip: in a 16 by 16 first button of a vertical bar the tip is at
        // y 4 and the base at y 12.
        const float d = i == 0 ? -s : s;
        const std::array<graphics::PointF, 3> points =
            vertical ? std::array<graphics::PointF, 3>{{{cx, cy + d}, {cx - s, cy - d}, {cx + s, cy - d}}}
                     : std::array<graphics::PointF, 3>{{{cx + d, cy}, {cx - d, cy - s}, {cx - d, cy + s}}};
        graphics::GraphicsPath path;
        path.AddPolygon(points);
        g.FillPath(&arrow, &path);
    }
    if (enabled) {
        const graphics::RectF r = part(ThumbStart(), ThumbLength());
        fill(graphics::SolidBrush(kThumb), vertical ? graphics::RectF{r.X + 2, r.Y, r.Width - 4, r.Height}
                                                    : graphics::RectF{r.X, r.Y + 2, r.Width, r.Height - 4});
    }
}

} // namespace korvane
