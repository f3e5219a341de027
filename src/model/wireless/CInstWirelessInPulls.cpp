// The pulls a wireless input answers from its transmitters: each is asked through its input connector 0 with the
// receiver's own arguments. Numbers are summed and texts joined in list order; every other value comes from the
// first transmitter (so a Boolean receiver follows the earliest registered transmitter, unlike an input connector
// with several links, which ORs them). Without transmitters the answers are empty.
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/StreamSumming.h"
#include "model/WindowAreaSearch.h"

namespace korvane {

// Each call builds a new vector, so the loops below run over their own list and stay valid even if
// m_transmitters gains or loses an entry while a source is answering. The connectors themselves
// are not owned by it. Entries are stored without a null test and the loops dereference them
// directly, so every registered transmitter must have an input connector 0.
std::vector<InputConnector*> CInstWirelessIn::Sources()
{
    std::vector<InputConnector*> sources;
    sources.reserve(m_transmitters.size());
    // The vector keeps the order of m_transmitters, and that order decides how joined texts read.
    for (CInstWirelessOut* transmitter : m_transmitters)
        sources.push_back(transmitter->GetInputConnector(0));
    return sources;
}

// Gives the same connector as the first entry of Sources() without building the vector. A null
// result is how the single-value pulls below learn that there is nobody to ask.
InputConnector* CInstWirelessIn::FirstSource()
{
    // The empty test has to come first, because front() on an empty vector is undefined.
    return m_transmitters.empty() ? nullptr : m_transmitters.front()->GetInputConnector(0);
}

// ---- Sums and concatenations ----

float CInstWirelessIn::R2L_GetFloat(int wave, int)
{
    // Starting from zero lets an empty list fall through the loop with the right answer. Two
    // transmitters answering 0.25 and 0.5 give 0.75; the total is not clamped or averaged.
    float sum = 0.0f;
    for (InputConnector* source : Sources())
        sum += source->R2L_GetFloat(wave);
    return sum;
}

int CInstWirelessIn::R2L_GetInt(int wave, int)
{
    // Answers of 3 and 4 give 7. The total must fit in an int, since signed overflow is undefined
    // in C++.
    int sum = 0;
    for (InputConnector* source : Sources())
        sum += source->R2L_GetInt(wave);
    return sum;
}

std::string CInstWirelessIn::R2L_GetString(int wave, int, void*)
{
    // Texts are joined without a separator: "ab" from the first transmitter and "cd" from the
    // second give "abcd". A separator the reader expects must already be part of the texts.
    std::string text;
    for (InputConnector* source : Sources())
        text += source->R2L_GetString(wave);
    return text;
}

float CInstWirelessIn::R2L_BusGetFloat(std::string bus, int wave, int)
{
    float sum = 0.0f;
    // The bus name is passed without std::move because the next source needs it too; moving it
    // would leave every later source with a moved-from string.
    for (InputConnector* source : Sources())
        sum += source->R2L_BusGetFloat(bus, wave);
    return sum;
}

int CInstWirelessIn::R2L_BusGetInt(std::string bus, int wave, int)
{
    int sum = 0;
    for (InputConnector* source : Sources())
        sum += source->R2L_BusGetInt(bus, wave);
    return sum;
}

std::string CInstWirelessIn::R2L_BusGetString(std::string bus, int wave, int)
{
    std::string text;
    // As in the other bus loops, the name must stay intact until the last source has been asked.
    for (InputConnector* source : Sources())
        text += source->R2L_BusGetString(bus, wave);
    return text;
}

// ---- The first transmitter's answer ----

bool CInstWirelessIn::R2L_GetBoolean(int wave, int)
{
    InputConnector* source = FirstSource();
    // The null test short-circuits, so without a source the answer is false and no call is made.
    return source && source->R2L_GetBoolean(wave);
}

graphics::RectF* CInstWirelessIn::R2L_GetArea(int wave, int)
{
    InputConnector* source = FirstSource();
    // The source's pointer is handed on unchanged, so callers must expect null, as with the other
    // pointer pulls below.
    return source ? source->R2L_GetArea(wave) : nullptr;
}

Colour CInstWirelessIn::R2L_GetColor(int wave, int)
{
    InputConnector* source = FirstSource();
    // A Colour has no null, so 0 stands for the missing transmitter; the caller cannot tell it
    // from a source that really answers 0.
    return source ? source->R2L_GetColor(wave) : 0;
}

graphics::Pen* CInstWirelessIn::R2L_GetPen(int wave, float scale, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetPen(wave, scale) : nullptr;
}

graphics::Font* CInstWirelessIn::R2L_GetFont(int wave, float scale, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetFont(wave, scale) : nullptr;
}

CKVBitmap* CInstWirelessIn::R2L_GetKVBitmap(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetKVBitmap(wave) : nullptr;
}

graphics::StringFormat* CInstWirelessIn::R2L_GetStringFormat(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetStringFormat(wave) : nullptr;
}

CFloatBuffer* CInstWirelessIn::R2L_GetGraph(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetGraph(wave) : nullptr;
}

CInstCustom* CInstWirelessIn::R2L_GetInstCustom(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetInstCustom(wave) : nullptr;
}

bool CInstWirelessIn::R2L_GetVstCanDo(int wave, std::string capability, int)
{
    InputConnector* source = FirstSource();
    // The capability is a by-value parameter used once, so it can be moved on; the summing pulls
    // cannot do this with their bus name.
    return source && source->R2L_GetVstCanDo(wave, std::move(capability));
}

BitmapArrayValue* CInstWirelessIn::R2L_GetBitmapArray(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetBitmapArray(wave) : nullptr;
}

graphics::Bitmap* CInstWirelessIn::R2L_GetBitmap(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetBitmap(wave) : nullptr;
}

StringArrayValue* CInstWirelessIn::R2L_GetStringArray(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetStringArray(wave) : nullptr;
}

IntArrayValue* CInstWirelessIn::R2L_GetIntArray(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetIntArray(wave) : nullptr;
}

MemBuffer* CInstWirelessIn::R2L_GetMem(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetMem(wave) : nullptr;
}

MemArrayValue* CInstWirelessIn::R2L_GetMemArray(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetMemArray(wave) : nullptr;
}

FloatArrayValue* CInstWirelessIn::R2L_GetFloatArray(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetFloatArray(wave) : nullptr;
}

graphics::RectF* CInstWirelessIn::R2L_GetViewArea(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetViewArea(wave) : nullptr;
}

float* CInstWirelessIn::R2L_GetColourMatrix(int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_GetColourMatrix(wave) : nullptr;
}

graphics::RectF* CInstWirelessIn::R2L_BusGetArea(std::string bus, int wave, int)
{
    InputConnector* source = FirstSource();
    // The move happens only in the branch that has a source, and the name is not read afterwards.
    // The other single-source bus pulls below follow the same pattern.
    return source ? source->R2L_BusGetArea(std::move(bus), wave) : nullptr;
}

Colour CInstWirelessIn::R2L_BusGetColor(std::string bus, int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_BusGetColor(std::move(bus), wave) : 0;
}

CFloatBuffer* CInstWirelessIn::R2L_BusGetGraph(std::string bus, int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_BusGetGraph(std::move(bus), wave) : nullptr;
}

graphics::Pen* CInstWirelessIn::R2L_BusGetPen(std::string bus, int wave, float scale, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_BusGetPen(std::move(bus), wave, scale) : nullptr;
}

FloatArrayValue* CInstWirelessIn::R2L_BusGetFloatArray(std::string bus, int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_BusGetFloatArray(std::move(bus), wave) : nullptr;
}

StringArrayValue* CInstWirelessIn::R2L_BusGetStringArray(std::string bus, int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_BusGetStringArray(std::move(bus), wave) : nullptr;
}

float* CInstWirelessIn::R2L_BusGetColourMatrix(std::string bus, int wave, int)
{
    InputConnector* source = FirstSource();
    return source ? source->R2L_BusGetColourMatrix(std::move(bus), wave) : nullptr;
}

void CInstWirelessIn::R2L_BusGetNames(int wave, CStringArray* names, int)
{
    // Without a source the caller's list stays as it was; it is not cleared. Only the first
    // transmitter is asked for names, although the bus sums above query every transmitter with the
    // given name.
    if (InputConnector* source = FirstSource())
        source->R2L_BusGetNames(wave, names);
}

void CInstWirelessIn::R2L_BusSetInOutType(std::string bus, int wave, int kind, int)
{
    // The kind request reaches the first transmitter only, in line with the single-value bus
    // pulls.
    if (InputConnector* source = FirstSource())
        source->R2L_BusSetInOutType(std::move(bus), wave, kind);
}

// ---- Requests to every transmitter ----

void CInstWirelessIn::R2L_SetCapture(int wave, CLink*, int)
{
    // The link argument is unused; every source receives the request under the same wave number,
    // as does the release below.
    for (InputConnector* source : Sources())
        source->R2L_SetCapture(wave);
}

void CInstWirelessIn::R2L_ReleaseCapture(int wave, int)
{
    for (InputConnector* source : Sources())
        source->R2L_ReleaseCapture(wave);
}

void CInstWirelessIn::R2L_Invalidate(int wave, int)
{
    for (InputConnector* source : Sources())
        source->R2L_Invalidate(wave);
}

void CInstWirelessIn::R2L_InvalidateArea(int wave, graphics::Region* region, int)
{
    // All sources receive the same region pointer in turn, not a copy each.
    for (InputConnector* source : Sources())
        source->R2L_InvalidateArea(wave, region);
}

void CInstWirelessIn::R2L_PresetChange(float value, CInstCustom* component, int)
{
    for (InputConnector* source : Sources())
        source->R2L_PresetChange(value, component);
}

bool CInstWirelessIn::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int)
{
    // AskWindowArea receives the whole source list and the caller's four references, so any choice
    // between several transmitters is made there and its result is returned unchanged.
    return AskWindowArea<InputConnector>(Sources(), wave, x, y, width, height);
}

// ---- Audio-rate values: the sum slot of several transmitters ----

void CInstWirelessIn::R2L_AllocateOffsets(int wave, int* offset, int)
{
    // The explicit reference return type of the lambda matters: without it the lambda would return
    // a copy of m_sum, and what one call stores would be lost to the next. For a kind that cannot
    // be summed the helper is not called and the offset is left untouched.
    if (IsSummableKind())
        summing::AllocateOffsets<InputConnector>(Sources(), [this]() -> StreamSumSlot& { return m_sum; }, wave, offset);
}

int CInstWirelessIn::R2L_GetOffset(int)
{
    // Answers 0 without asking a source, consistent with R2L_AllocateOffsets, which reserves
    // nothing for such a kind.
    if (!IsSummableKind())
        return 0;
    return summing::GetOffset<InputConnector>(Sources(), [this]() -> StreamSumSlot& { return m_sum; });
}

void CInstWirelessIn::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position, int)
{
    // The same guard stands in all five slot methods, so a kind goes through allocation, offset,
    // compilation and initialisation, or through none of them. IsSummableKind must therefore not
    // change its answer between these steps.
    if (IsSummableKind()) {
        summing::Compile<InputConnector>(Sources(), [this]() -> StreamSumSlot& { return m_sum; }, wave, target, stage,
                                         buffer, position);
    }
}

void CInstWirelessIn::R2L_InitData(int wave, BindingContext* context, int)
{
    if (IsSummableKind())
        summing::InitData<InputConnector>(Sources(), [this]() -> StreamSumSlot& { return m_sum; }, wave, context);
}

void CInstWirelessIn::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    // Works on the same m_sum as the allocation, this time for one process and lane.
    if (IsSummableKind()) {
        summing::InitDataAt<InputConnector>(Sources(), [this]() -> StreamSumSlot& { return m_sum; }, wave, process,
                                            lane);
    }
}

void CInstWirelessIn::R2L_InitSound(std::string bus, int wave, BindingContext* context, int)
{
    // Needs neither the kind guard nor a slot of this receiver; only the sources and the bus name
    // go to the helper.
    summing::InitSound<InputConnector>(Sources(), bus, wave, context);
}

void CInstWirelessIn::R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int)
{
    // The bus versions keep their state in m_bus instead of m_sum and have no IsSummableKind test,
    // since the receiver's own kind says nothing about what a named bus carries. The lambda
    // returns a reference for the same reason as above.
    summing::BusAllocateOffsets<InputConnector>(Sources(), [this]() -> InputBusCache& { return m_bus; }, bus, wave,
                                                offset);
}

int CInstWirelessIn::R2L_BusGetOffset(std::string bus, int)
{
    // Must use the same m_bus as the allocation, so that both refer to one cache.
    return summing::BusGetOffset<InputConnector>(Sources(), [this]() -> InputBusCache& { return m_bus; }, bus);
}

void CInstWirelessIn::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                                     int* position, int)
{
    // Compilation shares m_bus with the allocation and offset methods; giving one of them another
    // cache would separate the code from its offsets.
    summing::BusCompile<InputConnector>(Sources(), [this]() -> InputBusCache& { return m_bus; }, bus, wave, target,
                                        stage, buffer, position);
}

void CInstWirelessIn::R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int)
{
    summing::BusInitData<InputConnector>(Sources(), [this]() -> InputBusCache& { return m_bus; }, bus, wave, process,
                                         lane);
}

} // namespace korvane
