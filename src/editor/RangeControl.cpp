#include "editor/RangeControl.h"

#include <cmath>
#include <utility>

namespace korvane {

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
    return std::log((value - m_minimum) / span * 99.0f + 1.0f) / std::log(100.0f);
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

} // namespace korvane
