/*
 * Turns captured mouse movement into values held between limits, for one axis or two. The base
 * class runs the drag: a left press starts it, each captured move steps it and the release ends
 * it, with the mouse capture, the cursor and the notifications handled on the way. The subclasses
 * supply the arithmetic and the order of the closing triggers. A value is computed from its base
 * plus the scaled distance from the press point, not added up move by move. Outside the mouse
 * protocol, a trigger at a set input replaces the value.
 */
#include "components/gui/DragAccumulators.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ModulePanelGui.h"
#include "platform/Archive.h"
#include "platform/window/CWnd.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <bit>

namespace korvane {

namespace {

// Output indices in the order End triggers them after a release; the value outputs do not come
// first.
constexpr int kSingleEndOrder[] = {1, 0, 2, 3};
constexpr int kPairEndOrder[] = {2, 0, 1, 3, 4};

// The pointer's screen position, or null without a window system.
WindowSystem* Pointer()
{
    return WindowSystem::Current();
}

// Floats are archived as their 32-bit pattern, so a saved value comes back bit for bit.
float ReadFloat(CArchive& ar)
{
    std::int32_t bits = 0;
    ar >> bits;
    return std::bit_cast<float>(bits);
}

void WriteFloat(CArchive& ar, float value)
{
    ar << std::bit_cast<std::int32_t>(value);
}

} // namespace

// ---- The drag protocol ----

CDragAccumulatorBase::~CDragAccumulatorBase()
{
    LeaveEngineOnce();
}

// Covers a component that leaves in mid-drag: without this the engine would go on pointing at it
// as capture owner and the cursor would stay hidden. No output is triggered.
void CDragAccumulatorBase::LeaveEngine()
{
    if (CSynth* synth = m_dragSource ? GetSynth() : nullptr; synth && synth->m_pCaptureOwner == this) {
        synth->m_pCaptureOwner = nullptr;
        synth->ReleaseMouseCapture();
    }
    if (m_cursorHidden && Pointer())
        Pointer()->ShowCursor(true);
    CInstCustom::LeaveEngine();
}

float CDragAccumulatorBase::Clamp(float value, float min, float max)
{
    // The lower limit is applied last, so it wins when the limits are crossed: value 5 with min 10
    // and max 0 gives 10. std::clamp would be undefined there.
    return std::max(std::min(value, max), min);
}

void CDragAccumulatorBase::Trigger(int output)
{
    // A new id for each trigger, since a receiver may ignore an id it has already seen, as the set
    // inputs here do.
    m_outputs[output]->L2R_TriggerId(NewUniqueId());
}

void CDragAccumulatorBase::Trigger(std::initializer_list<int> outputs)
{
    for (int output : outputs)
        Trigger(output);
}

float CDragAccumulatorBase::Pull(int input)
{
    return m_inputs[input]->R2L_GetFloat(NewUniqueId());
}

bool CDragAccumulatorBase::R2L_GetBoolean(int, int connector)
{
    return ConnectorIndex(connector) == DraggingOutput() && m_dragging;
}

int CDragAccumulatorBase::R2L_GetInt(int wave, int connector)
{
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(R2L_GetFloat(wave, connector));
}

void CDragAccumulatorBase::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    CSynth* synth = GetSynth();
    // A drag whose release was lost: a new press, or an engine capture taken from it, ends it first.
    if (m_dragSource && (message->m_type == MouseMessage::kLeftDown || (synth && synth->m_pCaptureOwner != this)))
        End(NewUniqueId(), false);
    switch (message->m_type) {
    case MouseMessage::kLeftDown:
        // A press is left alone while another component owns the capture. If a stale drag of this
        // one was just ended above, the way is free again.
        if (!m_dragSource && !(synth && synth->m_pCaptureOwner))
            Start(wave, *message);
        break;
    case MouseMessage::kMoveCaptured:
        if (!m_dragSource)
            return;
        Step(*message);
        // Parking comes after the step, because the rebase starts from the value the step has just
        // computed.
        if (m_cursorHidden)
            KeepPointerOnScreen();
        TriggerAfterStep();
        message->m_handled = 1;
        break;
    case MouseMessage::kLeftUpCaptured:
        if (!m_dragSource)
            return;
        End(wave, true);
        message->m_handled = 1;
        break;
    default:
        break;
    }
}

void CDragAccumulatorBase::Start(int wave, MouseMessage& message)
{
    if (CSynth* synth = GetSynth()) {
        synth->CaptureMouse();
        synth->m_pCaptureOwner = this;
    }
    m_dragSource = message.m_pSource;
    TakeStart(message);
    message.m_handled = 1;
    m_inputs[0]->R2L_SetCapture(NewUniqueId());
    // Set before the trigger, so a listener that pulls the dragging output in response reads true.
    m_dragging = 1;
    m_outputs[DraggingOutput()]->L2R_TriggerId(wave);
    m_parkPoint = ParkPointOf(message);
    // Read once per drag; a change at this input takes effect at the next press.
    m_cursorHidden = m_inputs[HideCursorInput()]->R2L_GetBoolean(NewUniqueId()) ? 1 : 0;
    if (m_cursorHidden && Pointer())
        Pointer()->ShowCursor(false);
}

POINT CDragAccumulatorBase::ParkPointOf(const MouseMessage& message)
{
    float moduleX = 0.0f, moduleY = 0.0f, panelX = 0.0f, panelY = 0.0f;
    if (message.m_pSource) {
        if (CInstModule* module = message.m_pSource->GetParent()) {
            moduleX = module->m_x;
            moduleY = module->m_y;
        }
        if (auto* gui = dynamic_cast<ModulePanelGui*>(message.m_pSource)) {
            panelX = gui->GetPanelLeft();
            panelY = gui->GetPanelTop();
        }
    }
    float originX = 0.0f, originY = 0.0f;
    CSynth* synth = GetSynth();
    if (synth && synth->m_pCurrentModule)
        synth->m_pCurrentModule->GetViewOrigin(originX, originY);
    const float s = message.m_scale;
    POINT point{static_cast<int>((moduleX + message.m_untransformedX + panelX) * s - originX + 0.5f),
                static_cast<int>((moduleY + message.m_untransformedY + panelY) * s - originY + 0.5f)};
    if (CWnd* window = synth ? synth->GetEditorWindow() : nullptr)
        point = window->ClientToScreen(point);
    return point;
}

void CDragAccumulatorBase::KeepPointerOnScreen()
{
    WindowSystem* system = Pointer();
    if (!system || !AtScreenEdge(system->GetCursorPos(), system->GetScreenSize()))
        return;
    // Rebase before the pointer jumps, so that the next move counts from the value reached and the
    // jump does not undo it.
    Rebase();
    system->SetCursorPos(m_parkPoint);
}

void CDragAccumulatorBase::End(int wave, bool released)
{
    // Cleared first, so a mouse message that comes in during the triggers below finds no drag to
    // end a second time.
    m_dragSource = nullptr;
    // The capture is given back if it is still held here; one that another component has taken
    // since is left to it.
    if (CSynth* synth = GetSynth(); synth && synth->m_pCaptureOwner == this) {
        synth->m_pCaptureOwner = nullptr;
        synth->ReleaseMouseCapture();
    }
    m_inputs[0]->R2L_ReleaseCapture(NewUniqueId());
    // A drag whose release was lost skips these triggers, but the dragging output still reports
    // its end.
    if (released) {
        for (int output : EndOrder())
            Trigger(output);
    }
    // Cleared after the closing triggers, so a listener that pulls the dragging output during them
    // still reads true.
    m_dragging = 0;
    m_outputs[DraggingOutput()]->L2R_TriggerId(wave);
    if (m_cursorHidden) {
        if (WindowSystem* system = Pointer()) {
            system->ShowCursor(true);
            // Puts the pointer back where the press was, however far the hidden cursor has
            // travelled.
            system->SetCursorPos(m_parkPoint);
        }
        m_cursorHidden = 0;
    }
}

// ---- X and Y ----

CSingleDragAccumulate::CSingleDragAccumulate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y, bool horizontal)
    : CDragAccumulatorBase(synth, parent, type, x, y), m_horizontal(horizontal)
{
}

std::span<const int> CSingleDragAccumulate::EndOrder() const
{
    return kSingleEndOrder;
}

float CSingleDragAccumulate::Position(const MouseMessage& message) const
{
    return m_horizontal ? message.m_x : message.m_y;
}

void CSingleDragAccumulate::TakeStart(const MouseMessage& message)
{
    m_base = m_value;
    m_start = Position(message);
    m_scale = Pull(3);
}

void CSingleDragAccumulate::Step(const MouseMessage& message)
{
    const float min = Pull(1), max = Pull(2), scale = Pull(3);
    if (scale != m_scale) {
        m_base = m_value;
        m_scale = scale;
    }
    // Triggered before the value changes, so a listener that pulls output 0 in response still gets
    // the old value.
    Trigger(1);
    // Base 0.5, scale 0.01 and a move from 40 to 60 give 0.7, or 0.6 if that is the maximum. The
    // base keeps its value when the limit cuts in, so the pointer must first come back over the
    // excess before the value moves again.
    m_value = Clamp(m_base + m_scale * (Position(message) - m_start), min, max);
}

bool CSingleDragAccumulate::AtScreenEdge(POINT pointer, SIZE screen) const
{
    // Just the dragged axis counts. On a screen 1920 wide the edge begins at x = 1916 on the right
    // and at 0 on the left.
    return m_horizontal ? pointer.x <= 0 || pointer.x > screen.cx - 5 : pointer.y <= 0 || pointer.y > screen.cy - 5;
}

void CSingleDragAccumulate::L2R_TriggerId(int wave, int connector)
{
    if (wave == m_lastSetId)
        return;
    // The id is recorded whichever input it came through, so one wave is handled once for all of
    // them.
    m_lastSetId = wave;
    if (ConnectorIndex(connector) != 4)
        return;
    m_value = Clamp(Pull(4), Pull(1), Pull(2));
    m_outputs[0]->L2R_TriggerId(wave);
}

float CSingleDragAccumulate::R2L_GetFloat(int, int connector)
{
    return ConnectorIndex(connector) == 0 ? m_value : 0.0f;
}

void CSingleDragAccumulate::LoadData(CArchive& ar, int)
{
    // Restored without clamping and without a trigger.
    m_value = ReadFloat(ar);
}

void CSingleDragAccumulate::SaveData(CArchive& ar)
{
    WriteFloat(ar, m_value);
}

CInstXDragAccumulate::CInstXDragAccumulate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CSingleDragAccumulate(synth, parent, type, x, y, true)
{
}

std::string CInstXDragAccumulate::GetDescription()
{
    return "Manages the mapping between horizontal mouse dragging and a change of value between two limits.\nUse "
           "this to provide interaction that is only dependent on the X-coord motion of the mouse";
}

CInstYDragAccumulate::CInstYDragAccumulate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CSingleDragAccumulate(synth, parent, type, x, y, false)
{
}

std::string CInstYDragAccumulate::GetDescription()
{
    return "Manages the mapping between vertical mouse dragging and a change of value between two limits.\nUse this "
           "to provide interaction that is only dependent on the Y-coord motion of the mouse";
}

// ---- XY ----

std::string CInstXYDragAccumulate::GetDescription()
{
    return "Manages the mapping between mouse dragging and change of values between two pairs of limits.\nUse this "
           "to provide interaction that is dependent on the X and Y-coord motion of the mouse";
}

std::span<const int> CInstXYDragAccumulate::EndOrder() const
{
    return kPairEndOrder;
}

void CInstXYDragAccumulate::TakeStart(const MouseMessage& message)
{
    m_baseX = m_valueX;
    m_baseY = m_valueY;
    m_startX = message.m_x;
    m_startY = message.m_y;
    m_scaleX = Pull(3);
    m_scaleY = Pull(7);
}

void CInstXYDragAccumulate::Step(const MouseMessage& message)
{
    // Inputs 1 to 3 are the minimum, maximum and scale of x, inputs 5 to 7 those of y.
    const float minX = Pull(1), maxX = Pull(2), scaleX = Pull(3);
    const float minY = Pull(5), maxY = Pull(6), scaleY = Pull(7);
    if (scaleX != m_scaleX) {
        m_baseX = m_valueX;
        m_scaleX = scaleX;
    }
    if (scaleY != m_scaleY) {
        m_baseY = m_valueY;
        m_scaleY = scaleY;
    }
    // As with one axis, this goes out before either value changes.
    Trigger(2);
    m_valueX = Clamp(m_baseX + m_scaleX * (message.m_x - m_startX), minX, maxX);
    m_valueY = Clamp(m_baseY + m_scaleY * (message.m_y - m_startY), minY, maxY);
}

bool CInstXYDragAccumulate::AtScreenEdge(POINT pointer, SIZE screen) const
{
    // Either axis at an edge is enough, and parking then moves the pointer on both.
    return pointer.x <= 0 || pointer.x > screen.cx - 5 || pointer.y <= 0 || pointer.y > screen.cy - 5;
}

void CInstXYDragAccumulate::Rebase()
{
    // The start points stay, because the pointer goes back to the press point they describe. With
    // start 10, base 0 and scale 0.5, a move to 30 gives 10; after parking at 10 the sum is 10 +
    // 0.5 * 0, so the value holds.
    m_baseX = m_valueX;
    m_baseY = m_valueY;
}

void CInstXYDragAccumulate::L2R_TriggerId(int wave, int connector)
{
    // One axis: once per id, its value from the set input clamped to its limits, then its output and "Value
    // Changed" with the incoming id.
    const auto set = [&](std::int32_t& lastId, float& value, int minInput, int output) {
        if (wave == lastId)
            return;
        lastId = wave;
        // The set input lies three after the minimum: for y, minInput 5 pulls inputs 8, 5 and 6.
        value = Clamp(Pull(minInput + 3), Pull(minInput), Pull(minInput + 1));
        m_outputs[output]->L2R_TriggerId(wave);
        m_outputs[2]->L2R_TriggerId(wave);
    };
    // Each axis has its own last id, so one wave can set both.
    if (ConnectorIndex(connector) == 4)
        set(m_lastSetXId, m_valueX, 1, 0);
    else if (ConnectorIndex(connector) == 8)
        set(m_lastSetYId, m_valueY, 5, 1);
}

float CInstXYDragAccumulate::R2L_GetFloat(int, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_valueX;
    case 1:
        return m_valueY;
    default:
        return 0.0f;
    }
}

void CInstXYDragAccumulate::LoadData(CArchive& ar, int)
{
    // x before y, the order SaveData writes them in.
    m_valueX = ReadFloat(ar);
    m_valueY = ReadFloat(ar);
}

void CInstXYDragAccumulate::SaveData(CArchive& ar)
{
    WriteFloat(ar, m_valueX);
    WriteFloat(ar, m_valueY);
}

} // namespace korvane
