// Compilation of the audio graph that feeds the engine's outputs into the per-sample and initialisation routines.
// One pass id (m_nextId before the compile) marks every pass of one compilation, so that each stream component acts
// once per pass however many paths reach it. The id is taken from the counter when the compile starts: components
// that ask for new unique ids during the compile (voice sources asking whether a section runs) get ids of their own,
// never the pass id that their neighbours have already seen. While a compile writes the code buffers, their first
// bytes are return instructions, and the whole compile holds the engine lock.
#include "engine/CComp.h"
#include "engine/CCompileTarget.h"
#include "engine/CInstDynBase2.h"
#include "engine/CSoundCardOutput.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "model/modules/CInstModule.h"
#include "model/connectors/InputConnector.h"
#include "model/SchematicContainer.h"
#include "platform/ExecutableBuffer.h"
#include "platform/GeneratedCodeCall.h"
#include "platform/MessageBox.h"

#include <cstring>

namespace korvane {

namespace {
constexpr std::uint8_t kReturn = 0xC3;
} // namespace

void CSynth::Recompile(bool resetVoices)
{
    if (m_loading)
        return;
    if (GetPlayingOutput())
        CompileForDevice(resetVoices);
    else if (PluginMode)
        CompilePlugin(resetVoices);
}

CSoundCardOutput* CSynth::GetPlayingOutput() const
{
    CSoundCardOutput* output = nullptr;
    switch (ActiveDriver.load()) {
    case SoundDriver::Asio:
        output = m_pAsioOut;
        break;
    case SoundDriver::DirectSound:
        output = m_pDirectSoundOut;
        break;
    case SoundDriver::None:
        break;
    }
    return output && output->HasDeviceSelected() ? output : nullptr;
}

CSoundProcess* CSynth::GetActiveSoundProcess() const
{
    const CSoundCardOutput* output = GetPlayingOutput();
    return output ? output->GetSoundProcess() : m_pMainProcess;
}

void CSynth::PrepareCompile(bool resetVoices)
{
    if (CSoundProcess* active = GetActiveSoundProcess())
        active->Disconnect(nullptr);
    if (resetVoices) {
        for (CInstCustom* source : std::vector<CInstCustom*>(m_polySources))
            source->ResetVoices();
    }
}

bool CSynth::LayOutPolySections(int id)
{
    int sectionSize = CSoundProcess::kFirstCellOffset;
    for (CInstCustom* polyToMono : m_polyToMono)
        polyToMono->AllocateVoiceOffsets(id, &sectionSize);
    m_voiceDataLaidOut = CSoundProcess::LayoutFits(sectionSize);
    if (!m_voiceDataLaidOut) {
        for (CInstCustom* source : std::vector<CInstCustom*>(m_polySources))
            source->ResetVoices();
    }
    return m_voiceDataLaidOut;
}

void CSynth::CollectVoiceConsumers(int id, std::uint8_t* dataBlock)
{
    for (CInstCustom* source : std::vector<CInstCustom*>(m_polySources))
        source->vCompile(id, dataBlock);
}

int CSynth::CompileForDevice(bool resetVoices)
{
    CEngineLock lock;
    PrepareCompile(resetVoices);
    const int id = NewUniqueId();
    // The output stops its compile when the sections do not fit.
    LayOutPolySections(id);
    if (CSoundCardOutput* output = GetPlayingOutput()) {
        output->Compile(id);
        CollectVoiceConsumers(id, output->GetSoundProcess()->GetDataBlock());
    }
    return m_nextId;
}

void CSynth::OpenCodeBuffers()
{
    m_sampleCodeBuffer->MakeWritable();
    m_initCodeBuffer->MakeWritable();
    m_pSampleCode[0] = kReturn;
    m_pInitCode[0] = kReturn;
}

void CSynth::CloseCodeBuffers()
{
    m_sampleCodeBuffer->MakeExecutable();
    m_initCodeBuffer->MakeExecutable();
}

void CSynth::CompileStage(int id, CCompileTarget& target, int stage, std::uint8_t* buffer, int* position)
{
    for (CInstCustom* output : m_outputs)
        output->m_inputs[0]->R2L_Compile(id, &target, stage, buffer, position);
    for (CInstDynBase2* tap : m_monoToFloatTaps)
        tap->CompileTap(id, &target, stage, buffer, position);
    for (CInstDynBase2* tap : m_monoToGraphTaps)
        tap->CompileTap(id, &target, stage, buffer, position);
}

bool CSynth::CompileRoutines(int id)
{
    const CComp::Routines routines = CComp::WriteRoutines(
        m_pMainProcess->GetDataBlock(), m_pSampleCode, m_pInitCode, m_codeBufferSize,
        [&](CCompileTarget& target, int stage, std::uint8_t* buffer, int* position) {
            CompileStage(id, target, stage, buffer, position);
        });
    if (routines.overflowed < 0)
        return true;
    AbandonCompile(std::string(routines.overflowed == 0 ? "sampleCode" : "initCode") + ">" +
                   std::to_string(m_codeBufferSize));
    return false;
}

void CSynth::AbandonCompile(const std::string& reason)
{
    m_outputSlots.clear();
    ShowMessage("CSynth::CompilePlugin> error: " + reason);
}

void CSynth::CompilePlugin(bool resetVoices)
{
    CEngineLock lock;
    PrepareCompile(resetVoices);
    const int id = NewUniqueId();
    OpenCodeBuffers();
    m_dataLaidOut = false;
    // Poly sections lay out the per-voice blocks first.
    if (!LayOutPolySections(id)) {
        CloseCodeBuffers();
        AbandonCompile("voiceData>" + std::to_string(CSoundProcess::kMaxBlockSize));
        return;
    }

    m_hostedPlugins.clear();
    for (CInstCustom* output : m_outputs)
        output->m_inputs[0]->R2L_GetHostedPlugins(id, &m_hostedPlugins);

    int size = CSoundProcess::kFirstCellOffset;
    for (CInstCustom* output : m_outputs)
        output->m_inputs[0]->R2L_AllocateOffsets(id, &size);
    for (CInstDynBase2* tap : m_monoToFloatTaps)
        tap->AllocateTap(id, &size);
    for (CInstDynBase2* tap : m_monoToGraphTaps)
        tap->AllocateTap(id, &size);

    // A block that cannot be laid out or allocated leaves the routines returning at once; nothing is written.
    CSoundProcess* process = CSoundProcess::TryCreate(this, size);
    if (!process) {
        CloseCodeBuffers();
        AbandonCompile("data>" + std::to_string(CSoundProcess::kMaxBlockSize));
        return;
    }
    m_dataLaidOut = true;
    if (m_pMainProcess)
        m_pMainProcess->Detach(nullptr);
    m_pMainProcess = process;
    std::uint8_t* dataBlock = m_pMainProcess->GetDataBlock();
    for (CInstCustom* position : std::vector<CInstCustom*>(m_samplePositions.begin(), m_samplePositions.end()))
        position->ResetSamplePosition();
    const std::uint32_t allLanes = 0xFFFFFFFF;
    std::memcpy(dataBlock + CSoundProcess::kActiveMaskOffset, &allLanes, 4);

    const bool written = CompileRoutines(id);
    CloseCodeBuffers();
    if (written) {
        m_outputSlots.clear();
        for (CInstCustom* output : m_outputs) {
            const int offset = output->m_inputs[0]->R2L_GetOffset();
            m_outputSlots.push_back(offset >= 0 ? reinterpret_cast<float*>(dataBlock + offset) : nullptr);
        }
        for (CInstCustom* output : m_outputs) {
            for (int lane = 0; lane < 4; ++lane)
                output->m_inputs[0]->R2L_InitDataAt(id, m_pMainProcess, lane);
        }
        for (const auto* taps : {&m_monoToFloatTaps, &m_monoToGraphTaps}) {
            for (int lane = 0; lane < 4; ++lane) {
                for (CInstDynBase2* tap : *taps)
                    tap->InitTap(id, m_pMainProcess, lane);
            }
        }
        CollectVoiceConsumers(id, dataBlock);
        CEngineLock runLock;
        CallGeneratedCode(m_pInitCode, dataBlock, m_sampleCounter);
    }
}

void CSynth::CompileOutput(int relinkId)
{
    if (relinkId == m_lastRelinkId)
        return;
    m_lastRelinkId = relinkId;
    CEngineLock lock;
    const int id = NewUniqueId();
    OpenCodeBuffers();
    if (m_dataLaidOut)
        CompileRoutines(id);
    CloseCodeBuffers();
}

void CSynth::Refresh(bool recompile, bool relinkWireless, bool refreshChildren)
{
    if (m_noRefresh)
        return;
    CEngineLock lock;
    if (relinkWireless)
        RelinkWireless();
    if (recompile) {
        for (CInstCustom* voices : std::vector<CInstCustom*>(m_midiToVoices))
            voices->ResetVoices();
        // A sound card plays, or the host runs the plug-in.
        if (ActiveDriver != SoundDriver::None || PluginMode)
            Recompile(true);
    }
    if (refreshChildren && m_pCurrentModule) {
        SchematicContainer& container = *m_pCurrentModule->GetContainer();
        for (int i = 0; i < container.GetComponentCount(); ++i) {
            CInstCustom* component = container.GetComponent(i);
            if (!component->IsModule())
                component->OnRefresh();
        }
        RefreshPresetManagers();
    }
}

} // namespace korvane
