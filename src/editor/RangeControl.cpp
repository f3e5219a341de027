/*
 * Turns a value into a thumb position on a logarithmic track and pointer movement back into a
 * position. SetValue stores the result of PositionOf, while a drag goes through PositionAt; both
 * end in m_position, from which ThumbCentre and OnPaint place the thumb. The position is kept
 * unrounded, and steps come in only when ValueAt is asked for a value. A drag lives from the
 * button press to its release or the loss of the mouse capture, with m_dragging as its only state.
 */
#include "editor/RangeControl.h"

#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pen.h"
#include "platform/window/PaintDC.h"
#include "platform/window/ScrollBar.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvane {

namespace {

// Pixels between the client edges and the ends of the track; half the thumb's width fits in them.
constexpr int kTrackMargin = 6;
constexpr float kThumbWidth = 9.0f;
constexpr float kThumbHeight = 16.0f;
constexpr float kGrooveHeight = 4.0f;
constexpr graphics::ARGB kFace = 0xFFF0F0F0;
constexpr graphics::ARGB kGroove = 0xFFA0A0A0;
constexpr graphics::ARGB kThumb = 0xFF4078FF;
constexpr graphics::ARGB kThumbDisabled = 0xFFC8C8C8;
constexpr graphics::ARGB kThumbEdge = 0xFF404040;

} // namespace

// The position is left alone, so it stands for another value in the new range until SetValue is
// called again.
void RangeControl::SetRange(float minimum, float maximum, float step)
{
    if (maximum < minimum)
        std::swap(minimum, maximum);
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
}

float RangeControl::PositionOf(float value) const
{
    const float span = m_maximum - m_minimum;
    if (!(span > 0.0f) || !(m_step > 0.0f))
        return 0.0f;
    // In a range of 1 to 100 the value 10 gives ln(10) / ln(100) = 0.5, so half the track covers 1
    // to 10. A value at least span / 99 below the minimum makes the logarithm minus infinity or
    // not a number.
    return std::log((value - m_minimum) / span * 99.0f + 1.0f) / std::log(100.0f);
}

float RangeControl::ValueAt(float position) const
{
    const float span = m_maximum - m_minimum;
    if (!(span > 0.0f) || !(m_step > 0.0f))
        return m_minimum;
    const float value = m_minimum + span * (std::pow(100.0f, std::clamp(position, 0.0f, 1.0f)) - 1.0f) / 99.0f;
    // Steps are counted from zero, not from the minimum. With a range of 1 to 100 and a step of 3,
    // position 0 rounds to 0 and is raised to 1, while position 1 gives 99.
    return std::clamp(std::round(value / m_step) * m_step, m_minimum, m_maximum);
}

void RangeControl::SetValue(float value)
{
    const float position = PositionOf(value);
    if (position > 1.0f)
        m_position = 1.0f;
    else if (!(position > 0.0f))
        m_position = 0.0f;
    else
        m_position = position;
}

void RangeControl::SetEnabled(bool enabled)
{
    if (IsEnabled() == enabled)
        return;
    m_enabled = enabled ? 1 : 0;
    if (IsCreated())
        Invalidate(true);
}

// ---- The window ----

int RangeControl::TrackLeft() const
{
    return kTrackMargin;
}

int RangeControl::TrackLength() const
{
    // The lower limit of 1 keeps the division in PositionAt valid in a very narrow window.
    return std::max(1, GetClientRect().Width() - 2 * kTrackMargin);
}

float RangeControl::PositionAt(int x) const
{
    return std::clamp(static_cast<float>(x - TrackLeft()) / static_cast<float>(TrackLength()), 0.0f, 1.0f);
}

int RangeControl::ThumbCentre() const
{
    return TrackLeft() + static_cast<int>(std::lround(m_position * static_cast<float>(TrackLength())));
}

void RangeControl::OnPaint()
{
    CPaintDC dc(*this);
    graphics::Graphics& graphics = dc.GetGraphics();
    const RECT client = GetClientRect();
    const float width = static_cast<float>(client.Width());
    const float height = static_cast<float>(client.Height());
    const graphics::SolidBrush face(kFace);
    // OnEraseBkgnd erases nothing, so the whole client area is filled here first.
    graphics.FillRectangle(&face, 0.0f, 0.0f, width, height);
    const graphics::SolidBrush groove(kGroove);
    graphics.FillRectangle(&groove, static_cast<float>(TrackLeft()), (height - kGrooveHeight) / 2.0f,
                           static_cast<float>(TrackLength()), kGrooveHeight);
    const graphics::SolidBrush thumb(IsEnabled() ? kThumb : kThumbDisabled);
    const float thumbLeft = static_cast<float>(ThumbCentre()) - kThumbWidth / 2.0f;
    // Leaves 2 pixels above and below: a height of 12 gives a thumb of 8, and from 20 up it stays
    // at 16.
    const float thumbHeight = std::clamp(height - 4.0f, 1.0f, kThumbHeight);
    const float thumbTop = (height - thumbHeight) / 2.0f;
    graphics.FillRectangle(&thumb, thumbLeft, thumbTop, kThumbWidth, thumbHeight);
    const graphics::Pen edge(kThumbEdge, 1.0f);
    graphics.DrawRectangle(&edge, thumbLeft, thumbTop, kThumbWidth, thumbHeight);
}

void RangeControl::DragTo(int x, int code)
{
    // The position must be set before the message, since SendMessage returns only after the parent
    // has handled it and read the position.
    m_position = PositionAt(x);
    Invalidate(true);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_HSCROLL, static_cast<WPARAM>(code), reinterpret_cast<LPARAM>(this));
}

void RangeControl::OnLButtonDown(std::uint32_t, POINT point)
{
    if (!IsEnabled())
        return;
    m_dragging = true;
    // With the capture, moves outside the window still arrive; PositionAt limits them to the ends
    // of the track.
    SetCapture();
    DragTo(point.x, SB_THUMBTRACK);
}

void RangeControl::OnMouseMove(std::uint32_t, POINT point)
{
    if (m_dragging)
        DragTo(point.x, SB_THUMBTRACK);
}

void RangeControl::OnLButtonUp(std::uint32_t, POINT point)
{
    if (!m_dragging)
        return;
    // Cleared before the final message, so that the parent sees IsDragging as false when
    // SB_THUMBPOSITION arrives.
    m_dragging = false;
    if (WindowSystem* system = GetWindowSystem(); system && system->GetCapture() == this)
        system->ReleaseCapture();
    DragTo(point.x, SB_THUMBPOSITION);
}

void RangeControl::OnCaptureChanged(CWnd* newCapture)
{
    // Losing the capture to another window ends the drag at its last position, without an
    // SB_THUMBPOSITION.
    if (newCapture != this)
        m_dragging = false;
    CWnd::OnCaptureChanged(newCapture);
}

} // namespace korvane
