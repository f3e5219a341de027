/*
 * Keeps the values of automatable parameters, one per program for the single parameter and one row
 * per program for the array, next to a live copy that the outputs show. Changes come from the host
 * through SetHostValue, from the schematic through L2R_TriggerId, and from program messages that
 * copy the store into the live values. Edits reach the store only while the component is unlocked,
 * and an explicit save writes it regardless. The busy flag and the last wave id keep a change from
 * coming back round as a new one.
 */
#include "components/host/VstParameters.h"

#include "components/data/DataPins.h"
#include "components/host/HostPins.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/CFloatBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace korvane {

using datapins::FireNew;
using datapins::Fire;
using datapins::PullFloat;
using datapins::PullInt;
using datapins::PullString;

namespace {

const ComponentNames kParameterNames{"VST Parameter",
                                     "Defines a parameter that can be automated and/or used as part of a preset"};
const ComponentNames kArrayNames{
    "VST Parameter Array", "Defines an array of VST parameters that you can then automate and/or use to create presets"};

// Inputs of VST Parameter.
enum ParameterInput { kValue = 1, kName = 2, kDisp = 3, kLabel = 4, kAuto = 5, kPreset = 6, kDef = 7, kRec = 8 };
// Inputs of VST Parameter Array.
enum ArrayInput {
    kArrN = 1,
    kArrIndex = 2,
    kArrValue = 3,
    kArrName = 4,
    kArrDisp = 5,
    kArrLabel = 6,
    kArrAuto = 7,
    kArrPreset = 8,
    kArrDef = 9,
    kArrArray = 10,
    kArrReset = 11,
    kArrRec = 12,
};
// Outputs of VST Parameter Array.
enum ArrayOutput { kOutGraph = 0, kOutValue = 1, kOutIndex = 2, kOutBefore = 3, kOutAfter = 4 };

// Data versions from which a further field is stored. Single parameter data of version 80, for
// example, holds the lock flag and the live value but no order. The array reads its lock flag in
// every version.
constexpr int kLockVersion = 23;
constexpr int kLiveValueVersion = 72;
constexpr int kOrderVersion = 83;

bool PullBool(CInstCustom& component, int input)
{
    return component.m_inputs[input]->R2L_GetBoolean(component.NewUniqueId());
}

} // namespace

// ---- VST Parameter ----

CInstVstParameter::CInstVstParameter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CVstParameterBase(synth, parent, type, x, y, kParameterNames)
{
}

// The live value is set in any case; the program's slot follows only when unlocked and inside the
// store. A locked parameter can therefore be moved while its preset keeps the old value.
void CInstVstParameter::StoreValue(float value)
{
    m_currentValue = value;
    if (!m_locked && m_programCount > 0 && HasValidProgram() &&
        m_currentProgram < static_cast<int>(m_values.size()))
        m_values[static_cast<std::size_t>(m_currentProgram)] = value;
}

void CInstVstParameter::SetHostValue(int, float value)
{
    if (m_busy || m_recording || value == m_currentValue)
        return;
    BusyScope busy(m_busy);
    // Keeping the new id means that this same wave, if the schematic leads it back to the Value
    // input, is recognised there and ignored.
    m_lastChangeId = NewUniqueId();
    // Output 1 fires before the value is stored, so whatever it triggers still reads the old
    // value; outputs 0 and 2 fire once the new one is in place.
    Fire(*this, 1, m_lastChangeId);
    StoreValue(value);
    Fire(*this, 0, m_lastChangeId);
    Fire(*this, 2, m_lastChangeId);
}

float CInstVstParameter::GetDefaultValue()
{
    return PullFloat(*this, kDef);
}

// The stored values are repaired silently. Output 0 fires only when the live value itself had to
// be replaced, and then only if the component is not quiet.
void CInstVstParameter::ReplaceNonFiniteValues()
{
    for (float& value : m_values)
        value = FiniteOrDefault(value);
    if (std::isfinite(m_currentValue))
        return;
    m_currentValue = GetDefaultValue();
    if (!IsQuiet())
        FireNew(*this, 0);
}

// Takes the live value from the store again, for use after the store was written directly, with
// the same firing order as SetHostValue. A program outside the store gives 0.
void CInstVstParameter::RefreshFromStore()
{
    if (m_busy)
        return;
    BusyScope busy(m_busy);
    m_lastChangeId = NewUniqueId();
    Fire(*this, 1, m_lastChangeId);
    m_currentValue = GetStoredValue(m_currentProgram, 0);
    Fire(*this, 0, m_lastChangeId);
    Fire(*this, 2, m_lastChangeId);
}

float CInstVstParameter::GetHostValue(int)
{
    return m_currentValue;
}

std::string CInstVstParameter::GetParamName(int)
{
    return PullString(*this, kName);
}

std::string CInstVstParameter::GetParamDisplay(int)
{
    return PullString(*this, kDisp);
}

std::string CInstVstParameter::GetParamLabel(int)
{
    return PullString(*this, kLabel);
}

bool CInstVstParameter::IsStoredInPresets()
{
    return OptionalFlag(kPreset);
}

bool CInstVstParameter::IsAutomatable()
{
    return OptionalFlag(kAuto);
}

int CInstVstParameter::GetParamIndex()
{
    return m_listIndex;
}

float CInstVstParameter::GetStoredValue(int program, int)
{
    return program >= 0 && program < static_cast<int>(m_values.size()) ? m_values[static_cast<std::size_t>(program)]
                                                                        : 0.0f;
}

void CInstVstParameter::SetStoredValue(int program, int, float value)
{
    if (program >= 0 && program < static_cast<int>(m_values.size()))
        m_values[static_cast<std::size_t>(program)] = value;
}

void CInstVstParameter::L2R_SetNProgs(int count, int)
{
    if (count < 0 || !IsStoredInPresets())
        return;
    // The store only grows. Going from 128 programs to 64 and back to 128 finds the upper 64
    // values unchanged; only slots that never existed take the default.
    if (count > static_cast<int>(m_values.size()))
        m_values.resize(static_cast<std::size_t>(count), GetDefaultValue());
    m_programCount = count;
}

void CInstVstParameter::L2R_SetCurrentProg(int program, int, int force)
{
    if (!IsStoredInPresets() || program < 0 || program >= m_programCount ||
        program >= static_cast<int>(m_values.size()))
        return;
    // A forced call reloads the program already selected and so discards an unstored live value:
    // with 0.2 stored and 0.7 live on a locked parameter, the live value becomes 0.2.
    if (!force && program == m_currentProgram)
        return;
    m_currentProgram = program;
    m_currentValue = m_values[static_cast<std::size_t>(program)];
    if (!IsQuiet())
        FireNew(*this, 0);
}

// Does not look at the lock, so this is how a live value changed under the lock gets into the
// preset.
void CInstVstParameter::L2R_SaveCurrentProg(int)
{
    if (IsStoredInPresets() && HasValidProgram() && m_currentProgram < static_cast<int>(m_values.size()))
        m_values[static_cast<std::size_t>(m_currentProgram)] = m_currentValue;
}

void CInstVstParameter::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case kValue:
        // A wave can reach the input over several links; only its first arrival counts.
        if (wave == m_lastChangeId)
            return;
        m_lastChangeId = wave;
        if (!HasValidProgram())
            return;
        Fire(*this, 1, wave);
        StoreValue(m_inputs[kValue]->R2L_GetFloat(wave));
        // Being busy while output 0 fires makes SetHostValue and RefreshFromStore ignore calls
        // that come back from the schematic. If the flag is already set, as when a host change
        // leads here under another wave, the value is stored but output 0 is not fired again,
        // which ends the loop.
        if (!m_busy) {
            BusyScope busy(m_busy);
            Fire(*this, 0, wave);
        }
        Fire(*this, 2, wave);
        ReportChange(m_currentValue);
        break;
    case kRec:
        m_recording = PullBool(*this, kRec);
        break;
    default:
        break;
    }
}

// Answers for every output alike, and gives 0 while no valid program is selected.
float CInstVstParameter::R2L_GetFloat(int, int)
{
    return HasValidProgram() ? m_currentValue : 0.0f;
}

void CInstVstParameter::Initialise()
{
    m_recording = PullBool(*this, kRec);
}

// LoadData reads the fields in exactly this order, so a new field has to go at the end and needs a
// version constant of its own.
void CInstVstParameter::SaveData(CArchive& ar)
{
    const auto count = static_cast<std::int32_t>(m_values.size());
    ar << count;
    for (float value : m_values)
        ar << value;
    ar << static_cast<std::uint8_t>(m_locked ? 1 : 0);
    ar << m_currentValue;
    ar << static_cast<std::int32_t>(m_order);
}

void CInstVstParameter::LoadData(CArchive& ar, int version)
{
    std::int32_t count = 0;
    ar >> count;
    // The count comes from the data and is checked before it sizes the vector.
    hostpins::CheckPayloadCount(ar, count, 4, "VST Parameter programs");
    std::vector<float> values(static_cast<std::size_t>(count));
    for (float& value : values)
        ar >> value;
    // The old values are replaced only after all new ones were read, so a read that throws leaves
    // them as they were.
    m_values = std::move(values);
    m_programCount = count;
    m_currentProgram = 0;
    if (version >= kLockVersion) {
        std::uint8_t locked = 0;
        ar >> locked;
        m_locked = locked != 0;
    }
    if (version >= kLiveValueVersion)
        ar >> m_currentValue;
    else
        m_currentValue = m_values.empty() ? 0.0f : m_values[0];
    if (version >= kOrderVersion) {
        std::int32_t order = 0;
        ar >> order;
        m_order = order;
    }
}

// ---- VST Parameter Array ----

CInstVstParameterArray::CInstVstParameterArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                               int y)
    : CVstParameterBase(synth, parent, type, x, y, kArrayNames)
{
}

float CInstVstParameterArray::GetDefaultValue()
{
    return PullFloat(*this, kArrDef);
}

void CInstVstParameterArray::ReplaceNonFiniteValues()
{
    for (auto& row : m_rows)
        for (float& value : row)
            value = FiniteOrDefault(value);
    bool changed = false;
    for (float& value : m_live) {
        if (!std::isfinite(value)) {
            value = GetDefaultValue();
            changed = true;
        }
    }
    if (changed)
        UpdateGraphAndOutputs(NewUniqueId());
}

// Rows and live values are resized together, so they keep one common length. Shrinking loses data:
// going from 4 elements to 2 and back to 4 leaves the default in the last two, in every program.
void CInstVstParameterArray::SetElementCount(int count)
{
    count = std::clamp(count, 0, datapins::kMaxElements);
    const float fill = GetDefaultValue();
    for (auto& row : m_rows)
        row.resize(static_cast<std::size_t>(count), fill);
    m_live.resize(static_cast<std::size_t>(count), fill);
}

void CInstVstParameterArray::UpdateCurrentElement()
{
    const int value = PullInt(*this, kArrIndex);
    const int count = GetElementCount();
    // With 4 elements an index of 9 becomes 3 and -2 becomes 0. With none the result is still 0,
    // which names no element, so users of the index must compare it with the size.
    m_currentElement = std::max(value < count - 1 ? value : count - 1, 0);
}

// Publishes the live values as a fresh buffer and then fires the graph and value outputs on one
// wave. The previous buffer is freed here, so a pointer from R2L_GetGraph must not be kept across
// this call. An empty array gives a null graph.
void CInstVstParameterArray::UpdateGraphAndOutputs(int wave)
{
    if (!GetSynth() || IsQuiet())
        return;
    if (m_live.empty()) {
        m_graph.reset();
    } else {
        auto graph = std::make_unique<CFloatBuffer>(static_cast<int>(m_live.size()));
        std::copy(m_live.begin(), m_live.end(), graph->GetData());
        m_graph = std::move(graph);
    }
    Fire(*this, kOutGraph, wave);
    Fire(*this, kOutValue, wave);
}

void CInstVstParameterArray::StoreLiveRow()
{
    if (!m_locked && HasValidProgram())
        m_rows[static_cast<std::size_t>(m_currentProgram)] = m_live;
}

void CInstVstParameterArray::ReportRow()
{
    if (m_busy || !IsAutomatable())
        return;
    BusyScope busy(m_busy);
    // The loop runs over a copy because a report can lead back into the schematic and change
    // m_live, which would invalidate the iteration.
    for (float value : std::vector<float>(m_live))
        m_inputs[0]->R2L_PresetChange(value, this);
}

// The display and label inputs carry one text at a time, so the wanted element is made current for
// the pull. Firing the index output first lets the schematic work out the text for that element:
// list index 12 with m_listIndex 10 asks for element 2. The user's own element is put back
// afterwards.
std::string CInstVstParameterArray::ElementText(int listIndex, int input)
{
    const int saved = m_currentElement;
    m_currentElement = listIndex - m_listIndex;
    FireNew(*this, kOutIndex);
    std::string text = PullString(*this, input);
    m_currentElement = saved;
    return text;
}

// Prefers a graph and asks for a float array only when there is no graph. Returns false, with the
// live values untouched, when nothing arrived.
bool CInstVstParameterArray::TakeArrayInput(int wave)
{
    std::vector<float> values;
    InputConnector& input = *m_inputs[kArrArray];
    if (const CFloatBuffer* graph = input.R2L_GetGraph(wave)) {
        if (graph->GetData())
            values.assign(graph->GetData(), graph->GetData() + graph->GetCount());
    } else if (const FloatArrayValue* array = input.R2L_GetFloatArray(wave)) {
        values.assign(array->begin(), array->end());
    }
    if (values.empty())
        return false;
    // The input never changes the element count: 3 values sent to 5 elements leave the default in
    // the last two, and surplus values are cut off.
    values.resize(static_cast<std::size_t>(GetElementCount()), GetDefaultValue());
    m_live = std::move(values);
    return true;
}

void CInstVstParameterArray::SetHostValue(int listIndex, float value)
{
    // The host numbers parameters across the whole list, while m_listIndex is the position of this
    // array's first element. A number belonging to another component falls outside the range and
    // is ignored.
    const int element = listIndex - m_listIndex;
    if (m_busy || m_recording || element < 0 || element >= static_cast<int>(m_live.size()))
        return;
    BusyScope busy(m_busy);
    m_lastChangeId = NewUniqueId();
    Fire(*this, kOutBefore, m_lastChangeId);
    m_live[static_cast<std::size_t>(element)] = value;
    // Only the changed element is stored, so other live values that differ from the preset stay
    // unstored.
    if (!m_locked && HasValidProgram()) {
        auto& row = m_rows[static_cast<std::size_t>(m_currentProgram)];
        if (element < static_cast<int>(row.size()))
            row[static_cast<std::size_t>(element)] = value;
    }
    UpdateGraphAndOutputs(m_lastChangeId);
    Fire(*this, kOutAfter, m_lastChangeId);
}

float CInstVstParameterArray::GetHostValue(int listIndex)
{
    return GetLiveValue(listIndex);
}

float CInstVstParameterArray::GetLiveValue(int listIndex)
{
    const int element = listIndex - m_listIndex;
    return element >= 0 && element < static_cast<int>(m_live.size()) ? m_live[static_cast<std::size_t>(element)]
                                                                      : 0.0f;
}

std::string CInstVstParameterArray::GetParamName(int listIndex)
{
    // List index -1 stands for the first element. The suffix counts from 1, so list index 12 with
    // m_listIndex 10 gives "-3".
    const int element = listIndex == -1 ? 0 : listIndex - m_listIndex;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%d", element + 1);
    return PullString(*this, kArrName) + suffix;
}

std::string CInstVstParameterArray::GetParamDisplay(int listIndex)
{
    return ElementText(listIndex, kArrDisp);
}

std::string CInstVstParameterArray::GetParamLabel(int listIndex)
{
    return ElementText(listIndex, kArrLabel);
}

bool CInstVstParameterArray::IsStoredInPresets()
{
    return OptionalFlag(kArrPreset);
}

bool CInstVstParameterArray::IsAutomatable()
{
    return OptionalFlag(kArrAuto);
}

// The position in the host's list of the element currently selected, which changes with the Index
// input.
int CInstVstParameterArray::GetParamIndex()
{
    return m_listIndex + m_currentElement;
}

float CInstVstParameterArray::GetStoredValue(int program, int listIndex)
{
    const int element = listIndex - m_listIndex;
    if (program < 0 || program >= static_cast<int>(m_rows.size()))
        return 0.0f;
    const auto& row = m_rows[static_cast<std::size_t>(program)];
    return element >= 0 && element < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(element)] : 0.0f;
}

void CInstVstParameterArray::SetStoredValue(int program, int listIndex, float value)
{
    const int element = listIndex - m_listIndex;
    if (program < 0 || program >= static_cast<int>(m_rows.size()))
        return;
    auto& row = m_rows[static_cast<std::size_t>(program)];
    if (element >= 0 && element < static_cast<int>(row.size()))
        row[static_cast<std::size_t>(element)] = value;
}

void CInstVstParameterArray::L2R_SetNProgs(int count, int)
{
    if (!IsStoredInPresets())
        return;
    const int elements = GetElementCount();
    // Rows are only added, at the present element count and filled with the default. A lower or
    // negative count leaves the store alone.
    if (static_cast<int>(m_rows.size()) < count)
        m_rows.resize(static_cast<std::size_t>(count),
                      std::vector<float>(static_cast<std::size_t>(elements), GetDefaultValue()));
}

void CInstVstParameterArray::L2R_SetCurrentProg(int program, int, int force)
{
    if (!IsStoredInPresets() || program < 0 || program >= static_cast<int>(m_rows.size()))
        return;
    if (!force && program == m_currentProgram)
        return;
    m_currentProgram = program;
    // The whole row is copied, so live edits that were not stored are lost. Later edits work on
    // the copy and reach the row only through the storing steps.
    m_live = m_rows[static_cast<std::size_t>(program)];
    UpdateGraphAndOutputs(NewUniqueId());
}

void CInstVstParameterArray::RefreshFromStore()
{
    if (!HasValidProgram())
        return;
    m_live = m_rows[static_cast<std::size_t>(m_currentProgram)];
    UpdateGraphAndOutputs(NewUniqueId());
}

// Like the single parameter, saves the live values even when locked.
void CInstVstParameterArray::L2R_SaveCurrentProg(int)
{
    if (HasValidProgram())
        m_rows[static_cast<std::size_t>(m_currentProgram)] = m_live;
}

void CInstVstParameterArray::L2R_TriggerId(int wave, int connector)
{
    const int input = ConnectorIndex(connector);
    // The index keeps a wave id of its own, since one wave may set both the index and the value.
    // With a shared id the second arrival would be dropped as a repeat and the value would never
    // be written.
    if (input == kArrIndex) {
        if (wave == m_lastIndexId)
            return;
        m_lastIndexId = wave;
        UpdateCurrentElement();
        Fire(*this, kOutIndex, wave);
        return;
    }
    if (wave == m_lastChangeId)
        return;
    m_lastChangeId = wave;
    // Value, array and reset edits need a program to belong to and at least one element. The count
    // input does without this test, as it is what creates the elements.
    const bool editable = HasValidProgram() && GetElementCount() > 0;
    switch (input) {
    case kArrN:
        Fire(*this, kOutBefore, wave);
        SetElementCount(m_inputs[kArrN]->R2L_GetInt(wave));
        UpdateGraphAndOutputs(wave);
        Fire(*this, kOutAfter, wave);
        break;
    case kArrValue: {
        // The count can shrink without the index being read again, so the current element may lie
        // past the end: index 3 after a change from 4 elements to 2.
        if (!editable || m_currentElement >= GetElementCount())
            return;
        Fire(*this, kOutBefore, wave);
        const float value = m_inputs[kArrValue]->R2L_GetFloat(wave);
        const auto element = static_cast<std::size_t>(m_currentElement);
        if (element < m_live.size())
            m_live[element] = value;
        // Indexing the row by element relies on every row having the common element count.
        if (!m_locked)
            m_rows[static_cast<std::size_t>(m_currentProgram)][element] = value;
        UpdateGraphAndOutputs(wave);
        Fire(*this, kOutAfter, wave);
        ReportChange(value);
        break;
    }
    case kArrArray:
        if (!editable)
            return;
        Fire(*this, kOutBefore, wave);
        if (!TakeArrayInput(wave))
            return;
        // The incoming values are stored before the outputs fire, so a reader triggered by them
        // finds store and live values in agreement unless the component is locked.
        StoreLiveRow();
        UpdateGraphAndOutputs(wave);
        Fire(*this, kOutAfter, wave);
        ReportRow();
        break;
    case kArrReset:
        if (!editable)
            return;
        Fire(*this, kOutBefore, wave);
        std::fill(m_live.begin(), m_live.end(), GetDefaultValue());
        StoreLiveRow();
        UpdateGraphAndOutputs(wave);
        Fire(*this, kOutAfter, wave);
        ReportRow();
        break;
    case kArrRec:
        m_recording = PullBool(*this, kArrRec);
        break;
    default:
        break;
    }
}

// The buffer remains owned by this component; the result is null while there are no elements.
CFloatBuffer* CInstVstParameterArray::R2L_GetGraph(int, int)
{
    return m_graph.get();
}

float CInstVstParameterArray::R2L_GetFloat(int, int connector)
{
    if (ConnectorIndex(connector) != kOutValue || m_currentElement < 0 ||
        m_currentElement >= static_cast<int>(m_live.size()))
        return 0.0f;
    return m_live[static_cast<std::size_t>(m_currentElement)];
}

int CInstVstParameterArray::R2L_GetInt(int, int connector)
{
    return ConnectorIndex(connector) == kOutIndex ? m_currentElement : 0;
}

void CInstVstParameterArray::Initialise()
{
    if (!GetSynth())
        return;
    // The inputs' present state is read once here, because otherwise the recording flag and the
    // current element would change only when their inputs are triggered.
    m_recording = PullBool(*this, kArrRec);
    UpdateCurrentElement();
    m_lastChangeId = NewUniqueId();
    UpdateGraphAndOutputs(m_lastChangeId);
}

void CInstVstParameterArray::SaveData(CArchive& ar)
{
    const int elements = GetElementCount();
    ar << static_cast<std::int32_t>(m_rows.size()) << static_cast<std::int32_t>(elements);
    // Every row is written at the full element count, with 0 for a missing value, so the data
    // holds exactly rows times elements values, as LoadData expects.
    for (const auto& row : m_rows)
        for (int e = 0; e < elements; ++e)
            ar << (e < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(e)] : 0.0f);
    ar << static_cast<std::uint8_t>(m_locked ? 1 : 0);
    for (int e = 0; e < elements; ++e)
        ar << (e < static_cast<int>(m_live.size()) ? m_live[static_cast<std::size_t>(e)] : 0.0f);
    ar << static_cast<std::int32_t>(m_order);
}

void CInstVstParameterArray::LoadData(CArchive& ar, int version)
{
    std::int32_t rows = 0;
    std::int32_t elements = 0;
    ar >> rows >> elements;
    hostpins::CheckPayloadCount(ar, rows, 0, "VST Parameter Array rows");
    // With zero elements the product below is 0 whatever the row count, so that check alone would
    // let a huge number of rows be allocated.
    if (rows > hostpins::kMaxPrograms)
        CArchive::ThrowFormatError("VST Parameter Array rows: stored count " + std::to_string(rows) +
                                   " exceeds the program limit");
    hostpins::CheckPayloadCount(ar, elements, 0, "VST Parameter Array elements");
    // The product is formed in 64 bits: 100000 rows of 50000 elements make 5000000000, which does
    // not fit in 32.
    hostpins::CheckPayloadCount(ar, static_cast<std::int64_t>(rows) * elements, 4, "VST Parameter Array values");
    const float fill = GetDefaultValue();
    // Rows beyond the stored count are kept, and the next step brings them to the stored width
    // too, so all rows stay equally long.
    if (static_cast<int>(m_rows.size()) < rows)
        m_rows.resize(static_cast<std::size_t>(rows));
    for (auto& row : m_rows)
        row.resize(static_cast<std::size_t>(elements), fill);
    for (int r = 0; r < rows; ++r)
        for (float& value : m_rows[static_cast<std::size_t>(r)])
            ar >> value;
    std::uint8_t locked = 0;
    ar >> locked;
    m_locked = locked != 0;
    // When there are rows, row 0 gives the live values their length, which decides how many are
    // read next, and for data before version 72 also their content.
    m_live = m_rows.empty() ? std::vector<float>() : m_rows[0];
    if (version >= kLiveValueVersion)
        for (float& value : m_live)
            ar >> value;
    if (version >= kOrderVersion) {
        std::int32_t order = 0;
        ar >> order;
        m_order = order;
    }
}

} // namespace korvane
