// The module's part in the audio compile: the layout, code, initialisation and offset requests that arrive at outer
// output i are answered by whatever feeds inner output component i, through that component's input 0. The input
// connector sums several inner sources itself; with none it reads offset 0, the data block's silent first cell.
#include "model/CInstModuleBoundary.h"

namespace korvane {

void CInstModule::R2L_AllocateOffsets(int wave, int* offset, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_AllocateOffsets(wave, offset); });
}

void CInstModule::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                              int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_Compile(wave, target, stage, buffer, position); });
}

void CInstModule::R2L_InitData(int wave, BindingContext* context, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_InitData(wave, context); });
}

void CInstModule::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector)
{
    PullThrough(connector, [&](InputConnector& c) { c.R2L_InitDataAt(wave, process, lane); });
}

int CInstModule::R2L_GetOffset(int connector)
{
    return PullThrough(connector, [&](InputConnector& c) { return c.R2L_GetOffset(); });
}

} // namespace korvane
