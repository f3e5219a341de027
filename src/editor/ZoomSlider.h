#pragma once
// ZoomSlider: the zoom control beside a schematic window. It mirrors the zoom of the editing controller it is
// linked to, both ways. So far the link, the range and the value it shows; the drawing and the dragging come with
// the rest of the editor.
namespace korvane {

class CSchematicModifier;

class ZoomSlider {
public:
    ZoomSlider() = default;
    // Detaches from the controller.
    ~ZoomSlider();
    ZoomSlider(const ZoomSlider&) = delete;
    ZoomSlider& operator=(const ZoomSlider&) = delete;

    // Links the controller both ways, detaching the one attached before; null detaches.
    void SetController(CSchematicModifier* controller);
    CSchematicModifier* GetController() const { return m_controller; }
    void SetRange(float value, float minimum, float maximum, float step);
    // The value shown, kept inside the range.
    void SetValue(float value);

    float GetValue() const { return m_value; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    float GetStep() const { return m_step; }

private:
    CSchematicModifier* m_controller = nullptr;
    float m_value = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    float m_step = 0.0f;
};

} // namespace korvane
