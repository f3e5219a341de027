/*
 * Turns the graph upstream of a device output into two machine-code routines and renders audio by
 * calling one of them per frame. A full compile first lays out the data block and replaces the
 * sound process, then writes the code, points the input slots into that block and fills in initial
 * values; a relink keeps the layout and the process and only rewrites code and slots. Compile and
 * render share the code buffers, the slots and the process, so both work under the engine lock.
 */
#include "engine/CDeviceOutputBase.h"

#include "assembler/CodeListing.h"
#include "engine/CComp.h"
#include "engine/CCompileTarget.h"
#include "engine/CInstDynBase2.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "engine/DeviceChoice.h"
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

namespace {
// The x86 near return. As the first byte of a buffer it makes a routine that can be called and
// does nothing.
constexpr std::uint8_t kReturn = 0xC3;
constexpr std::int32_t kAllLanes = -1;
constexpr int kLanes = 4;
} // namespace

CDeviceOutputBase::CDeviceOutputBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                     const char* className, int slotCount, int bufferFrames)
    : CListSelectorBase(synth, parent, type, x, y), m_pSynth(GetSynth()),
      m_inputSlots(static_cast<std::size_t>(slotCount), nullptr),
      m_channelBuffers(static_cast<std::size_t>(slotCount) * static_cast<std::size_t>(bufferFrames), 0.0f),
      m_bufferFrames(bufferFrames), m_className(className)
{
    // Without a synth there are no code buffers and no process, so later methods test for these
    // before using them.
    if (!m_pSynth)
        return;
    CEngineLock lock;
    m_sampleCode = std::make_unique<ExecutableBuffer>(static_cast<std::size_t>(m_codeBufferSize));
    m_initCode = std::make_unique<ExecutableBuffer>(static_cast<std::size_t>(m_codeBufferSize));
    // A render calls the sample routine as soon as buffer and process exist, so it must be
    // callable before the first compile. The slots are still null then, which gives silence.
    m_sampleCode->Data()[0] = kReturn;
    m_initCode->Data()[0] = kReturn;
    m_sampleCode->MakeExecutable();
    m_initCode->MakeExecutable();
    m_pProcess = new CSoundProcess(m_pSynth);
}

CDeviceOutputBase::~CDeviceOutputBase()
{
    // Leaving comes before the delete because LeaveEngine disconnects through m_pProcess.
    LeaveEngineOnce();
    CEngineLock lock;
    delete m_pProcess;
    m_pProcess = nullptr;
    m_sampleCode.reset();
    m_initCode.reset();
}

void CDeviceOutputBase::LeaveEngine()
{
    if (m_pProcess) {
        CEngineLock lock;
        m_pProcess->Disconnect(nullptr);
    }
    CListSelectorBase::LeaveEngine();
}

const std::uint8_t* CDeviceOutputBase::GetSampleCode() const
{
    return m_sampleCode ? m_sampleCode->Data() : nullptr;
}

const std::uint8_t* CDeviceOutputBase::GetInitCode() const
{
    return m_initCode ? m_initCode->Data() : nullptr;
}

const float* CDeviceOutputBase::GetChannelBuffer(int c) const
{
    // c is not checked and must be below the slot count. With 1024 buffer frames, channel 2 starts
    // at float 2048.
    return m_channelBuffers.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(m_bufferFrames);
}

std::string CDeviceOutputBase::GetEmptyText()
{
    return "<no devices>";
}

void CDeviceOutputBase::OnMouse(MouseMessage& message)
{
    ChooseDeviceByClick(*this, message);
}

void CDeviceOutputBase::ApplyUndoValue(const CStringArray& values)
{
    ApplyDeviceChoice(*this, values);
}

bool CDeviceOutputBase::InputPlays(int) const
{
    return true;
}

int CDeviceOutputBase::ServedInputs() const
{
    // Six inputs with four slots give 4. LayOut still assigns offsets to the inputs beyond that,
    // but they are neither compiled nor heard.
    return std::min(GetInputCount(), static_cast<int>(m_inputSlots.size()));
}

void CDeviceOutputBase::L2R_ReLink(int wave, int)
{
    if (wave == m_lastWaveId)
        return;
    m_lastWaveId = wave;
    // Drawn once before the loop, so all inputs pass their request on under the same id.
    const int kindWave = NewUniqueId();
    for (auto& input : m_inputs)
        input->R2L_SetInOutType(kindWave, kKindMono);
}

void CDeviceOutputBase::L2R_ReLinkStream(int wave, int)
{
    // The wave is recorded only after the other tests pass, so one that arrives while no device is
    // selected leaves no trace.
    if (!m_pSynth || GetFirstSelected() < 0 || wave == m_lastRelinkId)
        return;
    m_lastRelinkId = wave;
    CompileInto(wave, false);
}

bool CDeviceOutputBase::L2R_AmIRunning(int, int)
{
    return GetFirstSelected() >= 0;
}

void CDeviceOutputBase::CompileInto(int id, bool full)
{
    if (!m_pSynth)
        return;
    {
        // Held for the whole rewrite, so that a render cannot run a half-written routine or read
        // slots of a replaced process.
        CEngineLock lock;
        m_sampleCode->MakeWritable();
        m_initCode->MakeWritable();
        m_sampleCode->Data()[0] = kReturn;
        m_initCode->Data()[0] = kReturn;
        const int served = ServedInputs();
        // A relink skips this and goes by the result of the last full compile.
        if (full)
            m_dataLaidOut = LayOut(id);
        if (!m_dataLaidOut) {
            // Both routines return at once and no input is read until a layout fits.
            std::fill(m_inputSlots.begin(), m_inputSlots.end(), nullptr);
            m_sampleCode->MakeExecutable();
            m_initCode->MakeExecutable();
            return;
        }
        // Fetched after LayOut, which may have put a new process in place.
        std::uint8_t* dataBlock = m_pProcess->GetDataBlock();
        // The callback emits one stage at a time: inputs first, then the two tap lists. All calls
        // carry the same id, so a component reached by several paths, such as CInstASIOIn, can add
        // its code just once per stage.
        const CComp::Routines routines = CComp::WriteRoutines(
            dataBlock, m_sampleCode->Data(), m_initCode->Data(), m_codeBufferSize,
            [&](CCompileTarget& target, int stage, std::uint8_t* buffer, int* position) {
                for (int i = 0; i < served; ++i) {
                    if (InputPlays(i))
                        m_inputs[i]->R2L_Compile(id, &target, stage, buffer, position);
                }
                for (CInstDynBase2* tap : m_pSynth->m_monoToFloatTaps)
                    tap->CompileTap(id, &target, stage, buffer, position);
                for (CInstDynBase2* tap : m_pSynth->m_monoToGraphTaps)
                    tap->CompileTap(id, &target, stage, buffer, position);
            });
        m_sampleCode->MakeExecutable();
        m_initCode->MakeExecutable();
        // overflowed is 0 when the sample routine did not fit, 1 for the init routine and negative
        // when both fitted. A routine that fits but exceeds the reported size gives a message and
        // is still used.
        if (routines.overflowed == 0 || routines.sampleLength > CComp::kReportedCodeSize)
            ShowMessage(std::string(m_className) + "::Compile> error: code>40000");
        if (routines.overflowed == 1 || (routines.overflowed < 0 && routines.initLength > CComp::kReportedCodeSize))
            ShowMessage("CInstDirectSoundOut::Compile> error: codeInit>40000");
        // Cleared first so that an input that no longer plays reads as silence. The new pointers
        // lead into the current data block and hold only until the next full compile replaces it.
        std::fill(m_inputSlots.begin(), m_inputSlots.end(), nullptr);
        for (int i = 0; i < served; ++i) {
            if (InputPlays(i))
                m_inputSlots[static_cast<std::size_t>(i)] =
                    reinterpret_cast<float*>(dataBlock + m_inputs[i]->R2L_GetOffset());
        }
        // Only a new process needs initial values; a relink leaves the cells as the running code
        // left them.
        if (full) {
            for (int i = 0; i < served; ++i) {
                for (int lane = 0; lane < kLanes; ++lane)
                    m_inputs[i]->R2L_InitDataAt(id, m_pProcess, lane);
            }
            for (const auto* taps : {&m_pSynth->m_monoToFloatTaps, &m_pSynth->m_monoToGraphTaps}) {
                for (int lane = 0; lane < kLanes; ++lane) {
                    for (CInstDynBase2* tap : *taps)
                        tap->InitTap(id, m_pProcess, lane);
                }
            }
        }
        m_compiled = 1;
        // Runs after a relink too, but not when a routine overflowed. The engine lock is already
        // held here, so taking it again relies on the lock being re-enterable.
        if (routines.overflowed < 0) {
            CEngineLock runLock;
            CallGeneratedCode(m_initCode->Data(), dataBlock, m_sampleCounter);
        }
    }
    if (GetOutputCount() > 0)
        m_outputs[0]->L2R_TriggerId(id);
}

bool CDeviceOutputBase::LayOut(int id)
{
    const std::string limit = std::to_string(CSoundProcess::kMaxBlockSize);
    if (!m_pSynth->VoiceDataLaidOut()) {
        ShowMessage(std::string(m_className) + "::Compile> error: voiceData>" + limit);
        return false;
    }
    int offset = CSoundProcess::kFirstCellOffset;
    // The running offset passes through inputs and taps in turn, each taking its cells and moving
    // it on; at the end it is the size of the block to create.
    for (int i = 0; i < GetInputCount(); ++i)
        m_inputs[i]->R2L_AllocateOffsets(id, &offset);
    for (CInstDynBase2* tap : m_pSynth->m_monoToFloatTaps)
        tap->AllocateTap(id, &offset);
    for (CInstDynBase2* tap : m_pSynth->m_monoToGraphTaps)
        tap->AllocateTap(id, &offset);
    CSoundProcess* process = CSoundProcess::TryCreate(m_pSynth, offset);
    // The old process stays, but the inputs already hold new offsets that do not match its block.
    // Answering false makes CompileInto clear the slots and keeps later relinks from writing code.
    if (!process) {
        ShowMessage(std::string(m_className) + "::Compile> error: data>" + limit);
        return false;
    }
    m_dataSize = offset;
    // Given up only now that its replacement exists.
    if (m_pProcess)
        m_pProcess->Detach(nullptr);
    m_pProcess = process;
    std::memcpy(m_pProcess->GetDataBlock() + CSoundProcess::kActiveMaskOffset, &kAllLanes, 4);
    return true;
}

bool CDeviceOutputBase::RunSampleCodeMulti(int frames, int channels)
{
    // With 4096 buffer frames a request for 5000 renders 4096, and a negative one renders none;
    // RenderInPieces splits longer blocks.
    frames = std::clamp(frames, 0, m_bufferFrames);
    channels = std::clamp(channels, 0, static_cast<int>(m_inputSlots.size()));
    // The lock is tried last, so a failure on this path never leaves it held.
    if (!m_sampleCode || !m_pProcess || !LockEngineForRender()) {
        std::fill(m_channelBuffers.begin(), m_channelBuffers.end(), 0.0f);
        return false;
    }
    std::uint8_t* dataBlock = m_pProcess->GetDataBlock();
    const std::uint8_t* code = m_sampleCode->Data();
    for (int i = 0; i < frames; ++i) {
        // Each call overwrites the cells with the next sample, so the slots must be read before
        // the following call. Channel 1, frame 10 lands at index 4106 when the buffers hold 4096
        // frames.
        CallGeneratedCode(code, dataBlock, m_sampleCounter);
        for (int c = 0; c < channels; ++c) {
            const float* slot = m_inputSlots[static_cast<std::size_t>(c)];
            m_channelBuffers[static_cast<std::size_t>(c) * static_cast<std::size_t>(m_bufferFrames) +
                             static_cast<std::size_t>(i)] = slot ? *slot : 0.0f;
        }
        ++m_sampleCounter;
    }
    UnlockEngine();
    return true;
}

int CDeviceOutputBase::HostedPieceLength(int wanted) const
{
    return m_pSynth ? m_pSynth->DeviceHostedPieceLength(wanted) : wanted;
}

void CDeviceOutputBase::ProcessHostedPlugins(int frames)
{
    if (m_pSynth)
        m_pSynth->ProcessHostedForDevice(frames);
}

void CDeviceOutputBase::UpdateReleases(int frames)
{
    // If the lock is not granted, the bookkeeping for this block is skipped.
    if (!m_pSynth || !LockEngineForRender())
        return;
    m_pSynth->UpdateAllReleases(frames);
    UnlockEngine();
}

std::string CDeviceOutputBase::R2L_GetString(int, int, void*)
{
    // Reports the last successful layout's size and the bytes now in the buffers; before any full
    // compile the size is 0.
    std::string text = "Data Size=" + std::to_string(m_dataSize) + "\r\n";
    for (int i = 0; i < GetInputCount(); ++i)
        text += "in" + std::to_string(i) + "=" + std::to_string(m_inputs[i]->R2L_GetOffset()) + "\r\n";
    text += "\r\n";
    text += "***** Init ***** \r\n";
    if (m_initCode)
        text += DisassembleCode(m_initCode->Data(), m_codeBufferSize);
    text += "***** Sample Rate ***** \r\n";
    if (m_sampleCode)
        text += DisassembleCode(m_sampleCode->Data(), m_codeBufferSize);
    return text;
}

} // namespace korvane
