// The stream and bus services of an input connector: the audio compile path with its sum slot for several links,
// named bus entries, element-wise float array sums and the bus pulls.
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/StreamSumming.h"
#include "registry/ConnectionKind.h"

namespace korvane {

// Without a type record the answer is false. The plain R2L_ entries that test this then leave
// their arguments untouched, and R2L_GetOffset answers 0.
bool InputConnector::IsStreamPath() const
{
    return m_pType && IsStreamPathKind(GetType());
}

// Creates the cache on the first request and keeps it for later ones, so a connector that is never
// asked for it holds just a null pointer.
InputBusCache& InputConnector::GetBusCache()
{
    if (!m_pBusCache)
        m_pBusCache = std::make_unique<InputBusCache>();
    return *m_pBusCache;
}

// Same create-on-demand rule as GetBusCache. R2L_GetFloatArray also keeps its sum in this slot, so
// the slot can exist on a connector that is not on the stream path.
StreamSumSlot& InputConnector::GetStreamSumSlot()
{
    if (!m_pStreamSum)
        m_pStreamSum = std::make_unique<StreamSumSlot>();
    return *m_pStreamSum;
}

// ---- Stream compile path ----

void InputConnector::R2L_AllocateOffsets(int wave, int* offset)
{
    // The slot goes in as a callable rather than a reference: it comes into being only if the
    // summing helper calls the lambda. Calling GetStreamSumSlot here directly would create one for
    // every connector that is asked.
    if (IsStreamPath())
        summing::AllocateOffsets(Links(), [this]() -> StreamSumSlot& { return GetStreamSumSlot(); }, wave, offset);
}

int InputConnector::R2L_GetOffset()
{
    if (!IsStreamPath())
        return 0;
    return summing::GetOffset(Links(), [this]() -> StreamSumSlot& { return GetStreamSumSlot(); });
}

void InputConnector::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position)
{
    if (IsStreamPath()) {
        summing::Compile(Links(), [this]() -> StreamSumSlot& { return GetStreamSumSlot(); }, wave, target, stage,
                         buffer, position);
    }
}

void InputConnector::R2L_InitData(int wave, BindingContext* context)
{
    if (IsStreamPath())
        summing::InitData(Links(), [this]() -> StreamSumSlot& { return GetStreamSumSlot(); }, wave, context);
}

void InputConnector::R2L_InitDataAt(int wave, CSoundProcess* process, int lane)
{
    if (IsStreamPath())
        summing::InitDataAt(Links(), [this]() -> StreamSumSlot& { return GetStreamSumSlot(); }, wave, process, lane);
}

void InputConnector::R2L_InitSound(std::string bus, int wave, BindingContext* context)
{
    // No stream-path test and no slot here, unlike R2L_InitData: the request goes on with the bus
    // name for any kind of input.
    summing::InitSound(Links(), bus, wave, context);
}

// Null without links. With one link the source's own pointer is passed on, null included. With
// several links the result is never null, but may be empty, and it points into this connector's
// slot, so the next such pull overwrites it, whatever its wave.
FloatArrayValue* InputConnector::R2L_GetFloatArray(int wave)
{
    if (m_links.IsEmpty())
        return nullptr;
    if (m_links.GetSize() == 1)
        return m_links[0]->R2L_GetFloatArray(wave);
    FloatArrayValue& sum = GetStreamSumSlot().m_floatSum;
    // Emptying first makes every resize below fill from 0.0; otherwise the sums of the previous
    // pull would be added in again.
    sum.clear();
    for (int i = 0; i < m_links.GetSize(); ++i) {
        const FloatArrayValue* values = m_links[i]->R2L_GetFloatArray(wave);
        if (!values)
            continue;
        // The sum grows to the longest array, and shorter ones count as zero past their end: {1,
        // 2} and {10, 20, 30} give {11, 22, 30}.
        if (values->size() > sum.size())
            sum.resize(values->size(), 0.0f);
        for (std::size_t k = 0; k < values->size(); ++k)
            sum[k] += (*values)[k];
    }
    return &sum;
}

// ---- Bus entries ----

void InputConnector::R2L_BusAllocateOffsets(std::string bus, int wave, int* offset)
{
    // The bus entries run for every kind of input, with no IsStreamPath test, and use the bus
    // cache in place of the sum slot, again created on demand.
    summing::BusAllocateOffsets(Links(), [this]() -> InputBusCache& { return GetBusCache(); }, bus, wave, offset);
}

void InputConnector::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage,
                                    std::uint8_t* buffer, int* position)
{
    summing::BusCompile(Links(), [this]() -> InputBusCache& { return GetBusCache(); }, bus, wave, target, stage,
                        buffer, position);
}

void InputConnector::R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane)
{
    summing::BusInitData(Links(), [this]() -> InputBusCache& { return GetBusCache(); }, bus, wave, process, lane);
}

int InputConnector::R2L_BusGetOffset(std::string bus)
{
    return summing::BusGetOffset(Links(), [this]() -> InputBusCache& { return GetBusCache(); }, bus);
}

float InputConnector::R2L_BusGetFloat(std::string bus, int wave)
{
    float sum = 0.0f;
    // The name is copied for each link, not moved, because the next link needs it too. Without
    // links the sum stays 0.
    for (int i = 0; i < m_links.GetSize(); ++i)
        sum += m_links[i]->R2L_BusGetFloat(bus, wave);
    return sum;
}

int InputConnector::R2L_BusGetInt(std::string bus, int wave)
{
    float sum = 0.0f;
    for (int i = 0; i < m_links.GetSize(); ++i)
        sum += static_cast<float>(m_links[i]->R2L_BusGetInt(bus, wave));
    return static_cast<int>(sum);
}

std::string InputConnector::R2L_BusGetString(std::string bus, int wave)
{
    std::string text;
    // Texts are joined in link order with nothing between them: "ab" and "cd" give "abcd".
    for (int i = 0; i < m_links.GetSize(); ++i)
        text += m_links[i]->R2L_BusGetString(bus, wave);
    return text;
}

graphics::RectF* InputConnector::R2L_BusGetArea(std::string bus, int wave)
{
    // An area cannot be added up, so the first link alone answers, as in the pulls below. The name
    // is used once here and can be moved.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_BusGetArea(std::move(bus), wave);
}

Colour InputConnector::R2L_BusGetColor(std::string bus, int wave)
{
    return m_links.IsEmpty() ? 0 : m_links[0]->R2L_BusGetColor(std::move(bus), wave);
}

CFloatBuffer* InputConnector::R2L_BusGetGraph(std::string bus, int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_BusGetGraph(std::move(bus), wave);
}

graphics::Pen* InputConnector::R2L_BusGetPen(std::string bus, int wave, float scale)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_BusGetPen(std::move(bus), wave, scale);
}

float* InputConnector::R2L_BusGetColourMatrix(std::string bus, int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_BusGetColourMatrix(std::move(bus), wave);
}

FloatArrayValue* InputConnector::R2L_BusGetFloatArray(std::string bus, int wave)
{
    // Unlike R2L_GetFloatArray this does not add the links together; the array of the first link
    // is the whole answer.
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_BusGetFloatArray(std::move(bus), wave);
}

StringArrayValue* InputConnector::R2L_BusGetStringArray(std::string bus, int wave)
{
    return m_links.IsEmpty() ? nullptr : m_links[0]->R2L_BusGetStringArray(std::move(bus), wave);
}

bool InputConnector::R2L_GetVstCanDo(int wave, std::string capability)
{
    return !m_links.IsEmpty() && m_links[0]->R2L_GetVstCanDo(wave, std::move(capability));
}

void InputConnector::R2L_BusSetInOutType(std::string bus, int wave, int kind)
{
    // A setting goes to every link, whereas the single-answer pulls above stop at the first.
    for (int i = 0; i < m_links.GetSize(); ++i)
        m_links[i]->R2L_BusSetInOutType(bus, wave, kind);
}

} // namespace korvane
