/*
 * Keeps the value of Float, Int and Boolean in step with the text shown for it. A push, a pull, an
 * attached holder's report, a drag, a click or a stored record goes through SetValue, which writes
 * value and text together; typed text goes the other way, through ApplyValueText. The value is set
 * before a push leaves, so a component that pulls back during the push gets the new one. Float and
 * Int differ mainly in how a drag distance becomes a step.
 */
#include "components/data/ValueComponents.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/CLocaleText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

namespace {

// The largest drag step.
constexpr double kMaxStep = 100000.0;

// With Ctrl held and the pointer right of the start: a power of ten, one more per four units.
float ControlStepRight(float dx)
{
    // The integer division makes the exponent: dx 3 gives 1, dx 9 gives 100, and from dx 20 on the
    // cap holds the step at 100000.
    return static_cast<float>(std::min(std::pow(10.0, static_cast<int>(dx) / 4), kMaxStep));
}

} // namespace

// ---- Float ----

CInstFloat::CInstFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDragValueBase(synth, parent, type, x, y)
{
}

void CInstFloat::SetValue(float value)
{
    m_value = value;
    m_valueText = FormatC("%g", static_cast<double>(value));
}

void CInstFloat::L2R_TriggerId(int wave, int)
{
    // Recorded before the input is read, so a pull that comes back here meanwhile finds this wave
    // already noted.
    m_lastPushId = wave;
    SetValue(m_inputs[0]->R2L_GetFloat(wave));
    PassOnPush(wave);
}

float CInstFloat::R2L_GetFloat(int wave, int)
{
    if (TakesInputOnPull(wave))
        SetValue(m_inputs[0]->R2L_GetFloat(wave));
    return m_value;
}

void CInstFloat::ApplyValueText()
{
    // Only the value is derived here; the typed text is not rewritten, where SetValue would put it
    // in the "%g" form.
    m_value = static_cast<float>(AtofC(m_valueText));
    PushAppliedValue();
}

void CInstFloat::TakeAttachedValue(int wave, int)
{
    // The report must be accepted before the holder is used below; a refused one changes nothing
    // and pushes nothing.
    if (!AcceptAttachedReport(wave))
        return;
    SetValue(m_attached.m_pHolder->R2L_GetFloat(wave));
    PushOutputOnly(wave);
}

float CInstFloat::StepFor(float dx, bool control) const
{
    if (control) {
        if (dx > 0.0f)
            return ControlStepRight(dx);
        if (dx == 0.0f)
            return 1.0f;
        // Left of the start the step shrinks by ten per four units: dx -9 gives -9 / 4 = -2, a
        // power of 100 and a step of 0.01. It never falls below 0.000001.
        const double power = std::pow(10.0, -(static_cast<int>(dx) / 4));
        return power >= 1000000.0 ? 0.000001f : static_cast<float>(1.0 / power);
    }
    if (dx > 0.0f)
        return static_cast<float>(std::min(static_cast<double>(dx), kMaxStep));
    if (dx == 0.0f)
        return 0.0f;
    // Without Ctrl the step shrinks smoothly, by ten per ten units: dx -10 gives 0.1, dx -20 gives
    // 0.01.
    return static_cast<float>(1.0 / std::pow(10.0, std::fabs(dx) * 0.1));
}

void CInstFloat::MoveFromStart(float step, float dy)
{
    // Counted from the value at drag start, so rounding does not add up over many moves. Start 5,
    // step 0.5 and dy -3.7 give 5 + 0.5 * 3 = 6.5.
    SetValue(m_startValue - step * std::trunc(dy));
}

void CInstFloat::SaveData(CArchive& ar)
{
    CDataValueBase::SaveData(ar);
    // Stored as a number because the text is shorter: "%g" keeps six significant digits, so
    // 0.1234567 reads 0.123457.
    ar << m_value;
}

void CInstFloat::LoadData(CArchive& ar, int version)
{
    CDataValueBase::LoadData(ar, version);
    float value = 0.0f;
    ar >> value;
    SetValue(value);
}

// ---- Int ----

CInstInt::CInstInt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDragValueBase(synth, parent, type, x, y)
{
}

void CInstInt::SetValue(int value)
{
    m_value = value;
    m_valueText = FormatC("%d", value);
}

void CInstInt::L2R_TriggerId(int wave, int)
{
    m_lastPushId = wave;
    SetValue(m_inputs[0]->R2L_GetInt(wave));
    PassOnPush(wave);
}

int CInstInt::R2L_GetInt(int wave, int)
{
    if (TakesInputOnPull(wave))
        SetValue(m_inputs[0]->R2L_GetInt(wave));
    return m_value;
}

void CInstInt::ApplyValueText()
{
    m_value = AtoiC(m_valueText);
    PushAppliedValue();
}

void CInstInt::TakeAttachedValue(int wave, int)
{
    if (!AcceptAttachedReport(wave))
        return;
    SetValue(m_attached.m_pHolder->R2L_GetInt(wave));
    PushOutputOnly(wave);
}

float CInstInt::StepFor(float dx, bool control) const
{
    // Without Ctrl the step grows smoothly: dx 2 gives about 3.16 and dx 4 gives 10. At or left of
    // the start it stays 1, as an Int has no finer step.
    if (dx > 0.0f)
        return control ? ControlStepRight(dx) : static_cast<float>(std::min(std::pow(10.0, dx / 4.0), kMaxStep));
    return 1.0f;
}

void CInstInt::MoveFromStart(float step, float dy)
{
    const double change = std::trunc(static_cast<double>(step) * std::trunc(dy) - 0.5);
    const double value = static_cast<double>(m_startValue) - change;
    // Worked out in double and clamped before the cast, because converting a double outside the
    // int range is undefined. A drag past the largest int stops there.
    SetValue(static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                         static_cast<double>(std::numeric_limits<int>::max()))));
}

void CInstInt::SaveData(CArchive& ar)
{
    CDataValueBase::SaveData(ar);
    ar << m_value;
}

void CInstInt::LoadData(CArchive& ar, int version)
{
    CDataValueBase::LoadData(ar, version);
    SetValue(ar.ReadInt());
}

// ---- Boolean ----

CInstBoolean::CInstBoolean(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDataValueBase(synth, parent, type, x, y, "False", 6.0f)
{
}

void CInstBoolean::SetValue(bool value)
{
    m_value = value;
    m_valueText = value ? "True" : "False";
}

void CInstBoolean::L2R_TriggerId(int wave, int)
{
    m_lastPushId = wave;
    SetValue(m_inputs[0]->R2L_GetBoolean(wave));
    PassOnPush(wave);
}

bool CInstBoolean::R2L_GetBoolean(int wave, int)
{
    if (TakesInputOnPull(wave))
        SetValue(m_inputs[0]->R2L_GetBoolean(wave));
    return m_value;
}

void CInstBoolean::ApplyValueText()
{
    m_value = m_valueText == "True";
    PushAppliedValue();
}

void CInstBoolean::TakeAttachedValue(int wave, int)
{
    if (!AcceptAttachedReport(wave))
        return;
    SetValue(m_attached.m_pHolder->R2L_GetBoolean(wave));
    PushOutputOnly(wave);
}

void CInstBoolean::OnMouse(MouseMessage& message)
{
    if (message.m_type != MouseMessage::kLeftDown)
        return;
    // Copied before SetValue overwrites the text, since the edit notice needs both the old and the
    // new one.
    const std::string oldText = m_valueText;
    SetValue(!m_value);
    PushNewValue();
    CSynth* synth = GetSynth();
    SendEditNotify(synth ? synth->GetEditorWindow() : nullptr, oldText, m_valueText, false, false);
}

int CInstBoolean::GetEditAreaAt(float, float)
{
    return 0;
}

void CInstBoolean::SaveData(CArchive& ar)
{
    CDataValueBase::SaveData(ar);
    ar << static_cast<std::uint8_t>(m_value ? 1 : 0);
}

void CInstBoolean::LoadData(CArchive& ar, int version)
{
    CDataValueBase::LoadData(ar, version);
    SetValue(ar.ReadByte() != 0);
}

} // namespace korvane
