#pragma once
// ZoomSliderWnd: the editor host's zoom slider window beside the schematic window. Its range control fills it and
// paints the zoom of the attached controller as a position; a drag of that position becomes the controller's zoom.
#include "editor/ZoomSlider.h"
#include "platform/window/CWnd.h"

namespace korvane {

class ZoomSliderWnd : public CWnd {
public:
    const char* GetRuntimeClassName() const override { return "ZoomSliderWnd"; }

    // The slider the controller attaches (CSchematicModifier::AttachZoomSlider).
    ZoomSlider& GetSlider() { return m_slider; }
    RangeControl& GetRangeControl() { return m_slider.GetRangeControl(); }

    LRESULT WindowProc(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate() override;
    void OnSize(std::uint32_t type, int cx, int cy) override;

private:
    ZoomSlider m_slider;
};

} // namespace korvane
