/*
 * Keeps arrays of floats, integers and strings in components and lets others read single elements
 * or do arithmetic on whole arrays. A trigger on a control input makes a component pull its other
 * inputs, change its own state and only then fire its outputs, so receivers that pull back see the
 * new state. The stores hand out pointers to their live vectors, which the Get At and arithmetic
 * components read without taking ownership and test for null. Templates hold the logic shared
 * between element types, and small subclasses supply the typed pulls and the saving. The
 * arithmetic components build their results in a separate vector and swap it in.
 */
#include "components/data/ArrayComponents.h"

#include "components/data/DataPins.h"
#include "platform/CLocaleText.h"

#include <algorithm>
#include <new>

namespace korvane {

using namespace datapins;

namespace {

const ComponentNames kFloatArray2Names{"Float Array", "Stores an array of floats"};
const ComponentNames kIntArrayNames{"Int Array", "Stores an array of integers"};
const ComponentNames kStringArrayNames{"String Array", "Stores an array of strings"};
const ComponentNames kFloatArrayNames{
    "Float Array", "Container that stores floating point data. After the number of floats in the container is set, "
                   "individual elements can be set or retrieved by supplying the relevant index"};
const ComponentNames kFloatGetAtNames{"Float Get At", "Extracts a float from an array of floats"};
const ComponentNames kIntGetAtNames{"Int Get At", "Extracts an integer from an array of integers"};
const ComponentNames kStringGetAtNames{"String Get At", "Extracts a string from an array of strings"};
const ComponentNames kAddNames{"Float Array Add", "Adds a float to all the elements in an array of floats"};
const ComponentNames kMultNames{"Float Array Mult", "Multiplies an array of floats by a float"};
const ComponentNames kAddArrayNames{"Float Array Add Array", "Adds an array of floats to another array of floats"};

// Resizes to count elements, new ones value-initialised; answers false, leaving the array as it was, when the
// memory is not there.
template <typename Element>
bool TryResize(std::vector<Element>& values, std::size_t count)
{
    // Both exceptions mean the size cannot be had: bad_alloc when the allocation fails,
    // length_error when count exceeds what a vector can ever hold. Catching them turns a huge
    // index or size into a request that is simply ignored.
    try {
        values.resize(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

} // namespace

// ---- Array stores ----

template <typename Element>
void CInstArrayStore<Element>::L2R_TriggerId(int /*wave*/, int connector)
{
    // Triggers on the value and index inputs land in the default case and do nothing; both are
    // read when Set fires.
    switch (ConnectorIndex(connector)) {
    case 2: {
        Element value;
        if constexpr (std::is_same_v<Element, float>)
            value = PullFloat(*this, 0);
        else if constexpr (std::is_same_v<Element, std::int32_t>)
            value = PullInt(*this, 0);
        else
            value = PullString(*this, 0);
        // The value has already been pulled at this point, so its source sees a pull even when the
        // index turns out to be unusable.
        const int index = PullInt(*this, 1);
        if (index < 0 || index >= kMaxElements)
            return;
        // Growth keeps the existing elements and fills the gap: with 2 elements and index 5 the
        // size becomes 6, and elements 2 to 4 are zero or empty. An index inside the array never
        // shrinks it.
        if (static_cast<std::size_t>(index) >= m_values.size() && !TryResize(m_values, std::size_t(index) + 1))
            return;
        m_values[static_cast<std::size_t>(index)] = std::move(value);
        // Reached only after a successful store, so Done stays silent for a refused index or a
        // failed growth.
        FireNew(*this, 0);
        FireNew(*this, 1);
        // Among the stores, the string one alone also announces its size after a Set.
        if constexpr (std::is_same_v<Element, std::string>)
            FireNew(*this, 2);
        break;
    }
    case 3:
        m_values.clear();
        // Clear announces the array and the size but not Done, which reports stored elements.
        FireNew(*this, 0);
        FireNew(*this, 2);
        break;
    default:
        break;
    }
}

template <typename Element>
int CInstArrayStore<Element>::R2L_GetInt(int /*wave*/, int connector)
{
    // Size is the one output with an integer value; the others read as 0.
    return ConnectorIndex(connector) == 2 ? static_cast<int>(m_values.size()) : 0;
}

template <typename Element>
std::string CInstArrayStore<Element>::R2L_GetString(int /*wave*/, int /*connector*/, void* /*context*/)
{
    std::string text;
    for (const Element& value : m_values) {
        // The branch is chosen at compile time, so each store contains only its own formatting.
        // The floats 1.5 and 2 give "1.500000\r\n2.000000\r\n", while the strings "ab" and "c"
        // give "abc".
        if constexpr (std::is_same_v<Element, float>)
            text += FormatC("%f\r\n", static_cast<double>(value));
        else if constexpr (std::is_same_v<Element, std::int32_t>)
            text += FormatC("%d\r\n", value);
        else
            text += value;
    }
    return text;
}

// The member templates are defined in this source file, so the three element types must be
// instantiated here for other sources to link against them. A new element type needs a line of its
// own.
template class CInstArrayStore<float>;
template class CInstArrayStore<std::int32_t>;
template class CInstArrayStore<std::string>;

CInstFloatArray2::CInstFloatArray2(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstArrayStore(synth, parent, type, x, y, kFloatArray2Names)
{
}

FloatArrayValue* CInstFloatArray2::R2L_GetFloatArray(int /*wave*/, int /*connector*/)
{
    // The live vector is handed out: a holder of the pointer sees later changes, and iterators
    // into it may become invalid when Set grows the array.
    return &m_values;
}

void CInstFloatArray2::SaveData(CArchive& ar)
{
    // The count goes first because LoadData needs it to know how many elements to read; the two
    // must change together.
    ar << static_cast<std::int32_t>(m_values.size());
    for (float value : m_values)
        ar << value;
}

void CInstFloatArray2::LoadData(CArchive& ar, int version)
{
    // Data up to version 76 is taken to hold no elements for this component; reading a count
    // anyway would consume whatever follows in the archive.
    if (version <= 76)
        return;
    const std::int32_t count = ar.ReadInt();
    // Checked before any element is read, with 4 as the stored size of one float.
    CheckStoredCount(ar, count, 4, "Float Array");
    for (std::int32_t i = 0; i < count; ++i)
        m_values.push_back(ar.ReadFloat());
}

CInstIntArray::CInstIntArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstArrayStore(synth, parent, type, x, y, kIntArrayNames)
{
}

IntArrayValue* CInstIntArray::R2L_GetIntArray(int /*wave*/, int /*connector*/)
{
    return &m_values;
}

CInstStringArray::CInstStringArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstArrayStore(synth, parent, type, x, y, kStringArrayNames)
{
}

StringArrayValue* CInstStringArray::R2L_GetStringArray(int /*wave*/, int /*connector*/)
{
    return &m_values;
}

void CInstStringArray::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(m_values.size());
    for (const std::string& value : m_values)
        ar << value;
}

void CInstStringArray::LoadData(CArchive& ar, int version)
{
    // The string array has its own threshold: its elements are read from version 70 on.
    if (version < 70)
        return;
    const std::int32_t count = ar.ReadInt();
    // Every stored string takes at least its one-byte length.
    CheckStoredCount(ar, count, 1, "String Array");
    // A negative count is raised to 0 first, since converting it to size_t would ask for an
    // enormous array.
    m_values.assign(static_cast<std::size_t>(std::max(count, 0)), std::string());
    for (std::string& value : m_values)
        ar >> value;
}

// ---- Float Array (fixed size) ----

CInstFloatArray::CInstFloatArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFloatArrayNames)
{
}

bool CInstFloatArray::ReadIndex()
{
    // m_index is updated even when the answer is false, so code that uses it later has to check
    // the range again.
    m_index = std::max(PullInt(*this, 1), 0);
    return m_hasStorage && static_cast<std::size_t>(m_index) < m_elements.size();
}

void CInstFloatArray::L2R_TriggerId(int wave, int connector)
{
    // One wave id covers all three inputs: after an Index trigger with wave 9, a Value trigger
    // with wave 9 is ignored. It also ends loops in which the fired output leads back here.
    if (wave == m_lastTriggerId)
        return;
    m_lastTriggerId = wave;
    switch (ConnectorIndex(connector)) {
    case 0: {
        const int count = PullInt(*this, 0);
        // An unchanged size ends here too, so asking for 0 elements on a fresh component does not
        // count as allocating.
        if (count < 0 || count > kMaxElements || static_cast<std::size_t>(count) == m_elements.size())
            return;
        std::vector<float> elements;
        if (!TryResize(elements, static_cast<std::size_t>(count)))
            return;
        // The new block is filled apart, so a failed allocation leaves the old contents intact.
        // Going from 4 to 2 elements keeps the first two; going from 2 to 4 keeps both and leaves
        // two zeros. No output fires, and m_value keeps its value.
        std::copy_n(m_elements.begin(), std::min(elements.size(), m_elements.size()), elements.begin());
        m_elements.swap(elements);
        m_hasStorage = true;
        break;
    }
    case 1:
        if (!ReadIndex())
            return;
        m_value = m_elements[static_cast<std::size_t>(m_index)];
        Fire(*this, 0, wave);
        break;
    case 2:
        // Writes go to the index last read by ReadIndex, without pulling input 1 again. The range
        // is tested anew because a resize may have shrunk the array since then.
        if (!m_hasStorage || static_cast<std::size_t>(m_index) >= m_elements.size())
            return;
        m_value = PullFloat(*this, 2);
        m_elements[static_cast<std::size_t>(m_index)] = m_value;
        Fire(*this, 0, wave);
        break;
    default:
        break;
    }
}

float CInstFloatArray::R2L_GetFloat(int /*wave*/, int /*connector*/)
{
    return m_value;
}

void CInstFloatArray::Initialise()
{
    if (!GetSynth())
        return;
    // The index is not part of the saved data, so it is pulled again here to restore the current
    // value from the loaded elements. If it selects nothing, m_value stays as it is and the output
    // still fires.
    if (ReadIndex())
        m_value = m_elements[static_cast<std::size_t>(m_index)];
    FireNew(*this, 0);
}

void CInstFloatArray::SaveData(CArchive& ar)
{
    // No storage and an allocated but empty array are both written as a count of 0, and LoadData
    // turns that into no storage.
    if (!m_hasStorage || m_elements.empty()) {
        ar << std::int32_t{0};
        return;
    }
    ar << static_cast<std::int32_t>(m_elements.size());
    for (float value : m_elements)
        ar << value;
}

void CInstFloatArray::LoadData(CArchive& ar, int /*version*/)
{
    const std::int32_t count = ar.ReadInt();
    CheckStoredCount(ar, count, 4, "Float Array");
    m_elements.clear();
    m_hasStorage = count > 0;
    for (std::int32_t i = 0; i < count; ++i)
        m_elements.push_back(ar.ReadFloat());
}

// ---- Get At ----

template <typename Element>
void CInstGetAt<Element>::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    // The array is pulled with a fresh wave instead of the trigger's, so a source that remembers
    // the last wave it handled does not mistake this for a repeat.
    const std::vector<Element>* values = PullArray(NewUniqueId());
    const int index = PullInt(*this, 1);
    // A missing array, a negative index and an index past the end all give the default element, 0
    // or an empty string, and the outputs below fire all the same.
    if (values && index >= 0 && static_cast<std::size_t>(index) < values->size())
        m_value = (*values)[static_cast<std::size_t>(index)];
    else
        m_value = Element{};
    // The number versions pass the trigger's wave on, while the string version starts a new one
    // for each output. In both, the element is announced before Done.
    if constexpr (std::is_same_v<Element, std::string>) {
        FireNew(*this, 0);
        FireNew(*this, 1);
    } else {
        Fire(*this, 0, wave);
        Fire(*this, 1, wave);
    }
}

// Needed for the same reason as the store instantiations above: the template body is visible only
// in this source file.
template class CInstGetAt<float>;
template class CInstGetAt<std::int32_t>;
template class CInstGetAt<std::string>;

CInstFloatGetAt::CInstFloatGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGetAt(synth, parent, type, x, y, kFloatGetAtNames)
{
}

float CInstFloatGetAt::R2L_GetFloat(int /*wave*/, int connector)
{
    // Answers the element fetched by the last Get; a pull does not look at the array again, so
    // changes there show only after another Get.
    return ConnectorIndex(connector) == 0 ? m_value : 0.0f;
}

const std::vector<float>* CInstFloatGetAt::PullArray(int wave)
{
    return m_inputs[0]->R2L_GetFloatArray(wave);
}

CInstIntGetAt::CInstIntGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGetAt(synth, parent, type, x, y, kIntGetAtNames)
{
}

int CInstIntGetAt::R2L_GetInt(int /*wave*/, int connector)
{
    return ConnectorIndex(connector) == 0 ? m_value : 0;
}

const std::vector<std::int32_t>* CInstIntGetAt::PullArray(int wave)
{
    return m_inputs[0]->R2L_GetIntArray(wave);
}

CInstStringGetAt::CInstStringGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstGetAt(synth, parent, type, x, y, kStringGetAtNames)
{
}

std::string CInstStringGetAt::R2L_GetString(int /*wave*/, int connector, void* /*context*/)
{
    return ConnectorIndex(connector) == 0 ? m_value : std::string();
}

const std::vector<std::string>* CInstStringGetAt::PullArray(int wave)
{
    return m_inputs[0]->R2L_GetStringArray(wave);
}

// ---- Arithmetic ----

CInstFloatArrayAdd::CInstFloatArrayAdd(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstFloatArrayResult(synth, parent, type, x, y, kAddNames)
{
}

void CInstFloatArrayAdd::Compute(int wave)
{
    const FloatArrayValue* a = m_inputs[0]->R2L_GetFloatArray(wave);
    const float x = m_inputs[1]->R2L_GetFloat(wave);
    // The input may be this component's own result, and appending to a vector while iterating over
    // it would invalidate the loop. A null array leaves the result empty.
    FloatArrayValue result;
    if (a)
        for (float value : *a)
            result.push_back(x + value);
    m_result.swap(result);
}

CInstFloatArrayMult::CInstFloatArrayMult(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                         int y)
    : CInstFloatArrayResult(synth, parent, type, x, y, kMultNames)
{
}

void CInstFloatArrayMult::Compute(int wave)
{
    const FloatArrayValue* a = m_inputs[0]->R2L_GetFloatArray(wave);
    const float x = m_inputs[1]->R2L_GetFloat(wave);
    FloatArrayValue result;
    if (a)
        for (float value : *a)
            result.push_back(x * value);
    // Swapped in only when complete: {1, 2} times 3 gives {3, 6}, replacing the old result in one
    // step.
    m_result.swap(result);
}

CInstFloatArrayAddArray::CInstFloatArrayAddArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                 int x, int y)
    : CInstFloatArrayResult(synth, parent, type, x, y, kAddArrayNames)
{
}

void CInstFloatArrayAddArray::Compute(int wave)
{
    // Either input may be this component's own result (a link back to itself): build apart, then swap in.
    FloatArrayValue a;
    // Copied before input 1 is pulled, so nothing that pull sets off can alter the first operand;
    // the copy also serves as the working buffer.
    if (const FloatArrayValue* first = m_inputs[0]->R2L_GetFloatArray(wave))
        a = *first;
    const FloatArrayValue* b = m_inputs[1]->R2L_GetFloatArray(wave);
    if (b) {
        // Padding first keeps a[i] in range for the whole of b: {1, 2} and {10, 20, 30} become {1,
        // 2, 0} and then {11, 22, 30}. When a is the longer one, its tail passes through
        // unchanged.
        if (b->size() > a.size())
            a.resize(b->size(), 0.0f);
        for (std::size_t i = 0; i < b->size(); ++i)
            a[i] += (*b)[i];
    }
    m_result.swap(a);
}

} // namespace korvane
