/*
 * Keeps a list of floats of set length, newest first, and a reversed copy. Resizing and adding
 * both rebuild the copy before firing output 0, so a consumer that pulls in answer finds the two
 * in step.
 */
#include "components/data/FloatHistory.h"

#include "components/data/DataPins.h"

#include <algorithm>

namespace korvane {

namespace {
const ComponentNames kNames{
    "Float History",
    "Records a historical set of float values of a fixed size. When the maximum size is reached a newly added value "
    "will cause the oldest value in the history to be displaced"};
} // namespace

CInstFloatHistory::CInstFloatHistory(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

void CInstFloatHistory::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        Resize(wave);
        break;
    case 2:
        Add(wave);
        break;
    default:
        break;
    }
}

void CInstFloatHistory::Resize(int wave)
{
    const int n = std::min(m_inputs[0]->R2L_GetInt(wave), datapins::kMaxElements);
    const auto size = static_cast<int>(m_history.size());
    if (n != size) {
        // Length changes act on the oldest end: {3, 2, 1} becomes {3, 2} at size 2 and {3, 2, 1,
        // 0} at size 4. Negative sizes empty the list.
        m_history.resize(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
        RebuildReversed();
        datapins::Fire(*this, 0, wave);
    }
}

void CInstFloatHistory::Add(int wave)
{
    const float v = m_inputs[1]->R2L_GetFloat(wave);
    // pop_back on an empty vector is undefined, so a history of size 0 drops the value, though the
    // output still fires. Adding 4 to {3, 2, 1} gives {4, 3, 2}.
    if (!m_history.empty()) {
        m_history.pop_back();
        m_history.insert(m_history.begin(), v);
    }
    RebuildReversed();
    datapins::Fire(*this, 0, wave);
}

void CInstFloatHistory::RebuildReversed()
{
    m_reversed.assign(m_history.rbegin(), m_history.rend());
}

FloatArrayValue* CInstFloatHistory::R2L_GetFloatArray(int wave, int)
{
    return m_inputs[3]->R2L_GetBoolean(wave) ? &m_reversed : &m_history;
}

void CInstFloatHistory::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(m_history.size());
    for (float v : m_history)
        ar << v;
}

void CInstFloatHistory::LoadData(CArchive& ar, int)
{
    std::int32_t count = 0;
    ar >> count;
    datapins::CheckStoredCount(ar, count, 4, "Float History");
    m_history.clear();
    // A negative count passes the check and leaves the history empty.
    for (std::int32_t i = 0; i < count; ++i) {
        float v = 0.0f;
        ar >> v;
        m_history.push_back(v);
    }
    // The copy is not stored, so it must be rebuilt here.
    RebuildReversed();
}

} // namespace korvane
