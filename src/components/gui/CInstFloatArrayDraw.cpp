/*
 * Keeps a float array that the user draws into by dragging. Each Set trigger pulls the drag flag,
 * index and value, and joins the new point to the previous one, held in m_lastIndex and
 * m_lastValue, by a straight line, so elements skipped by a fast drag are filled too. Resize
 * alters the length, and Replace loads new contents into the existing length. Resize and Set fire
 * output 0 when the array changes, while Replace fires nothing.
 */
#include "components/gui/CInstFloatArrayDraw.h"

#include "components/data/DataPins.h"
#include "runtime/CFloatBuffer.h"

#include <algorithm>

namespace korvane {

namespace {

const ComponentNames kFloatArrayDraw{"Float Array Draw", "For drawing a line into a float array while dragging"};

enum Input { kSize = 0, kIndex = 1, kValue = 2, kDrag = 3, kSet = 4, kReplace = 5 };

} // namespace

CInstFloatArrayDraw::CInstFloatArrayDraw(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFloatArrayDraw)
{
}

void CInstFloatArrayDraw::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case kSize:
        Resize(wave);
        break;
    case kSet:
        Set(wave);
        break;
    case kReplace:
        Replace(wave);
        break;
    default:
        break;
    }
}

FloatArrayValue* CInstFloatArrayDraw::R2L_GetFloatArray(int, int)
{
    // The caller gets a pointer to the member itself, so it sees later changes and must not
    // outlive the component.
    return &m_array;
}

void CInstFloatArrayDraw::Resize(int wave)
{
    const int size = std::clamp(m_inputs[kSize]->R2L_GetInt(wave), 0, datapins::kMaxElements);
    if (static_cast<std::size_t>(size) == m_array.size())
        return;
    // Growing appends zeros and keeps the old values; shrinking drops the tail.
    m_array.resize(static_cast<std::size_t>(size), 0.0f);
    datapins::Fire(*this, 0, wave);
}

int CInstFloatArrayDraw::PullIndex(int wave)
{
    const int last = static_cast<int>(m_array.size()) - 1;
    // With 8 elements, 12 becomes 7 and -3 becomes 0. An empty array gives -1, which the bounds
    // test in Set rejects.
    return std::max(std::min(m_inputs[kIndex]->R2L_GetInt(wave), last), last < 0 ? -1 : 0);
}

void CInstFloatArrayDraw::Set(int wave)
{
    const bool drag = m_inputs[kDrag]->R2L_GetBoolean(wave);
    // At the start of a drag the current point is also made the previous one, so no line is drawn
    // from where the last drag ended.
    if (!m_dragging && drag) {
        m_lastIndex = PullIndex(wave);
        m_lastValue = m_inputs[kValue]->R2L_GetFloat(wave);
        m_active = m_dragging = true;
    } else if (m_dragging && !drag) {
        m_active = m_dragging = false;
    }
    if (!m_active)
        return;
    const float value = m_inputs[kValue]->R2L_GetFloat(wave);
    const int index = PullIndex(wave);
    // The changes go into a copy, so that output 0 fires only when some element really differs.
    FloatArrayValue copy = m_array;
    const auto write = [&](int position, float v) {
        // The array may have been resized since the last point was stored, so positions on the
        // line can lie outside it.
        if (0 <= position && position < static_cast<int>(copy.size()))
            copy[static_cast<std::size_t>(position)] = v;
    };
    // An unchanged index is handled apart, because the slope below would divide by zero.
    if (index == m_lastIndex) {
        write(index, value);
    } else {
        const float slope = (value - m_lastValue) / static_cast<float>(index - m_lastIndex);
        const int step = index > m_lastIndex ? 1 : -1;
        // From index 2 with value 0 to index 6 with value 1 the slope is 0.25, and elements 2 to 5
        // get 0, 0.25, 0.5 and 0.75. Index 6 becomes the start of the next line.
        for (int position = m_lastIndex; position != index; position += step)
            write(position, m_lastValue + static_cast<float>(position - m_lastIndex) * slope);
    }
    if (copy != m_array) {
        m_array = std::move(copy);
        datapins::Fire(*this, 0, wave);
    }
    m_lastIndex = index;
    m_lastValue = value;
}

void CInstFloatArrayDraw::Replace(int wave)
{
    std::vector<float> values;
    // A graph takes precedence, and the array input is asked only when there is none. An empty
    // source leaves the contents untouched.
    if (const CFloatBuffer* graph = m_inputs[kReplace]->R2L_GetGraph(wave)) {
        if (graph->GetCount() <= 0 || !graph->GetData())
            return;
        values.assign(graph->GetData(), graph->GetData() + graph->GetCount());
    } else if (const FloatArrayValue* array = m_inputs[kReplace]->R2L_GetFloatArray(wave)) {
        values = *array;
    }
    if (values.empty())
        return;
    // The source is fitted to the current length: 5 values for 8 elements leave three zeros at the
    // end, and a longer source is cut.
    values.resize(m_array.size(), 0.0f);
    m_array = std::move(values);
}

void CInstFloatArrayDraw::SaveData(CArchive& ar)
{
    // The count comes first because LoadData reads it to know how many values follow.
    ar << static_cast<std::int32_t>(m_array.size());
    for (float value : m_array)
        ar << value;
}

void CInstFloatArrayDraw::LoadData(CArchive& ar, int)
{
    const std::int32_t count = ar.ReadInt();
    // The check has to come before the loop, which reads and appends as many values as the stored
    // count says.
    datapins::CheckStoredCount(ar, count, sizeof(float), "Float Array Draw");
    for (std::int32_t i = 0; i < count; ++i)
        m_array.push_back(ar.ReadFloat());
}

} // namespace korvane
