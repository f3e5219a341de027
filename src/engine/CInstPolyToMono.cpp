/*
 * Turns the voices of a polyphonic section into one mono cell by means of generated code.
 * CompileSection writes the section into this component's own routines, and R2L_Compile puts a
 * loop into the main code that calls the sample routine for each process in m_blockTable. vCompile
 * has to come before InitVoiceLane, because it fills the binding context that tells which places
 * of a lane to set. The loop reads the table and the count while the engine runs, so they are
 * changed with the engine lock held.
 */
#include "engine/CInstPolyToMono.h"

#include "runtime/AddressText.h"
#include "assembler/CVar.h"
#include "assembler/CodeListing.h"
#include "assembler/LanguageEntryPoints.h"
#include "engine/BindingContext.h"
#include "engine/CAdsrBase.h"
#include "engine/CComp.h"
#include "engine/CCompileTarget.h"
#include "engine/CInstMidiToPoly.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "engine/ComponentPlace.h"
#include "runtime/EngineLock.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/ExecutableBuffer.h"
#include "platform/GeneratedCodeCall.h"
#include "platform/MessageBox.h"
#include "registry/ConnectionKind.h"

#include <algorithm>
#include <cstring>

namespace korvane {

using streamtext::AddressText;

namespace {
constexpr std::uint8_t kReturn = 0xC3;
constexpr std::int16_t kMidiToPolyType = 13;
constexpr std::int16_t kVoicesToPolyType = 366;
// The length of "jnz rel32", which closes the loop body.
constexpr int kLoopJumpSize = 6;

std::unique_ptr<ExecutableBuffer> NewSectionBuffer()
{
    auto buffer = std::make_unique<ExecutableBuffer>(CInstPolyToMono::kSectionBufferSize);
    // Until a section is compiled, a call into the buffer meets this return and does nothing.
    buffer->Data()[0] = kReturn;
    buffer->MakeExecutable();
    return buffer;
}

void WriteFloat(std::uint8_t* block, int offset, int lane, float value)
{
    // A negative offset stands for a value without a cell, which is skipped. Lanes are 4 bytes
    // wide: lane 2 of a cell at 48 is bytes 56 to 59.
    if (offset >= 0)
        std::memcpy(block + offset + 4 * lane, &value, 4);
}
} // namespace

CInstPolyToMono::CInstPolyToMono(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y), m_pSynth(GetSynth()), m_pContext(std::make_unique<BindingContext>()),
      m_sectionCode(NewSectionBuffer()), m_sectionInitCode(NewSectionBuffer())
{
    if (m_pSynth)
        m_pSynth->AddPolyToMono(this);
}

CInstPolyToMono::~CInstPolyToMono()
{
    LeaveEngineOnce();
}

void CInstPolyToMono::LeaveEngine()
{
    CEngineLock lock;
    // RemoveOwner must not call back into OnSoundProcessGone, which would erase from the list
    // being walked.
    for (CSoundProcess* process : m_processes)
        process->RemoveOwner(this);
    if (m_pSynth)
        m_pSynth->RemovePolyToMono(this);
    CInstCustom::LeaveEngine();
}

std::string CInstPolyToMono::GetDisplayName()
{
    return "Poly to Mono";
}

std::string CInstPolyToMono::GetDescription()
{
    return "Converts a collection of multi-channel signals into one single channel signal";
}

const std::uint8_t* CInstPolyToMono::GetSectionCode() const
{
    return m_sectionCode->Data();
}

const std::uint8_t* CInstPolyToMono::GetSectionInitCode() const
{
    return m_sectionInitCode->Data();
}

// ---- Main graph ----

void CInstPolyToMono::R2L_AllocateOffsets(int wave, int* offset, int /*connector*/)
{
    // Only the first visit of a wave takes a cell. With *offset at 64 the mono cell lies at 64 and
    // the next one starts at 80.
    if (wave == m_allocId)
        return;
    m_allocId = wave;
    m_monoOffset = *offset;
    *offset += 16;
}

int CInstPolyToMono::R2L_GetOffset(int /*connector*/)
{
    return m_monoOffset;
}

// The section routine gets a process's block in edi and must preserve ebx, esi and edi, which the
// loop uses after the call. The addresses of m_blockTable and m_processCount become constants in
// the code, so neither may move while that code is in use.
std::string CInstPolyToMono::SummingLoopText(std::uint8_t* mainBlock) const
{
    const std::string main = AddressText(mainBlock);
    std::string table = "mov eax," + AddressText(m_blockTable.data()) + ";";
    // Four additions give table + 4 * index for 4-byte pointers: index 2 reads the entry at byte
    // 8.
    for (int i = 0; i < 4; ++i)
        table += "add eax,ebx;";
    // Cell names are relative to ebp, which therefore points to the process's block for poly and
    // mask and to the main block for mono. The compare stands last because the additions after dec
    // overwrite its flags. With three processes ebx takes the values 2, 1 and 0.
    const std::string body = "dec ebx;" + table + "mov eax,[eax];" + "mov edi,eax;call esi;" +
                             "mov ebp,edi;movaps xmm0,poly;andps xmm0,mask;" + "mov ebp," + main +
                             ";movaps xmm1,mono;addps xmm1,xmm0;movaps mono,xmm1;cmp ebx,0;";
    // Jump distances count from the end of the jump, so the body is measured first. For a body of
    // 70 bytes, jz 76 passes over body and jnz, and jnz -76 returns to dec ebx.
    const int bodySize = SizeGeneratedText(body);
    // The mono cell is zeroed before the count is tested, so without processes it gives silence.
    // After the loop its four lanes are added and the sum is stored in each: 0.1, 0.2, 0 and 0
    // become 0.3 four times.
    return "push ebp;push ebx;xorps xmm0,xmm0;"
           "mov ebp," + main + ";movaps mono,xmm0;"
           "mov esi," + AddressText(m_sectionCode->Data()) + ";"
           "mov eax," + AddressText(&m_processCount) + ";mov eax,[eax];mov ebx,eax;cmp ebx,0;"
           "jz " + std::to_string(bodySize + kLoopJumpSize) + ";" +
           body + "jnz " + std::to_string(-kLoopJumpSize - bodySize) + ";" +
           "mov ebp," + main + ";\n"
           "fld mono[0];\nfadd mono[1];\nfadd mono[2];\nfadd mono[3];\n"
           "fst mono[0];\nfst mono[1];\nfst mono[2];\nfstp mono[3];\n"
           "pop ebx;pop ebp;";
}

void CInstPolyToMono::R2L_Compile(int wave, CCompileTarget* target, int /*stage*/, std::uint8_t* buffer,
                                  int* position, int /*connector*/)
{
    if (wave == m_compileId)
        return;
    m_compileId = wave;
    InputConnector& input = *m_inputs[0];
    const int polyOffset = input.GetLinkCount() > 0 ? input.R2L_GetOffset() : -1;
    if (polyOffset < 0)
        return;
    // The two arrays run in parallel, a name and its offset at the same index. The mono offset
    // belongs to the main block, the other two to a process's block.
    CStringArray names;
    CArray<std::int32_t> offsets;
    names.Add("poly");
    offsets.Add(polyOffset);
    names.Add("mono");
    offsets.Add(m_monoOffset);
    names.Add("mask");
    offsets.Add(CSoundProcess::kActiveMaskOffset);
    target->AppendGeneratedText(SummingLoopText(target->GetDataBlock()), names, offsets, buffer, position);
}

// The front of the list shows who started the collection. Under a voice source the component joins
// only if its first output is running, and it remembers the source for L2R_ReLinkStream; otherwise
// it joins without that test. The wave is stored first, so IsVoiceSection accepts it even when the
// component stayed out.
void CInstPolyToMono::L2R_GetCompileInsts(int wave, ComponentList* list, int /*connector*/)
{
    if (wave == m_collectId)
        return;
    m_collectId = wave;
    if (!list->empty()) {
        CInstCustom* first = list->front();
        const std::int16_t type = first->GetTypeId();
        if (type == kMidiToPolyType || type == kVoicesToPolyType) {
            if (!m_outputs[0]->L2R_AmIRunning(NewUniqueId()))
                return;
            m_pVoiceSource = first;
        }
    }
    list->push_back(this);
}

bool CInstPolyToMono::IsVoiceSection(int wave)
{
    return wave == m_collectId;
}

void CInstPolyToMono::L2R_ReLinkStream(int wave, int /*connector*/)
{
    if (wave == m_relinkId || !m_pSynth)
        return;
    m_relinkId = wave;
    // Code and binding context must match, so the source renews both. If the cast fails, only
    // output 1 is triggered.
    if (auto* source = dynamic_cast<CInstMidiToPoly*>(m_pVoiceSource)) {
        CSoundProcess* active = m_pSynth->GetActiveSoundProcess();
        source->ReBindSection(wave, active ? active->GetDataBlock() : nullptr);
    }
    m_outputs[1]->L2R_TriggerId(NewUniqueId());
}

void CInstPolyToMono::L2R_ReLink(int wave, int /*connector*/)
{
    if (wave == m_typeRelinkId)
        return;
    m_typeRelinkId = wave;
    if (StandsAtOwnIndex(*this))
        m_inputs[0]->R2L_SetInOutType(NewUniqueId(), kKindPoly);
}

std::string CInstPolyToMono::R2L_GetString(int /*wave*/, int /*connector*/, void* /*context*/)
{
    return "Data Size=" + std::to_string(m_dataSize) + "\r\n" + "***** Init ***** \r\n" +
           DisassembleCode(m_sectionInitCode->Data(), kSectionBufferSize) + "***** Sample Rate ***** \r\n" +
           DisassembleCode(m_sectionCode->Data(), kSectionBufferSize);
}

void CInstPolyToMono::OnRemove()
{
    if (m_pSynth)
        m_pSynth->RemovePolyToMono(this);
}

void CInstPolyToMono::OnRestore()
{
    if (m_pSynth)
        m_pSynth->AddPolyToMono(this);
}

// ---- Section ----

void CInstPolyToMono::AllocateVoiceOffsets(int wave, int* offset)
{
    m_inputs[0]->R2L_AllocateOffsets(wave, offset);
    // This is the end offset, not the bytes added: a start at 64 and three cells of 16 give 112.
    m_dataSize = *offset;
}

void CInstPolyToMono::CompileSection(int wave, std::uint8_t* dataBlock)
{
    CEngineLock lock;
    m_sectionCode->MakeWritable();
    m_sectionInitCode->MakeWritable();
    const CComp::Routines routines = CComp::WriteRoutines(
        dataBlock, m_sectionCode->Data(), m_sectionInitCode->Data(), kSectionBufferSize,
        [&](CCompileTarget& target, int stage, std::uint8_t* buffer, int* position) {
            m_inputs[0]->R2L_Compile(wave, &target, stage, buffer, position);
        });
    m_sectionCode->MakeExecutable();
    m_sectionInitCode->MakeExecutable();
    // An overflowed value of 0 names the sample routine and 1 the initialisation routine. A
    // routine of 59500 bytes still fits its buffer but is reported all the same.
    if (routines.overflowed == 0 || routines.sampleLength > kReportedSectionSize)
        ShowMessage("CInstPolyToMono::vCompile> error: code>59000");
    if (routines.overflowed == 1 || (routines.overflowed < 0 && routines.initLength > kReportedSectionSize))
        ShowMessage("CInstPolyToMono::vCompile> error: init code>59000");
    if (m_pSynth)
        m_outputs[1]->L2R_TriggerId(m_pSynth->m_nextId);
}

void CInstPolyToMono::BuildBindingContext(int wave, bool clear)
{
    if (!m_pContext || !m_pSynth)
        return;
    CEngineLock lock;
    if (clear) {
        m_pContext->Clear();
        m_pContext->m_clearId = wave;
    }
    m_pContext->m_collect = clear;
    m_inputs[0]->R2L_InitData(wave, m_pContext.get());
}

void CInstPolyToMono::vCompile(int wave, std::uint8_t* dataBlock)
{
    CompileSection(wave, dataBlock);
    // Each walk has its own id, since a component that answers an id only once would skip the
    // second. The first walk empties and fills the context, and the second finds it filled.
    BuildBindingContext(NewUniqueId(), true);
    BuildBindingContext(NewUniqueId(), false);
}

// ---- Voices ----

void CInstPolyToMono::WriteVoiceValues(CSoundProcess* process, int lane)
{
    std::uint8_t* block = process->GetDataBlock();
    const auto channel = static_cast<std::size_t>(lane);
    const int note = process->m_note.at(channel);
    WriteFloat(block, m_pContext->m_frequencyOffset, lane, VoiceFrequency(m_pSynth, note));
    WriteFloat(block, m_pContext->m_pitchOffset, lane, VoicePitch(note));
    WriteFloat(block, m_pContext->m_velocityOffset, lane, VoiceVelocity(process->m_velocity.at(channel)));
}

void CInstPolyToMono::InitVoiceLane(int wave, CSoundProcess* process, int lane)
{
    if (!m_pContext || !m_pSynth)
        return;
    CEngineLock lock;
    std::uint8_t* block = process->GetDataBlock();
    WriteVoiceValues(process, lane);
    for (const CVar* var : m_pContext->m_variables)
        var->WriteInitialValue(block + var->GetDataOffset() + 4 * lane);
    // The binding holds an address inside the process's block, so it must not outlive that block.
    // The lane also gets the output's present value at once.
    for (OutputConnector* output : m_pContext->m_dataOutputs) {
        auto* address = reinterpret_cast<float*>(block + output->GetValueSlotOffset() + 4 * lane);
        output->AddBinding(std::make_unique<FloatBinding>(address, process, lane));
        *address = output->GetFloat(wave);
        process->AddListener(output);
    }
    for (CInstCustom* envelope : m_pContext->m_envelopes)
        envelope->OnVoiceStart(wave, process, lane);
    // OnVoiceStop is called although the voice is just starting: it sets up the watch on the lane,
    // as in RewatchLanes.
    for (CInstCustom* envelope : m_pContext->m_watchedEnvelopes)
        envelope->OnVoiceStop(wave, process, lane);
}

// Adds no bindings or listeners, so repeated calls on a sounding voice do not pile them up, and
// the section's variables are not reset.
void CInstPolyToMono::SetVoiceValue(int wave, CSoundProcess* process, int lane)
{
    if (!m_pContext || !m_pSynth)
        return;
    CEngineLock lock;
    WriteVoiceValues(process, lane);
    for (CInstCustom* envelope : m_pContext->m_envelopes)
        envelope->OnVoiceStart(wave, process, lane);
}

// The initialisation routine works on whole cells and would also reset the other three lanes. It
// therefore runs on a copy, from which one lane is taken back: for lane 1 of the cell at 32, bytes
// 36 to 39.
void CInstPolyToMono::RunVoiceCodeOnCopy(int /*wave*/, CSoundProcess* process, int lane)
{
    CEngineLock lock;
    const auto size = static_cast<std::size_t>(std::max(process->GetDataBlockSize(), 0));
    // The scratch block is kept between voices: it grows only when a larger block comes.
    if (m_scratch.size() < size + 16)
        m_scratch.resize(size + 16);
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(m_scratch.data());
    // Generated movaps instructions need addresses divisible by 16. A base with remainder 8 moves
    // up by 8, and the outer remainder turns 16 into 0 for an aligned base. The 16 spare bytes
    // cover the largest shift, 15.
    std::uint8_t* scratch = m_scratch.data() + ((16 - base % 16) % 16);
    std::uint8_t* block = process->GetDataBlock();
    std::memcpy(scratch, block, size);
    CallGeneratedCode(m_sectionInitCode->Data(), scratch, 0);
    for (std::size_t cell = 0; cell + 16 <= size; cell += 16)
        std::memcpy(block + cell + 4 * lane, scratch + cell + 4 * lane, 4);
}

void CInstPolyToMono::RunVoiceCode(int /*wave*/, CSoundProcess* process)
{
    CEngineLock lock;
    CallGeneratedCode(m_sectionInitCode->Data(), process->GetDataBlock(), 0);
}

// Callers hold the lock, so the loop does not meet a table and count that disagree. Entries beyond
// the count may be stale, but the loop starts at count - 1 and does not reach them.
void CInstPolyToMono::RebuildBlockTable()
{
    for (std::size_t i = 0; i < m_processes.size(); ++i)
        m_blockTable.at(i) = m_processes[i]->GetDataBlock();
    m_processCount = static_cast<std::int32_t>(m_processes.size());
}

void CInstPolyToMono::AddVoiceProcess(CSoundProcess* process)
{
    CEngineLock lock;
    // A process added twice is summed once, though its block address is refreshed. With a full
    // table the process is left out silently, so callers should ask HasRoomForProcess first.
    if (std::find(m_processes.begin(), m_processes.end(), process) == m_processes.end()) {
        if (!HasRoomForProcess())
            return;
        m_processes.push_back(process);
    }
    RebuildBlockTable();
    process->AddOwner(this);
}

void CInstPolyToMono::OnSoundProcessGone(CSoundProcess* process)
{
    CEngineLock lock;
    std::erase(m_processes, process);
    RebuildBlockTable();
}

int CInstPolyToMono::GetVoiceLaneValue(int /*wave*/)
{
    return m_dataSize;
}

void CInstPolyToMono::RewatchLanes(int wave)
{
    CEngineLock lock;
    // Old records go before new ones are made, or lanes already watched could be recorded twice.
    for (CSoundProcess* process : m_processes)
        process->ClearReleaseRecords();
    for (CSoundProcess* process : m_processes) {
        for (CInstCustom* envelope : m_pContext->m_watchedEnvelopes) {
            for (int lane = 0; lane < CSoundProcess::kChannelCount; ++lane) {
                if (!process->IsFree(lane))
                    envelope->OnVoiceStop(wave, process, lane);
            }
        }
    }
}

void CInstPolyToMono::ResetReleaseSlopes(CSoundProcess* process, int lane)
{
    for (CInstCustom* envelope : m_pContext->m_watchedEnvelopes) {
        if (auto* adsr = dynamic_cast<CAdsrBase*>(envelope))
            adsr->ResetReleaseSlope(process, lane);
    }
}

} // namespace korvane
