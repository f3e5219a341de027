#pragma once
// RangeControl: the control inside the zoom slider. It holds a value range and shows a value as a position from 0
// to 1 on a logarithmic scale, so that the small zoom factors, where the user works most, take most of its length.
// Setting the range or the value does not repaint; the slider invalidates the window afterwards.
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
    // Repaints the whole window only when the state changes.
    void SetEnabled(bool enabled);

    float GetPosition() const { return m_position; }
    float GetStep() const { return m_step; }
    float GetMaximum() const { return m_maximum; }
    float GetMinimum() const { return m_minimum; }
    bool IsEnabled() const { return m_enabled != 0; }

private:
    float m_position = 0.0f;
    float m_step = 0.0f;
    float m_maximum = 0.0f;
    float m_minimum = 0.0f;
    std::uint8_t m_enabled = 0;
};

} // namespace korvane
