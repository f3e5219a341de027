/*
 * Produces code that delays samples or reruns upstream code within one sample. Delay's text works
 * by address on the ring, length and index inside the object, and ResetLine changes those three
 * together under the engine lock. Down-sample has no text: it writes machine code straight into
 * the compile buffer around its input's code.
 */
#include "components/stream/Delays.h"

#include "components/stream/MonoInput.h"
#include "components/stream/StreamText.h"
#include "engine/CCompileTarget.h"
#include "model/connectors/InputConnector.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <array>

namespace korvane {

using namespace streamtext;

// ---- Delay ----

CInstDelay::CInstDelay(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
    m_text = ProgramText();
    Assemble();
}

// Stage 2 reads the slot before stage 3 overwrites it, so it returns what was written m_length
// samples earlier: with length 3 the index runs 0, 1, 2, 0. The wrap tests for equality, so an
// index already past the length would miss it. The pop follows the end label to balance the push
// on both paths.
std::string CInstDelay::ProgramText() const
{
    const std::string index = "mov eax," + AddressText(&m_writeIndex) + ";\r\n";
    const std::string slot = index + "mov eax,[eax];\r\nand eax,131071;\r\nshl eax,2;\r\nadd eax," +
                             AddressText(m_ring) + ";\r\n";
    return "stage 2;\r\n" + slot + "fld [eax];\r\nfstp out0[0];\r\n" + "stage 3;\r\n" + slot +
           "fld in0[0];\r\nfstp [eax];\r\n" + index + "inc [eax];\r\n" + "push ebx;\r\nmov eax," +
           AddressText(&m_length) + ";\r\nmov ebx,[eax];\r\n" + index + "mov eax,[eax];\r\ncmp eax,ebx;\r\n"
           "jnz end;\r\n" + index + "mov [eax],0;\r\nend:\r\npop ebx;\r\n";
}

std::string CInstDelay::GetDisplayName()
{
    return "Delay";
}

std::string CInstDelay::GetDescription()
{
    return "Delays a mono signal by a specified number of samples";
}

void CInstDelay::ClearRing()
{
    std::fill(std::begin(m_ring), std::end(m_ring), 0.0f);
}

void CInstDelay::ResetLine(int wave)
{
    CEngineLock lock;
    // Without a second input the 0 becomes 1, and 200000 becomes 131071. The index restarts at 0
    // below, so it cannot lie beyond a shortened length.
    m_length = std::clamp(GetInputCount() > 1 ? m_inputs[1]->R2L_GetInt(wave) : 0, 1, kMaxLength);
    ClearRing();
    m_writeIndex = 0;
}

void CInstDelay::Initialise()
{
    if (!GetSynth())
        return;
    L2R_ReLink(NewUniqueId(), 0);
    ResetLine(NewUniqueId());
}

void CInstDelay::L2R_TriggerId(int wave, int /*connector*/)
{
    if (GetSynth())
        ResetLine(wave);
}

void CInstDelay::R2L_InitData(int wave, BindingContext* context, int connector)
{
    CInstDynBase2::R2L_InitData(wave, context, connector);
    ClearRing();
}

void CInstDelay::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector)
{
    CInstDynBase2::R2L_InitDataAt(wave, process, lane, connector);
    // The ring belongs to the component and not to a lane, so initialising one lane clears the
    // line for all of them.
    ClearRing();
}

void CInstDelay::L2R_ReLink(int /*wave*/, int /*connector*/)
{
    AskFirstInputForMono(*this);
}

// ---- Delay by One Sample and Stream Delay ----

std::string DelayByOneProgramText()
{
    return "float temp=0.0;\nstage 2;\nmovaps xmm0,in0; movaps temp,xmm0;\nstage 3;\nmovaps xmm0,temp; "
           "movaps out0,xmm0;\n";
}

std::string StreamDelayProgramText()
{
    return "movaps xmm0,in0; movaps out0,xmm0;\n";
}

namespace {

const CInstStreamProgram::Info kDelayByOne{DelayByOneProgramText, "Delay by One Sample",
                                           "Delays a signal by one single sample"};
const CInstStreamProgram::Info kStreamDelay{StreamDelayProgramText, "Stream Delay",
                                            "Delays a stream by a specified number of samples."};

} // namespace

KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstDelayByOne, kDelayByOne)
KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstStreamDelay, kStreamDelay)

void CInstStreamDelay::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) == 1 && GetInputCount() > 1)
        m_max = m_inputs[1]->R2L_GetInt(wave);
}

// ---- Down-sample ----

CInstDownSample::CInstDownSample(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstDynBase2(synth, parent, type, x, y)
{
}

std::string CInstDownSample::GetDisplayName()
{
    return "Down-sample";
}

std::string CInstDownSample::GetDescription()
{
    return "Use when down-sampling from an oversampled section of the schematic";
}

void CInstDownSample::R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                                  int /*connector*/)
{
    int& compileId = m_compileIds.at(static_cast<std::size_t>(stage));
    if (wave == compileId)
        return;
    // Noted per stage before the input compiles, so a link that leads back here in the same wave
    // adds no second copy of the code.
    compileId = wave;
    if (GetInputCount() == 0)
        return;
    InputConnector& input = *m_inputs[0];
    if (stage != 1) {
        input.R2L_Compile(wave, target, stage, buffer, position);
        return;
    }
    // push eax; mov eax,2; push eax (the loop starts at this push).
    static constexpr std::uint8_t kHead[] = {0x50, 0xB8, 0x02, 0x00, 0x00, 0x00, 0x50};
    if (!target->Append(buffer, position, kHead, sizeof kHead))
        return;
    // The jump target is the second push, the last of the seven bytes. The counter waits on the
    // stack, so the input's code may use eax but must leave the stack balanced. Popping 2 gives 1
    // and loops; popping 1 gives 0 and falls through to restore the old eax.
    const int loopStart = *position - 1;
    input.R2L_Compile(wave, target, stage, buffer, position);
    // pop eax; dec eax; cmp eax,0; jnz back to the loop start; pop eax.
    std::array<std::uint8_t, 14> tail = {0x58, 0x48, 0x3D, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x85};
    // Relative to the end of the jump, 13 bytes into the tail. With the loop start at 106 and the
    // tail at 127 this is 106 - 140 = -34, stored low byte first as DE FF FF FF.
    const std::int32_t displacement = loopStart - (*position + 13);
    for (int i = 0; i < 4; ++i)
        tail[static_cast<std::size_t>(9 + i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(displacement) >> (8 * i));
    tail[13] = 0x58;
    if (!target->Append(buffer, position, tail.data(), static_cast<int>(tail.size())))
        return;
    if (target->AppendCellInstruction(buffer, position, CCompileTarget::kLoadCell, input.R2L_GetOffset()) &&
        !m_outOffsets.empty())
        target->AppendCellInstruction(buffer, position, CCompileTarget::kStoreCell, m_outOffsets[0]);
}

} // namespace korvane
