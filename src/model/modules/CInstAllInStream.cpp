// The module input's part in the audio compile and in bus traffic: a layout, code, initialisation or offset request
// made inside on its output, and a bus pull with its entry name, go out through the module's input connector
// m_inIndex to the sources outside, which the connector sums when there are several. An unlinked module input reads
// offset 0, the data block's silent first cell, and empty bus values.
#include "model/modules/CInstAllIn.h"
#include "model/connectors/InputConnector.h"

namespace korvane {

namespace {
// The plain and the bus form of a request share a text: R2L_Compile and R2L_BusCompile show the
// same one while the index is unset. The area text also serves the colour, graph and colour matrix
// pulls of a bus.
constexpr const char* kAllocateMessage = "CInstAllIn::R2L_AllocateOffsets> m_inIndex==-1";
constexpr const char* kCompileMessage = "CInstAllIn::R2L_Compile> m_inIndex==-1";
constexpr const char* kInitDataMessage = "CInstAllIn::R2L_InitData> m_inIndex==-1";
constexpr const char* kOffsetMessage = "CInstAllIn::R2L_GetOffset> m_inIndex==-1";
constexpr const char* kBusAreaMessage = "CInstAllIn::R2L_BusGetArea> m_inIndex==-1";
} // namespace

// ---- Stream compile path ----

void CInstAllIn::R2L_AllocateOffsets(int wave, int* offset, int)
{
    // The caller's pointer goes on unchanged, so the sources outside work on the same running
    // offset as the components inside. Nothing is reserved for the module input itself.
    Forward(kAllocateMessage, [&](InputConnector& c) { c.R2L_AllocateOffsets(wave, offset); });
}

void CInstAllIn::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position, int)
{
    // Target, buffer and position are the caller's own, so whatever the sources outside emit lands
    // in the same sequence as the code inside the module. This component adds no code, and the
    // stage passes through untouched.
    Forward(kCompileMessage, [&](InputConnector& c) { c.R2L_Compile(wave, target, stage, buffer, position); });
}

void CInstAllIn::R2L_InitData(int wave, BindingContext* context, int)
{
    Forward(kInitDataMessage, [&](InputConnector& c) { c.R2L_InitData(wave, context); });
}

void CInstAllIn::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    // The lane goes on as given; crossing the module's boundary does not renumber it.
    Forward(kInitDataMessage, [&](InputConnector& c) { c.R2L_InitDataAt(wave, process, lane); });
}

int CInstAllIn::R2L_GetOffset(int)
{
    // Must lead to the same outer connector as the allocation did, so m_inIndex may not change
    // between allocating offsets and compiling code that uses them.
    return Forward(kOffsetMessage, [&](InputConnector& c) { return c.R2L_GetOffset(); });
}

FloatArrayValue* CInstAllIn::R2L_GetFloatArray(int wave, int)
{
    // The array is neither copied nor owned here, and the pointer is null without an outer
    // connector.
    return Forward("CInstAllIn::R2L_GetFloatArray> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetFloatArray(wave); });
}

// ---- Bus entries, the entry name passed on ----

void CInstAllIn::R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int)
{
    // The lambda holds the name by reference, which works because Forward runs it before this call
    // returns. A postponed call would need its own copy.
    Forward(kAllocateMessage, [&](InputConnector& c) { c.R2L_BusAllocateOffsets(bus, wave, offset); });
}

void CInstAllIn::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                                int* position, int)
{
    Forward(kCompileMessage, [&](InputConnector& c) { c.R2L_BusCompile(bus, wave, target, stage, buffer, position); });
}

// Takes a process and a lane, as R2L_InitDataAt does, while R2L_InitSound takes a binding context,
// as R2L_InitData does.
void CInstAllIn::R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int)
{
    Forward(kInitDataMessage, [&](InputConnector& c) { c.R2L_BusInitData(bus, wave, process, lane); });
}

void CInstAllIn::R2L_InitSound(std::string bus, int wave, BindingContext* context, int)
{
    Forward("CInstAllIn::R2L_InitSound> m_inIndex==-1",
            [&](InputConnector& c) { c.R2L_InitSound(bus, wave, context); });
}

int CInstAllIn::R2L_BusGetOffset(std::string bus, int)
{
    return Forward(kOffsetMessage, [&](InputConnector& c) { return c.R2L_BusGetOffset(bus); });
}

float CInstAllIn::R2L_BusGetFloat(std::string bus, int wave, int)
{
    return Forward("CInstAllIn::R2L_BusGetFloat> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_BusGetFloat(bus, wave); });
}

int CInstAllIn::R2L_BusGetInt(std::string bus, int wave, int)
{
    return Forward("CInstAllIn::R2L_BusGetInt> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_BusGetInt(bus, wave); });
}

std::string CInstAllIn::R2L_BusGetString(std::string bus, int wave, int)
{
    // The text comes back by value, so unlike the pointer results of the other bus pulls it stays
    // valid whatever the source does later.
    return Forward("CInstAllIn::R2L_BusGetString> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_BusGetString(bus, wave); });
}

graphics::RectF* CInstAllIn::R2L_BusGetArea(std::string bus, int wave, int)
{
    return Forward(kBusAreaMessage, [&](InputConnector& c) { return c.R2L_BusGetArea(bus, wave); });
}

Colour CInstAllIn::R2L_BusGetColor(std::string bus, int wave, int)
{
    return Forward(kBusAreaMessage, [&](InputConnector& c) { return c.R2L_BusGetColor(bus, wave); });
}

CFloatBuffer* CInstAllIn::R2L_BusGetGraph(std::string bus, int wave, int)
{
    return Forward(kBusAreaMessage, [&](InputConnector& c) { return c.R2L_BusGetGraph(bus, wave); });
}

graphics::Pen* CInstAllIn::R2L_BusGetPen(std::string bus, int wave, float scale, int)
{
    // The scale is handed on as it came, since the module boundary applies none of its own.
    return Forward("CInstAllIn::R2L_BusGetPen> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_BusGetPen(bus, wave, scale); });
}

bool CInstAllIn::R2L_GetVstCanDo(int wave, std::string capability, int)
{
    // Without an outer connector the answer is false, so a capability nobody outside confirms
    // counts as absent.
    return Forward("CInstAllIn::R2L_GetVstCanDo> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetVstCanDo(wave, capability); });
}

FloatArrayValue* CInstAllIn::R2L_BusGetFloatArray(std::string bus, int wave, int)
{
    return Forward("CInstAllIn::R2L_BusGetFloatArray> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_BusGetFloatArray(bus, wave); });
}

StringArrayValue* CInstAllIn::R2L_BusGetStringArray(std::string bus, int wave, int)
{
    return Forward("CInstAllIn::R2L_BusGetStringArray> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_BusGetStringArray(bus, wave); });
}

void CInstAllIn::R2L_BusSetInOutType(std::string bus, int wave, int kind, int)
{
    // Unlike R2L_SetInOutType, this tests neither the output's type nor m_flags and sets no type
    // on this side; the request for the entry just travels on.
    Forward("CInstAllIn::R2L_BusSetInOutType> m_inIndex==-1",
            [&](InputConnector& c) { c.R2L_BusSetInOutType(bus, wave, kind); });
}

float* CInstAllIn::R2L_BusGetColourMatrix(std::string bus, int wave, int)
{
    // The pointer carries no length and is null without an outer connector, so a caller has to
    // test it before reading.
    return Forward(kBusAreaMessage, [&](InputConnector& c) { return c.R2L_BusGetColourMatrix(bus, wave); });
}

} // namespace korvane
