/*
 * Moves audio between single samples and frames, and runs oscillators that work on whole frames. A
 * frame cell starts with four 4-byte addresses, one per lane, followed by the four lane frames.
 * The converters' generated code goes through the address of lane 0, while ProcessFrame works out
 * offsets itself. Components with frame inputs visit the linked sources through framelinks before
 * their own base-class step. Offsets must be allocated before lanes are initialised, since
 * addresses and phases are written at them.
 */
#include "components/stream/Frames.h"

#include "assembler/CCode.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"

#include <cmath>
#include <cstring>

namespace korvane {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// memcpy reads the float without treating the byte block as a float array, which the aliasing
// rules would not allow.
float CellFloat(const std::uint8_t* block, std::int32_t offset)
{
    float value;
    std::memcpy(&value, block + offset, 4);
    return value;
}

void SetCellFloat(std::uint8_t* block, std::int32_t offset, float value)
{
    std::memcpy(block + offset, &value, 4);
}

// The entries of lane L's frame in a frame cell.
std::int32_t FrameEntry(std::int32_t cell, int lane, int i)
{
    // With the 1024-byte frames that the program texts below step through, lane 2, entry 3 of a
    // cell at 64 lies at 64 + 16 + 2048 + 12 = 2140.
    return cell + 16 + CFramesBase::kFrameBytes * lane + 4 * i;
}

} // namespace

namespace framelinks {

namespace {

// Null for an input index out of range, a kind other than frame, or no link. Links after the first
// are not looked at.
OutputConnector* Source(CInstCustom& component, int input)
{
    if (input >= component.GetInputCount() || component.m_inputs[input]->GetType() != kKindFrame)
        return nullptr;
    const InputConnector& connector = *component.m_inputs[input];
    return connector.GetLinkCount() > 0 ? connector.GetLink(0)->GetStart() : nullptr;
}

// A source linked to two inputs is visited twice with the same wave, so the pass has to tolerate
// repeats.
template <typename Pass>
void ForEachSource(CInstCustom& component, Pass pass)
{
    for (int input = 0; input < component.GetInputCount(); ++input)
        if (OutputConnector* source = Source(component, input))
            pass(*source);
}

} // namespace

void AllocateSources(CInstCustom& component, int wave, int* offset)
{
    ForEachSource(component, [&](OutputConnector& source) { source.R2L_AllocateOffsets(wave, offset); });
}

void CompileSources(CInstCustom& component, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                    int* position)
{
    ForEachSource(component,
                  [&](OutputConnector& source) { source.R2L_Compile(wave, target, stage, buffer, position); });
}

void InitSourcesAt(CInstCustom& component, int wave, CSoundProcess* process, int lane)
{
    ForEachSource(component, [&](OutputConnector& source) { source.R2L_InitDataAt(wave, process, lane); });
}

void InitSources(CInstCustom& component, int wave, BindingContext* context)
{
    ForEachSource(component, [&](OutputConnector& source) { source.R2L_InitData(wave, context); });
}

std::int32_t SourceOffset(CInstCustom& component, int input)
{
    OutputConnector* source = Source(component, input);
    return source ? source->R2L_GetOffset() : 0;
}

} // namespace framelinks

// Takes cycles rather than radians: 0.25 is a quarter turn and gives 1. fsin works in place on the
// top of the x87 stack and leaves an operand of 2^63 or more unchanged.
long double FrameSine(long double cycles)
{
    long double x = cycles * static_cast<long double>(kTwoPi);
    asm("fsin" : "+t"(x));
    return x;
}

// ---- Poly to Frame, Frame to Poly ----

CInstPolyToFrame::CInstPolyToFrame(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    // The low eight bits of ecx choose the entry: 300 gives entry 44, byte offset 176. Only lane
    // 0's address is loaded; adding 1024 reaches each further lane, which holds only while the
    // four frames lie back to back.
    m_text = "mov eax,ecx;\r\nand eax,255;\r\nshl eax,2;\r\nadd eax,out0[0];\r\nfld in0[0];\r\nfstp [eax];\r\n"
             "add eax,1024;\r\nfld in0[1];\r\nfstp [eax];\r\nadd eax,1024;\r\nfld in0[2];\r\nfstp [eax];\r\n"
             "add eax,1024;\r\nfld in0[3];\r\nfstp [eax];\r\n";
    Assemble();
}

std::string CInstPolyToFrame::GetDisplayName()
{
    return "Poly to Frame converter";
}

void CInstPolyToFrame::R2L_AllocateOffsets(int wave, int* offset, int /*connector*/)
{
    if (wave == m_allocId)
        return;
    // Set before the inputs are visited, so a loop back to this component does not allocate twice.
    m_allocId = wave;
    AllocateOutputCells(offset, CFramesBase::kFrameCellSize);
    for (auto& input : m_inputs)
        input->R2L_AllocateOffsets(wave, offset);
    // Bound last, because the input's allocation above has to come before its offset is read.
    if (m_pCode && GetInputCount() > 0)
        m_pCode->SetVarOffset("in0", m_inputs[0]->R2L_GetOffset());
}

void CInstPolyToFrame::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int /*connector*/)
{
    if (wave == m_laneInitId)
        return;
    m_laneInitId = wave;
    for (auto& input : m_inputs)
        input->R2L_InitDataAt(wave, process, lane);
    std::uint8_t* block = process->GetDataBlock();
    for (const std::int32_t cell : m_outOffsets) {
        std::uint8_t* frame = block + cell + 16 + CFramesBase::kFrameBytes * lane;
        // Stores the absolute address of the lane's frame: for lane 2 it goes to cell + 8 and
        // points to cell + 16 + 2 * kFrameBytes. It holds for this process's block only, and the
        // 4-byte copy relies on 32-bit pointers.
        std::memcpy(block + cell + 4 * lane, &frame, 4);
    }
}

CInstFrameToPoly::CInstFrameToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    // A zero address in lane 0 skips all four loads, and out0 then keeps its former values.
    m_text = "mov eax,in0[0];\r\ncmp eax,0;\r\njz skip2;mov eax,ecx;\r\nand eax,255;\r\nshl eax,2;\r\n"
             "add eax,in0[0];\r\nfld [eax];\r\nfstp out0[0];\r\nadd eax,1024;\r\nfld [eax];\r\nfstp out0[1];\r\n"
             "add eax,1024;\r\nfld [eax];\r\nfstp out0[2];\r\nadd eax,1024;\r\nfld [eax];\r\nfstp out0[3];\r\n"
             "skip2:\r\n";
    Assemble();
}

std::string CInstFrameToPoly::GetDisplayName()
{
    return "Frame to Poly converter";
}

void CInstFrameToPoly::R2L_AllocateOffsets(int wave, int* offset, int connector)
{
    if (wave == m_allocId)
        return;
    framelinks::AllocateSources(*this, wave, offset);
    CInstDynBase2::R2L_AllocateOffsets(wave, offset, connector);
    if (m_pCode)
        m_pCode->SetVarOffset("in0", framelinks::SourceOffset(*this, 0));
}

void CInstFrameToPoly::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                   int connector)
{
    // Compiled first so that the sources' code stands ahead of this component's in the buffer.
    framelinks::CompileSources(*this, wave, target, stage, buffer, position);
    CInstDynBase2::R2L_Compile(wave, target, stage, buffer, position, connector);
}

void CInstFrameToPoly::R2L_InitData(int wave, BindingContext* context, int connector)
{
    framelinks::InitSources(*this, wave, context);
    CInstDynBase2::R2L_InitData(wave, context, connector);
}

void CInstFrameToPoly::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector)
{
    framelinks::InitSourcesAt(*this, wave, process, lane);
    CInstDynBase2::R2L_InitDataAt(wave, process, lane, connector);
}

// ---- Frame oscillators ----

CFramesOscillator::CFramesOscillator(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                     bool allLanes)
    : CFramesBase(synth, parent, type, x, y), m_allLanes(allLanes)
{
}

void CFramesOscillator::R2L_AllocateOffsets(int wave, int* offset, int connector)
{
    if (wave == m_allocId)
        return;
    framelinks::AllocateSources(*this, wave, offset);
    CFramesBase::R2L_AllocateOffsets(wave, offset, connector);
}

void CFramesOscillator::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                    int connector)
{
    framelinks::CompileSources(*this, wave, target, stage, buffer, position);
    CFramesBase::R2L_Compile(wave, target, stage, buffer, position, connector);
}

void CFramesOscillator::R2L_InitData(int wave, BindingContext* context, int connector)
{
    framelinks::InitSources(*this, wave, context);
    CFramesBase::R2L_InitData(wave, context, connector);
}

void CFramesOscillator::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector)
{
    framelinks::InitSourcesAt(*this, wave, process, lane);
    CFramesBase::R2L_InitDataAt(wave, process, lane, connector);
}

void CFramesOscillator::AllocateFrameState(int* offset)
{
    // Room for four 4-byte phases, one for each lane.
    m_phaseOffset = *offset;
    *offset += 16;
}

void CFramesOscillator::InitFrameLane(std::uint8_t* dataBlock, int lane)
{
    SetCellFloat(dataBlock, m_phaseOffset + 4 * lane, 0.0f);
}

void CFramesOscillator::ProcessFrame()
{
    std::uint8_t* block = FrameDataBase;
    if (!block || m_outOffsets.empty())
        return;
    const std::int32_t freq = framelinks::SourceOffset(*this, 0);
    const std::int32_t phaseIn = framelinks::SourceOffset(*this, 1);
    const std::int32_t out = m_outOffsets[0];
    for (int lane = 0; lane < (m_allLanes ? 4 : 1); ++lane) {
        std::uint32_t active;
        std::memcpy(&active, block + CSoundProcess::kActiveMaskOffset + 4 * lane, 4);
        // An inactive lane is left out entirely, so its output frame and its phase stay as they
        // were. With m_allLanes false, lane 0 runs whatever its mask holds.
        if (m_allLanes && active == 0)
            continue;
        const std::int32_t phaseCell = m_phaseOffset + 4 * lane;
        float phase = CellFloat(block, phaseCell);
        for (int i = 0; i < kFrameSamples; ++i) {
            // The phase input shifts this sample only and is not added to the running phase.
            // Frequency counts cycles per sample: at 0.25 from phase 0 the outputs go 0, 1, 0, -1.
            const long double cycles = static_cast<long double>(CellFloat(block, FrameEntry(phaseIn, lane, i))) + phase;
            SetCellFloat(block, FrameEntry(out, lane, i), static_cast<float>(FrameSine(cycles)));
            // Wrapped into [0, 1) at every step, so the pitch holds however long the oscillator runs.
            phase += CellFloat(block, FrameEntry(freq, lane, i));
            // floor also brings negative frequencies back into range: 0.1 - 0.25 = -0.15 becomes
            // 0.85.
            phase -= std::floor(phase);
            // A tiny negative phase such as -1e-9 rounds to exactly 1.0 as a float once 1 is
            // added, just outside the range.
            if (phase >= 1.0f)
                phase = 0.0f;
        }
        // Kept in the block so that the next frame continues from here without a jump.
        SetCellFloat(block, phaseCell, phase);
    }
}

CInstFramesSine::CInstFramesSine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CFramesOscillator(synth, parent, type, x, y, true)
{
}

std::string CInstFramesSine::GetDisplayName()
{
    return "Frames Sine";
}

CInstFramesTriangle::CInstFramesTriangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CFramesOscillator(synth, parent, type, x, y, false)
{
}

std::string CInstFramesTriangle::GetDisplayName()
{
    return "Frames Triangle";
}

} // namespace korvane
