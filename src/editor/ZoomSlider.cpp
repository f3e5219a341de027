/*
 * Ties a zoom control to one editing controller and keeps the link in step on both sides; values
 * arrive through SetRange and SetValue, which redraw the control.
 */
#include "editor/ZoomSlider.h"

#include "editor/CSchematicModifier.h"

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
    // Cleared before the old controller is told, so a call back with null returns at once.
    CSchematicModifier* previous = std::exchange(m_controller, nullptr);
    if (previous && previous->GetZoomSlider() == this)
        previous->AttachZoomSlider(nullptr);
    m_controller = controller;
    if (!controller) {
        m_rangeControl.SetEnabled(false);
        return;
    }
    // m_controller is already set here, so a call back with the same controller ends at the first
    // check.
    if (controller->GetZoomSlider() != this)
        controller->AttachZoomSlider(this);
    m_rangeControl.SetEnabled(true);
}

void ZoomSlider::SetRange(float value, float minimum, float maximum, float step)
{
    m_rangeControl.SetRange(minimum, maximum, step);
    m_rangeControl.SetValue(value);
    InvalidateControl();
}

void ZoomSlider::SetValue(float value)
{
    m_rangeControl.SetValue(value);
    InvalidateControl();
}

void ZoomSlider::InvalidateControl()
{
    if (m_rangeControl.IsCreated())
        m_rangeControl.Invalidate(true);
}

} // namespace korvane
