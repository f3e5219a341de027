/*
 * Links generated code to components that compute 256 samples at a time in C++. The constructor
 * assembles a small program that calls ProcessFrame through a static function; the layout pass
 * reserves the frame cells, and the init pass must follow it to store the frame pointers in them.
 */
#include "engine/CFramesBase.h"

#include "assembler/CCode.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"

#include <cstdio>
#include <cstring>

namespace korvane {

std::uint8_t* FrameDataBase = nullptr;

namespace {

// The call-out of the frame program: the object comes in ecx. The program calls it with whatever stack alignment it
// has, so the stack is realigned here for the compiled code behind it.
__attribute__((thiscall, force_align_arg_pointer)) void CallProcessFrame(CFramesBase* component)
{
    component->ProcessFrame();
}

int AddressValue(const void* address)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(address));
}

} // namespace

CFramesBase::CFramesBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    char text[512];
    // Sample 512 gives 512 & 255 = 0 and calls back; 513 gives 1 and skips. ebp holds the data
    // block base, and ecx is saved because it also carries the object pointer. The object's
    // address is built in, so it must not move.
    std::snprintf(text, sizeof text,
                  "push ecx;mov eax,ecx;and eax,255;cmp eax,0;jnz skip;mov eax,%d;mov [eax],ebp;mov eax,%d;"
                  "mov ecx,eax;mov eax,%d;call eax;skip:pop ecx;",
                  AddressValue(&FrameDataBase), AddressValue(this),
                  AddressValue(reinterpret_cast<const void*>(&CallProcessFrame)));
    m_text = text;
    Assemble();
}

void CFramesBase::ProcessFrame() {}
void CFramesBase::AllocateFrameState(int*) {}
void CFramesBase::InitFrameLane(std::uint8_t*, int) {}

void CFramesBase::R2L_AllocateOffsets(int wave, int* offset, int /*connector*/)
{
    if (wave == m_allocId)
        return;
    m_allocId = wave;
    AllocateOutputCells(offset, kFrameCellSize);
    AllocateFrameState(offset);
    for (auto& input : m_inputs)
        input->R2L_AllocateOffsets(wave, offset);
}

void CFramesBase::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int /*connector*/)
{
    // The lane is not part of the test, so the first call of a pass decides which lane is filled;
    // CompileInto starts with lane 0.
    if (wave == m_laneInitId)
        return;
    m_laneInitId = wave;
    for (auto& input : m_inputs)
        input->R2L_InitDataAt(wave, process, lane);
    std::uint8_t* dataBlock = process->GetDataBlock();
    for (const std::int32_t cellOffset : m_outOffsets) {
        std::uint8_t* cell = dataBlock + cellOffset;
        // For lane 2 the frame starts at 16 + 1024 * 2 = 2064, and its 4-byte pointer goes to cell
        // + 8.
        std::uint8_t* frame = cell + 16 + kFrameBytes * lane;
        std::memcpy(cell + 4 * lane, &frame, 4);
    }
    InitFrameLane(dataBlock, lane);
}

} // namespace korvane
