#include "editor/ZoomSlider.h"

#include "editor/CSchematicModifier.h"

#include <algorithm>
#include <utility>

namespace korvane {

ZoomSlider::~ZoomSlider()
{
    if (CSchematicModifier* controller = std::exchange(m_controller, nullptr))
        controller->AttachZoomSlider(nullptr);
}

void ZoomSlider::SetController(CSchematicModifier* controller)
{
    if (m_controller == controller)
        return;
    CSchematicModifier* previous = std::exchange(m_controller, controller);
    if (previous && previous != controller && previous->GetZoomSlider() == this)
        previous->AttachZoomSlider(nullptr);
    if (controller && controller->GetZoomSlider() != this)
        controller->AttachZoomSlider(this);
}

void ZoomSlider::SetRange(float value, float minimum, float maximum, float step)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
    SetValue(value);
}

void ZoomSlider::SetValue(float value)
{
    m_value = m_maximum > m_minimum ? std::clamp(value, m_minimum, m_maximum) : value;
}

} // namespace korvane
