#pragma once
// The drag accumulators: a left-button drag at the end of a Mouse chain moves a value between limits by a scale
// per grid unit of pointer motion, from where it was. X Drag Accumulate follows horizontal motion, Y Drag
// Accumulate vertical motion, XY Drag Accumulate both. During a drag the component holds the window's mouse
// capture, the engine's capture and the capture marks of the links above it; with "Hide Cursor" on, the pointer
// is hidden and put back at its park point whenever it reaches an edge of the screen.
//
// A drag whose release never came (the window lost the mouse) ends at the next press, which then starts a new
// drag, or at the first message after the engine's capture owner was taken from it: the pointer is shown again.
#include "model/CInstCustom.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace korvane {

struct MouseMessage;

// The drag protocol shared by the three members; the axes are the derived class's.
class CDragAccumulatorBase : public CInstCustom {
public:
    using CInstCustom::CInstCustom;
    ~CDragAccumulatorBase() override;
    // A drag still running gives its captures back and shows the pointer.
    void LeaveEngine() override;

    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;

    // Screen pixels.
    POINT m_parkPoint;
    CInstCustom* m_dragSource = nullptr;
    std::uint8_t m_dragging = 0;
    std::uint8_t m_cursorHidden = 0;

    // Clamped to [min, max]; a minimum above the maximum wins.
    static float Clamp(float value, float min, float max);

protected:
    // Base, start and scale of every axis at the start of a drag.
    virtual void TakeStart(const MouseMessage& message) = 0;
    // Pulls limits and scales, re-bases an axis whose scale changed, triggers "Value Changed" (or "Before
    // Change"), then computes and clamps the values.
    virtual void Step(const MouseMessage& message) = 0;
    // Whether the screen point touches an edge that this component's axes watch.
    virtual bool AtScreenEdge(POINT pointer, SIZE screen) const = 0;
    // Base = current value on every axis.
    virtual void Rebase() = 0;
    // The value outputs, then "After Change".
    virtual void TriggerAfterStep() = 0;
    // The outputs triggered when a drag ends, in order.
    virtual std::span<const int> EndOrder() const = 0;
    virtual int DraggingOutput() const = 0;
    virtual int HideCursorInput() const = 0;
    // Output i with a new id.
    void Trigger(int output);
    void Trigger(std::initializer_list<int> outputs);
    float Pull(int input);

private:
    void Start(int wave, MouseMessage& message);
    // After the value is computed, while the pointer is hidden.
    void KeepPointerOnScreen();
    // Captures given back; with released, the value outputs fire in the end order.
    void End(int wave, bool released);
    // The screen point of the message's position at the start of the drag.
    POINT ParkPointOf(const MouseMessage& message);
};

// X and Y Drag Accumulate: one axis.
class CSingleDragAccumulate : public CDragAccumulatorBase {
public:
    CSingleDragAccumulate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                          bool horizontal);

    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;

    float m_base = 0.0f;
    float m_value = 0.0f;
    float m_start = 0.0f;
    float m_scale = 0.0f;
    std::int32_t m_lastSetId = -1;

protected:
    void TakeStart(const MouseMessage& message) override;
    void Step(const MouseMessage& message) override;
    bool AtScreenEdge(POINT pointer, SIZE screen) const override;
    void Rebase() override { m_base = m_value; }
    void TriggerAfterStep() override { Trigger({0, 2}); }
    std::span<const int> EndOrder() const override;
    int DraggingOutput() const override { return 4; }
    int HideCursorInput() const override { return 5; }

private:
    float Position(const MouseMessage& message) const;

    bool m_horizontal;
};

class CInstXDragAccumulate : public CSingleDragAccumulate {
public:
    CInstXDragAccumulate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override { return "X Drag Accumulate"; }
    std::string GetDescription() override;
};

class CInstYDragAccumulate : public CSingleDragAccumulate {
public:
    CInstYDragAccumulate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override { return "Y Drag Accumulate"; }
    std::string GetDescription() override;
};

class CInstXYDragAccumulate : public CDragAccumulatorBase {
public:
    using CDragAccumulatorBase::CDragAccumulatorBase;

    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    std::string GetDisplayName() override { return "XY Drag Accumulate"; }
    std::string GetDescription() override;

    float m_baseX = 0.0f, m_baseY = 0.0f;
    float m_valueX = 0.0f, m_valueY = 0.0f;
    float m_startX = 0.0f, m_startY = 0.0f;
    float m_scaleX = 0.0f, m_scaleY = 0.0f;
    std::int32_t m_lastSetXId = -1, m_lastSetYId = -1;

protected:
    void TakeStart(const MouseMessage& message) override;
    void Step(const MouseMessage& message) override;
    bool AtScreenEdge(POINT pointer, SIZE screen) const override;
    void Rebase() override;
    void TriggerAfterStep() override { Trigger({0, 1, 3}); }
    std::span<const int> EndOrder() const override;
    int DraggingOutput() const override { return 5; }
    int HideCursorInput() const override { return 9; }
};

} // namespace korvane
