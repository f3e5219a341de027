#pragma once
// The value components Float, Int and Boolean: each holds one value, shows it in its edit field and passes it on.
// A push at the input takes the input's value and passes the push on; typing, dragging (Float, Int) or clicking
// (Boolean) sets the value and pushes it with a new id. Float and Int drag their value with the handle in the
// last unit of the edit field.
#include "components/data/CDataValueBase.h"

namespace korvane {

// What Float and Int share: the drag handle and the drag.
class CDragValueBase : public CDataValueBase {
public:
    using CDataValueBase::CDataValueBase;

    // A left-button-down on the handle starts a drag (capturing the mouse), elsewhere it opens the edit; moves and
    // the button's release while captured drag.
    void OnMouse(MouseMessage& message) override;
    // 0 over the handle (the normal cursor), 1 elsewhere.
    int GetEditAreaAt(float x, float y) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;

    bool IsDragging() const { return m_dragging != 0; }
    float GetDragStep() const { return m_dragStep; }

protected:
    // The step for the horizontal distance dx (units of 8 pixels) while |dy| > 1 and Shift is up.
    virtual float StepFor(float dx, bool control) const = 0;
    // The value at drag start moved by the step for the vertical distance dy; the text follows.
    virtual void MoveFromStart(float step, float dy) = 0;
    virtual void KeepStartValue() = 0;
    // The stem and arrow colour while dragging.
    virtual graphics::ARGB DragColour() const = 0;

private:
    // Whether the point (grid units of the schematic) lies on the handle, tested in pixels at the parent's zoom.
    bool OnHandle(float x, float y) const;
    void DragStep(float x, float y);

    std::uint8_t m_dragging = 0;
    float m_dragStep = 0.0f;
    float m_startY = 0.0f;
    float m_startX = 0.0f;
};

class CInstFloat : public CDragValueBase {
public:
    CInstFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    void ApplyValueText() override;
    void TakeAttachedValue(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
    std::string GetDisplayName() override { return "Float"; }
    std::string GetDescription() override { return "Floating point data component"; }

    float GetValue() const { return m_value; }
    // The value, and its text in the "%g" form.
    void SetValue(float value);

protected:
    float StepFor(float dx, bool control) const override;
    void MoveFromStart(float step, float dy) override;
    void KeepStartValue() override { m_startValue = m_value; }
    graphics::ARGB DragColour() const override { return 0xFF4080E6; }

private:
    float m_value = 0.0f;
    float m_startValue = 0.0f;
};

class CInstInt : public CDragValueBase {
public:
    CInstInt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    void ApplyValueText() override;
    void TakeAttachedValue(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
    std::string GetDisplayName() override { return "Int"; }
    std::string GetDescription() override { return "Integer data component"; }

    int GetValue() const { return m_value; }
    // The value, and its text in the "%d" form.
    void SetValue(int value);

protected:
    float StepFor(float dx, bool control) const override;
    void MoveFromStart(float step, float dy) override;
    void KeepStartValue() override { m_startValue = m_value; }
    graphics::ARGB DragColour() const override { return 0xFF008400; }

private:
    std::int32_t m_value = 0;
    std::int32_t m_startValue = 0;
};

class CInstBoolean : public CDataValueBase {
public:
    static constexpr int kCheckBoxResource = 187;

    CInstBoolean(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    // Exactly "True" is true.
    void ApplyValueText() override;
    void TakeAttachedValue(int wave, int connector) override;
    // A left-button-down flips the value, pushes it and tells the schematic window (an undo step).
    void OnMouse(MouseMessage& message) override;
    int GetEditAreaAt(float x, float y) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
    std::string GetDisplayName() override { return "Boolean"; }
    std::string GetDescription() override
    {
        return "Boolean data component taking values that are either True or False. Just click to switch between "
               "values";
    }

    bool GetValue() const { return m_value; }
    // The value, and its text "True" or "False".
    void SetValue(bool value);

protected:
    int AttachedResource() const override { return kCheckBoxResource; }

private:
    bool m_value = false;
};

} // namespace korvane
