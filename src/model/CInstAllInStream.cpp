// The module input's part in the audio compile: a layout, code, initialisation or offset request made inside on
// its output goes out through the module's input connector m_inIndex to the sources outside, which the connector
// sums when there are several. An unlinked module input reads offset 0, the data block's silent first cell.
#include "model/CInstAllIn.h"
#include "model/InputConnector.h"

namespace korvane {

namespace {
constexpr const char* kAllocateMessage = "CInstAllIn::R2L_AllocateOffsets> m_inIndex==-1";
constexpr const char* kCompileMessage = "CInstAllIn::R2L_Compile> m_inIndex==-1";
constexpr const char* kInitDataMessage = "CInstAllIn::R2L_InitData> m_inIndex==-1";
constexpr const char* kOffsetMessage = "CInstAllIn::R2L_GetOffset> m_inIndex==-1";
} // namespace

void CInstAllIn::R2L_AllocateOffsets(int wave, int* offset, int)
{
    Forward(kAllocateMessage, [&](InputConnector& c) { c.R2L_AllocateOffsets(wave, offset); });
}

void CInstAllIn::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position, int)
{
    Forward(kCompileMessage, [&](InputConnector& c) { c.R2L_Compile(wave, target, stage, buffer, position); });
}

void CInstAllIn::R2L_InitData(int wave, BindingContext* context, int)
{
    Forward(kInitDataMessage, [&](InputConnector& c) { c.R2L_InitData(wave, context); });
}

void CInstAllIn::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    Forward(kInitDataMessage, [&](InputConnector& c) { c.R2L_InitDataAt(wave, process, lane); });
}

int CInstAllIn::R2L_GetOffset(int)
{
    return Forward(kOffsetMessage, [&](InputConnector& c) { return c.R2L_GetOffset(); });
}

} // namespace korvane
