#pragma once
// RangeControl: the control inside the zoom slider. It holds a value range and shows a value as a position from 0
// to 1 on a logarithmic scale, so that the small zoom factors, where the user works most, take most of its length.
// Setting the range or the value does not repaint; the slider invalidates the window afterwards.
//
// Its window paints a track across the client area with a thumb at the position. While enabled, a press on the
// track puts the thumb under the pointer and a drag moves it; each step tells the parent with WM_HSCROLL
// (SB_THUMBTRACK while the button is down, SB_THUMBPOSITION at the release; lParam is the control), and the parent
// reads the position and turns it back into a value with ValueAt.
#include "platform/window/CWnd.h"

namespace korvane {

class RangeControl : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "RangeControl"; }

    // Stores the range; a maximum below the minimum swaps the two.
    void SetRange(float minimum, float maximum, float step);
    // The position of the value, limited to 0..1 (a value far below the range, whose position is not a number,
    // shows at 0).
    void SetValue(float value);
    // ln(((v - lo) / (hi - lo)) * 99 + 1) / ln(100): the minimum at 0, the maximum at 1; 0 for an empty range or a
    // step that is not positive.
    float PositionOf(float value) const;
    // The value at a position (the inverse of PositionOf) on a step of the range, within the range; the minimum for
    // an empty range or a step that is not positive.
    float ValueAt(float position) const;
    // Repaints the whole window only when the state changes.
    void SetEnabled(bool enabled);

    // The track in client pixels: where position 0 lies and its length to position 1 (at least 1).
    int TrackLeft() const;
    int TrackLength() const;
    // The position under a client x, within 0..1; the thumb's centre for the position.
    float PositionAt(int x) const;
    int ThumbCentre() const;
    bool IsDragging() const { return m_dragging; }

    float GetPosition() const { return m_position; }
    float GetStep() const { return m_step; }
    float GetMaximum() const { return m_maximum; }
    float GetMinimum() const { return m_minimum; }
    bool IsEnabled() const { return m_enabled != 0; }

protected:
    void OnPaint() override;
    bool OnEraseBkgnd() override { return false; }
    void OnLButtonDown(std::uint32_t flags, POINT point) override;
    void OnMouseMove(std::uint32_t flags, POINT point) override;
    void OnLButtonUp(std::uint32_t flags, POINT point) override;
    void OnCaptureChanged(CWnd* newCapture) override;

private:
    // The thumb goes under the x; the window repaints and the parent hears of it with the code.
    void DragTo(int x, int code);

    float m_position = 0.0f;
    float m_step = 0.0f;
    float m_maximum = 0.0f;
    float m_minimum = 0.0f;
    std::uint8_t m_enabled = 0;
    // The left button went down on the enabled control and has not come up.
    bool m_dragging = false;
};

} // namespace korvane
