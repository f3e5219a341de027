/*
 * Builds, measures and transforms graphs of floats held in CFloatBuffer. A push makes a component
 * pull its inputs, compute, store the outcome in its own members and fire its outputs; the R2L
 * getters then answer what was stored, without computing. Graph Sort, Norm, Log and Section share
 * one result graph and its getter, and the first three work in place on a private copy, so the
 * source keeps its elements. Storing comes before firing, since a consumer may pull as soon as it
 * is pushed. On a missing input graph, Graph Sum and Graph Sort still fire, while the other
 * readers stay silent.
 */
#include "components/data/GraphComponents.h"

#include "components/data/DataPins.h"
#include "components/data/FftRoutines.h"
#include "engine/CSynth.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace korvane {

using namespace datapins;

namespace {

const ComponentNames kCreateNames{
    "Graph Create", "Creates a graph from a set of values. A value is added by sending a trigger to the Set input, "
                    "the parameters supplied at the Index and Value inputs are then used to update the graph"};
const ComponentNames kToFloatNames{"Graph to Float", "Extracts a float value at a particular index from a graph"};
const ComponentNames kMaxNames{"Graph Max", "Outputs the max value of the graph and the index of it."};
const ComponentNames kSumNames{"Graph Sum", "Outputs the sum of all values in a graph"};
const ComponentNames kSortNames{"Graph Sort", "Sorts graph data in ascending numerical order"};
const ComponentNames kSectionNames{"Graph Section", "Extracts a particular section of a graph"};
const ComponentNames kNormNames{"Norm", "Normalises a graph so that the values are between -1 and 1"};
const ComponentNames kLogNames{"Log", "Converts the graph to log vertical scale"};
const ComponentNames kFftNames{"FFT", "Performs a Fast Fourier Transform on a graph"};

// The most points the FFT component transforms.
constexpr int kMaxFftPoints = 16384;

// A graph of max(count, 1) zeros, or null when the memory is not there.
std::unique_ptr<CFloatBuffer> NewGraph(int count)
{
    // Running out of memory becomes a null answer here, so that a caller can return with its
    // former graph still in place.
    try {
        return std::make_unique<CFloatBuffer>(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CFloatBuffer* PullGraph(CInstCustom& component, int wave)
{
    CFloatBuffer* graph = component.m_inputs[0]->R2L_GetGraph(wave);
    // A buffer without data counts as no graph, which lets the callers read elements without
    // testing the data pointer again.
    return graph && graph->GetData() ? graph : nullptr;
}

} // namespace

// ---- Graph Create ----

CInstGraphCreate::CInstGraphCreate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kCreateNames), m_graph(std::make_unique<CFloatBuffer>(16))
{
    for (int k = 0; k < 16; ++k)
        m_graph->GetData()[k] = static_cast<float>(k) / 16.0f;
}

void CInstGraphCreate::L2R_TriggerId(int /*wave*/, int connector)
{
    // Only inputs 0 and 3 act: a push at Index or Value changes nothing, and those two are read
    // when Set is pushed.
    switch (ConnectorIndex(connector)) {
    case 0: {
        const int count = PullInt(*this, 0);
        if (count <= 0 || count > kMaxElements || count == m_graph->GetCount())
            return;
        std::unique_ptr<CFloatBuffer> graph = NewGraph(count);
        if (!graph)
            return;
        // Resizing keeps the leading values: from 16 to 20 all 16 stay and four zeros follow, from
        // 16 to 4 only the first four stay.
        std::copy_n(m_graph->GetData(), std::min(count, m_graph->GetCount()), graph->GetData());
        m_graph = std::move(graph);
        FireNew(*this, 0);
        break;
    }
    case 3: {
        CSynth* synth = GetSynth();
        // A Set push is dropped while the synth is not initialised, so it cannot alter the graph
        // during that time; with no synth at all the push is accepted.
        if (synth && !synth->m_initialised)
            return;
        const int index = PullInt(*this, 1);
        const float value = PullFloat(*this, 2);
        if (index < 0 || index >= m_graph->GetCount())
            return;
        float& stored = m_graph->GetData()[index];
        // Compared before the store, as afterwards the two would be equal. A NaN differs from
        // everything, itself included, so storing one fires each time.
        const bool changed = stored != value;
        stored = value;
        if (changed)
            FireNew(*this, 0);
        break;
    }
    default:
        break;
    }
}

CFloatBuffer* CInstGraphCreate::R2L_GetGraph(int /*wave*/, int /*connector*/)
{
    return m_graph.get();
}

void CInstGraphCreate::Initialise()
{
    FireNew(*this, 0);
}

void CInstGraphCreate::SaveData(CArchive& ar)
{
    // LoadData reads this same layout, a 32-bit count and then the floats, so both must change
    // together.
    ar << static_cast<std::int32_t>(m_graph->GetCount());
    for (int i = 0; i < m_graph->GetCount(); ++i)
        ar << m_graph->GetData()[i];
}

void CInstGraphCreate::LoadData(CArchive& ar, int /*version*/)
{
    const std::int32_t count = ar.ReadInt();
    // The count is checked at 4 bytes per value before memory is allocated for it, and the values
    // go to a local graph, so an exception while reading leaves m_graph as it was.
    CheckStoredCount(ar, count, 4, "Graph Create");
    auto graph = std::make_unique<CFloatBuffer>(count);
    for (std::int32_t i = 0; i < count; ++i)
        graph->GetData()[i] = ar.ReadFloat();
    m_graph = std::move(graph);
}

// ---- Graph to Float ----

CInstGraphToFloat::CInstGraphToFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kToFloatNames)
{
}

void CInstGraphToFloat::L2R_TriggerId(int /*wave*/, int /*connector*/)
{
    const CFloatBuffer* graph = PullGraph(*this, NewUniqueId());
    const int index = PullInt(*this, 1);
    // An unusable graph or index keeps the last value, which the output goes on answering.
    if (!graph || index < 0 || index >= graph->GetCount())
        return;
    const float value = graph->GetData()[index];
    // m_value starts at 0, so a first read of 0 fires nothing.
    if (value == m_value)
        return;
    m_value = value;
    FireNew(*this, 0);
}

float CInstGraphToFloat::R2L_GetFloat(int /*wave*/, int /*connector*/)
{
    return m_value;
}

// ---- Graph Max ----

CInstGraphMax::CInstGraphMax(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kMaxNames)
{
}

void CInstGraphMax::L2R_TriggerId(int wave, int /*connector*/)
{
    const CFloatBuffer* graph = PullGraph(*this, NewUniqueId());
    if (!graph)
        return;
    m_index = ArrayArgMax(graph->GetData(), graph->GetCount());
    m_maximum = graph->GetData()[m_index];
    Fire(*this, 0, wave);
    Fire(*this, 1, wave);
}

int CInstGraphMax::R2L_GetInt(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_index;
    case 1:
        return static_cast<int>(m_maximum);
    default:
        return 0;
    }
}

float CInstGraphMax::R2L_GetFloat(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return static_cast<float>(m_index);
    case 1:
        return m_maximum;
    default:
        return 0.0f;
    }
}

bool CInstGraphMax::TriggerOnLink(int /*index*/)
{
    return false;
}

// ---- Graph Sum ----

CInstGraphSum::CInstGraphSum(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSumNames)
{
}

void CInstGraphSum::L2R_TriggerId(int wave, int /*connector*/)
{
    if (const CFloatBuffer* graph = PullGraph(*this, wave)) {
        // Adding 16777216, 1 and 1 gives 16777218 in double; a float total would lose each 1, as a
        // float has 24 bits of precision.
        double sum = 0.0;
        for (int i = 0; i < graph->GetCount(); ++i)
            sum += graph->GetData()[i];
        m_sum = static_cast<float>(sum);
    }
    Fire(*this, 0, wave);
}

float CInstGraphSum::R2L_GetFloat(int /*wave*/, int /*connector*/)
{
    return m_sum;
}

// ---- Result graphs ----

CFloatBuffer* CInstGraphResult::R2L_GetGraph(int /*wave*/, int connector)
{
    return ConnectorIndex(connector) == 0 ? m_result.get() : nullptr;
}

// Allocates first and swaps last, so without memory the former result remains. Graph pointers
// handed out earlier by R2L_GetGraph die with the old buffer once it is replaced.
void CInstGraphResult::ReplaceWithCopy(const CFloatBuffer& source)
{
    std::unique_ptr<CFloatBuffer> copy = NewGraph(source.GetCount());
    if (!copy)
        return;
    std::copy_n(source.GetData(), source.GetCount(), copy->GetData());
    m_result = std::move(copy);
}

CInstGraphSort::CInstGraphSort(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGraphResult(synth, parent, type, x, y, kSortNames)
{
}

void CInstGraphSort::L2R_TriggerId(int wave, int /*connector*/)
{
    if (const CFloatBuffer* graph = PullGraph(*this, wave)) {
        ReplaceWithCopy(*graph);
        std::sort(m_result->GetData(), m_result->GetData() + m_result->GetCount());
    }
    Fire(*this, 0, wave);
}

CInstGraphNorm::CInstGraphNorm(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGraphResult(synth, parent, type, x, y, kNormNames)
{
}

void CInstGraphNorm::L2R_TriggerId(int /*wave*/, int /*connector*/)
{
    const CFloatBuffer* graph = PullGraph(*this, NewUniqueId());
    if (!graph)
        return;
    ReplaceWithCopy(*graph);
    float* values = m_result->GetData();
    const int count = m_result->GetCount();
    const float minimum = ArrayMin(values, count);
    const float maximum = ArrayMax(values, count);
    // Equal extremes are handled apart because the scale would divide by zero.
    if (maximum == minimum) {
        std::fill_n(values, count, 0.0f);
    } else {
        // For 2, 4 and 6 the scale is 1/4, giving 0, 0.5 and 1.
        const float scale = 1.0f / (maximum - minimum);
        for (int i = 0; i < count; ++i)
            values[i] = (values[i] - minimum) * scale;
    }
    FireNew(*this, 0);
}

CInstGraphLog::CInstGraphLog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGraphResult(synth, parent, type, x, y, kLogNames)
{
}

void CInstGraphLog::L2R_TriggerId(int /*wave*/, int /*connector*/)
{
    const CFloatBuffer* graph = PullGraph(*this, NewUniqueId());
    if (!graph)
        return;
    ReplaceWithCopy(*graph);
    ArrayToDecibels(m_result->GetData(), m_result->GetCount());
    FireNew(*this, 0);
}

// ---- Graph Section ----

CInstGraphSection::CInstGraphSection(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGraphResult(synth, parent, type, x, y, kSectionNames)
{
}

void CInstGraphSection::L2R_TriggerId(int /*wave*/, int connector)
{
    if (!GetSynth())
        return;
    switch (ConnectorIndex(connector)) {
    case 0:
        Recompute();
        break;
    case 1: {
        const int count = PullInt(*this, 1);
        // An unchanged count, or one above kMaxElements, stops here without firing. A count of 0
        // or less is taken as 1, so a section has at least one element.
        if (count == m_count || count > kMaxElements)
            return;
        m_count = std::max(count, 1);
        Recompute();
        break;
    }
    case 2: {
        const int first = PullInt(*this, 2);
        if (first == m_first)
            return;
        m_first = first;
        Recompute();
        break;
    }
    default:
        break;
    }
}

// Only takes in the two settings: it neither computes nor fires, so m_result stays null until a
// later push leads to Recompute.
void CInstGraphSection::Initialise()
{
    const int count = PullInt(*this, 1);
    if (count <= kMaxElements)
        m_count = std::max(count, 1);
    m_first = PullInt(*this, 2);
}

void CInstGraphSection::Recompute()
{
    const CFloatBuffer* graph = PullGraph(*this, NewUniqueId());
    if (!graph)
        return;
    std::unique_ptr<CFloatBuffer> section = NewGraph(m_count);
    if (!section)
        return;
    // 64-bit arithmetic keeps first + m_count from overflowing an int when First is near its
    // limit.
    const std::int64_t first = m_first;
    const std::int64_t end = std::min<std::int64_t>(first + m_count, graph->GetCount());
    // The loop covers just the overlap with the source, and the rest stays zero. With First -2, N
    // 5 and 10 source values, i runs from 0 to 2 and fills places 2 to 4; with First 8, values 8
    // and 9 fill places 0 and 1 and three zeros follow.
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i < end; ++i)
        section->GetData()[i - first] = graph->GetData()[i];
    m_result = std::move(section);
    FireNew(*this, 0);
}

// ---- FFT ----

CInstGraphFft::CInstGraphFft(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFftNames)
{
}

void CInstGraphFft::L2R_TriggerId(int /*wave*/, int /*connector*/)
{
    Compute();
}

void CInstGraphFft::Initialise()
{
    Compute();
}

void CInstGraphFft::Compute()
{
    // An empty graph still gives one-element results (the transform refuses the length 0).
    const CFloatBuffer* graph = m_inputs[0]->R2L_GetGraph(NewUniqueId());
    if (!graph)
        return;
    int size = 0;
    if (graph->GetCount() >= 1) {
        size = 1;
        // Finds the largest power of two within the count and the limit: 1000 values give 512,
        // 20000 give 16384, and the values beyond are left out.
        while (size * 2 <= graph->GetCount() && size < kMaxFftPoints)
            size *= 2;
    }
    m_magnitude = std::make_unique<CFloatBuffer>(size);
    m_phase = std::make_unique<CFloatBuffer>(size);
    // m_magnitude serves as the transform's input as well: the samples go in here and the
    // magnitudes replace them.
    std::copy_n(graph->GetData(), size, m_magnitude->GetData());
    FftMagnitudePhase(m_magnitude->GetData(), m_phase->GetData(), size);
    FireNew(*this, 0);
    FireNew(*this, 1);
}

CFloatBuffer* CInstGraphFft::R2L_GetGraph(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_magnitude.get();
    case 1:
        return m_phase.get();
    default:
        return nullptr;
    }
}

} // namespace korvane
