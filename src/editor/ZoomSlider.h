#pragma once
// ZoomSlider: the zoom control beside a schematic window. It shows the zoom of the editing controller it is linked
// to, both ways, through its range control; the design environment makes its window and turns a drag of the
// position back into a zoom.
#include "editor/RangeControl.h"

namespace korvane {

class CSchematicModifier;

class ZoomSlider {
public:
    ZoomSlider() = default;
    // Detaches from the controller.
    ~ZoomSlider();
    ZoomSlider(const ZoomSlider&) = delete;
    ZoomSlider& operator=(const ZoomSlider&) = delete;

    // Links the controller both ways: the one attached before is told to let go first, then the new one answers
    // with the range and the control is enabled; null disables it. Nothing when it is the one attached.
    void SetController(CSchematicModifier* controller);
    CSchematicModifier* GetController() const { return m_controller; }
    // The range, then the value, then the control's window is invalidated whole.
    void SetRange(float value, float minimum, float maximum, float step);
    // The value, then the control's window is invalidated whole.
    void SetValue(float value);

    RangeControl& GetRangeControl() { return m_rangeControl; }
    const RangeControl& GetRangeControl() const { return m_rangeControl; }

private:
    void InvalidateControl();

    RangeControl m_rangeControl;
    CSchematicModifier* m_controller = nullptr;
};

} // namespace korvane
