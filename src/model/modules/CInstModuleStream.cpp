// The module's part in the audio compile and in bus traffic: the layout, code, initialisation and offset requests
// that arrive at outer output i, and the bus pulls with their entry name, are answered by whatever feeds inner output
// component i, through that component's input 0. The input connector sums several inner sources itself; with none
// it reads offset 0, the data block's silent first cell, and the bus values are empty.
#include "model/modules/CInstModuleBoundary.h"

namespace korvane {

// ---- Stream compile path ----

void CInstModule::R2L_AllocateOffsets(int wave, int* offset, int connector)
{
    // The connector index is used up in choosing the inner output, so the inner call takes none.
    // The lambda holds this method's parameters by reference, so it must run before the method
    // returns; this goes for every forwarder below.
    PullThrough(connector, [&](InputConnector& c) { c.R2L_AllocateOffsets(wave, offset); });
}

// Buffer and position pass through unchanged, so the inner feeds work on the caller's own buffer
// and position counter, and the module adds no code of its own around theirs.
void CInstModule::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                              int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_Compile(wave, target, stage, buffer, position); });
}

// Of the four initialisation requests, this one and R2L_InitSound hand on a binding context, while
// R2L_InitDataAt and R2L_BusInitData hand on a sound process and a lane.
void CInstModule::R2L_InitData(int wave, BindingContext* context, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_InitData(wave, context); });
}

void CInstModule::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_InitDataAt(wave, process, lane); });
}

// The module has no cell of its own for an output: if the inner input connector answers 12, the
// outer output stands for offset 12 too.
int CInstModule::R2L_GetOffset(int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetOffset(); });
}

// The pointer is returned as the inner side gives it; no copy of the array is made here.
FloatArrayValue* CInstModule::R2L_GetFloatArray(int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetFloatArray(wave); });
}

// ---- Bus entries, the entry name passed on ----

void CInstModule::R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int connector)
{
    // The entry name goes in without a module prefix, so an entry "gain" asked of the module is
    // asked as "gain" inside, at each level of nesting.
    PullThrough(connector, [&](InputConnector& c) { c.R2L_BusAllocateOffsets(bus, wave, offset); });
}

// The bus form of R2L_Compile: the same buffer and position contract, with the entry name put in
// front.
void CInstModule::R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                                 int* position, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_BusCompile(bus, wave, target, stage, buffer, position); });
}

void CInstModule::R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_BusInitData(bus, wave, process, lane); });
}

// The bus counterpart of R2L_InitData in spite of its different name: it takes an entry name and a
// binding context.
void CInstModule::R2L_InitSound(std::string bus, int wave, BindingContext* context, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_InitSound(bus, wave, context); });
}

int CInstModule::R2L_BusGetOffset(std::string bus, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetOffset(bus); });
}

float CInstModule::R2L_BusGetFloat(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetFloat(bus, wave); });
}

int CInstModule::R2L_BusGetInt(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetInt(bus, wave); });
}

std::string CInstModule::R2L_BusGetString(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetString(bus, wave); });
}

// The rectangle belongs to whoever answers inside. The module keeps no copy, so the pointer is
// good only as long as that owner keeps it.
graphics::RectF* CInstModule::R2L_BusGetArea(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetArea(bus, wave); });
}

Colour CInstModule::R2L_BusGetColor(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetColor(bus, wave); });
}

CFloatBuffer* CInstModule::R2L_BusGetGraph(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetGraph(bus, wave); });
}

// The scale is passed on as it came; the module does not mix in its own zoom.
graphics::Pen* CInstModule::R2L_BusGetPen(std::string bus, int wave, float scale, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetPen(bus, wave, scale); });
}

// The string here is the capability asked about, not a bus entry, and it follows the wave index
// instead of leading the arguments.
bool CInstModule::R2L_GetVstCanDo(int wave, std::string capability, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetVstCanDo(wave, capability); });
}

FloatArrayValue* CInstModule::R2L_BusGetFloatArray(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetFloatArray(bus, wave); });
}

StringArrayValue* CInstModule::R2L_BusGetStringArray(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetStringArray(bus, wave); });
}

// Unlike the getters around it, this request carries a value inward: the kind is handed to the
// inner connector and nothing comes back.
void CInstModule::R2L_BusSetInOutType(std::string bus, int wave, int kind, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_BusSetInOutType(bus, wave, kind); });
}

// A bare float pointer with no length, so the caller has to know the size of the matrix.
float* CInstModule::R2L_BusGetColourMatrix(std::string bus, int wave, int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_BusGetColourMatrix(bus, wave); });
}

} // namespace korvane
