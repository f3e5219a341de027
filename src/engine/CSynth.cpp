#include "engine/CSynth.h"
#include "engine/MidiDeviceTable.h"

#include "engine/AsioHost.h"
#include "engine/CDXLMain.h"
#include "engine/CSoundCardOutput.h"
#include "engine/CSoundProcess.h"
#include "runtime/EngineLock.h"
#include "runtime/SharedTables.h"
#include "model/modules/CInstModule.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/FolderFunctions.h"
#include "model/SchematicContainer.h"
#include "model/SchematicWindow.h"
#include "model/persistence/SchematicStatistics.h"
#include "platform/ExecutableBuffer.h"

#include <cpuid.h>

namespace korvane {

namespace {
constexpr std::int16_t kFileVersion = 86;
// CPUID function 1, EDX bit 26.
constexpr unsigned kSse2Bit = 1u << 26;
// Sync ids are positive 16-bit numbers.
constexpr std::int16_t kLastSyncId = 32767;
// A CPU-meter window publishes its mean after this much audio.
constexpr float kCpuWindowSeconds = 0.5f;

bool ProcessorHasSse2()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & kSse2Bit) != 0;
}
} // namespace

std::atomic<bool> ApplicationMode = false;
std::atomic<bool> HostChangePending = false;
std::atomic<bool> HasSse2 = false;
std::atomic<SoundDriver> ActiveDriver = SoundDriver::None;
std::atomic<CAsioInput*> ActiveAsioIn = nullptr;
std::atomic<CAsioOutput*> ActiveAsioOut = nullptr;

std::int16_t GetFileVersion()
{
    return kFileVersion;
}

bool IsPluginOnlyMode()
{
    return PluginMode && !ApplicationMode;
}

CSynth::CSynth() : m_fileVersion(kFileVersion)
{
    HasSse2 = ProcessorHasSse2();
    BuildSharedTables();
    m_pMainProcess = new CSoundProcess(this);
    m_sampleCodeBuffer = std::make_unique<ExecutableBuffer>(static_cast<std::size_t>(m_codeBufferSize));
    m_initCodeBuffer = std::make_unique<ExecutableBuffer>(static_cast<std::size_t>(m_codeBufferSize));
    m_pSampleCode = m_sampleCodeBuffer->Data();
    m_pInitCode = m_initCodeBuffer->Data();
    // Until the first compile both routines return at once.
    m_pSampleCode[0] = 0xC3;
    m_pInitCode[0] = 0xC3;
    m_sampleCodeBuffer->MakeExecutable();
    m_initCodeBuffer->MakeExecutable();
    CreateRootModule();
    AddEngine(this);
}

CSynth::~CSynth()
{
    // The window that shows this engine lets go of it while the design still stands.
    if (m_pEditorWnd)
        m_pEditorWnd->LetGoOfEngine();
    m_closing = true;
    m_valueWriteHold = true;
    // A driver that plays this engine stops before its components go.
    CDXLMain::ClearActiveSynth(this);
    ClearActiveAsioSynth(this);
    if (CAsioOutput* output = ActiveAsioOut; output && output->GetOutputSynth() == this)
        StopAsio(false);
    if (ActiveDriver == SoundDriver::DirectSound && HasDirectSoundDevice())
        StopDirectSound(false);
    // No device thread may deliver to an engine that goes away.
    CloseMidiInDevicesOf(this);
    ClearWirelessLinks();
    for (CInstCustom* source : std::vector<CInstCustom*>(m_polySources))
        source->ResetVoices();
    // The last engine releases the code objects that classes share between their instances.
    if (RemoveEngine(this))
        m_pRootModule->OnEngineClose();
    {
        CEngineLock lock;
        if (m_pMainProcess)
            m_pMainProcess->Detach(nullptr);
        m_pMainProcess = nullptr;
        m_pCurrentModule = nullptr;
        // The design leaves the engine at once; while its threads run it is freed once this destructor lets the lock
        // go (an engine is never deleted by a thread that holds the lock), while pushes into it are under way once
        // they have ended.
        SchematicContainer::Destroy(std::move(m_pRootModule));
    }
    m_pushes.WaitForFrees();
}

void CSynth::CreateRootModule()
{
    m_pRootModule = std::make_unique<CInstModule>(this, nullptr, nullptr, 10, 10);
    m_pCurrentModule = m_pRootModule.get();
    Recompile(true);
}

SchematicStatistics& CSynth::CountItems(SchematicStatistics& record)
{
    record = SchematicStatistics{};
    m_pRootModule->GetContainer()->CountStatistics(record);
    for (CInstWirelessOut* output : m_wirelessOutputs)
        record[SchematicStatistics::kWirelessLinks] += static_cast<std::int32_t>(output->GetReceivers().size());
    return record;
}

// ---- Mouse capture ----

void CSynth::CaptureMouse()
{
    if (m_mouseCaptureHook)
        m_mouseCaptureHook(true);
}

void CSynth::ReleaseMouseCapture()
{
    if (m_mouseCaptureHook)
        m_mouseCaptureHook(false);
}

// ---- Sample rate ----

bool CSynth::SetSampleRate(int rate)
{
    if (rate == m_sampleRate)
        return false;
    m_sampleRate = rate;
    for (CInstCustom* listener : m_sampleRateListeners)
        listener->OnSampleRateChanged();
    return true;
}

// ---- CPU meter ----

void CSynth::UpdateCpuLoad(float load, float blockSeconds)
{
    if (load == 0.0f && blockSeconds == 0.0f) {
        m_cpuLoad = -1.0f;
        m_cpuAverage = 0.0f;
        m_cpuSeconds = 0.0f;
        m_cpuBlocks = 0;
        return;
    }
    const int n = m_cpuBlocks;
    m_cpuAverage = n == 0 ? 0.0f : (static_cast<float>(n) * m_cpuAverage + load) / static_cast<float>(n + 1);
    m_cpuSeconds += blockSeconds;
    m_cpuBlocks = n + 1;
    if (m_cpuSeconds >= kCpuWindowSeconds) {
        m_cpuLoad = m_cpuAverage;
        m_cpuAverage = 0.0f;
        m_cpuSeconds = 0.0f;
        m_cpuBlocks = 0;
    }
}

// ---- Plug-in callback ----

void CSynth::SetCallback(PluginCallback callback, void* user)
{
    m_callback = callback;
    m_callbackUser = user;
}

void CSynth::Callback(int kind, void* data)
{
    if (m_callback && m_callbackUser)
        m_callback(m_callbackUser, kind, data);
}

void CSynth::NotifyHostProgramChanged()
{
    if (PluginMode)
        Callback(kProgramChanged, nullptr);
}

void CSynth::SendMidiToHost(int status, int channel, int data1, int data2)
{
    if (!IsPluginOnlyMode())
        return;
    std::int32_t values[4] = {status, channel - 1, data1, data2};
    void* pointers[4] = {&values[0], &values[1], &values[2], &values[3]};
    Callback(kMidiToHost, pointers);
}

void CSynth::SendPresetToHost(int parameter, float value)
{
    if (!IsPluginOnlyMode())
        return;
    std::int32_t index = parameter;
    void* pointers[2] = {&index, &value};
    Callback(kParameterAutomation, pointers);
}

// ---- Other services ----

std::string CSynth::GetBaseFolder() const
{
    if (PluginMode)
        return GetModuleFileFolder();
    if (!m_schematicPath.empty())
        return GetFolderOfPath(m_schematicPath);
    return GetInstallFolder();
}

std::int16_t CSynth::NewSyncId()
{
    // The ids 1 to 32767 are handed out in turn once. After that an id is taken only when no module of the tree
    // carries it: the search runs from the counter upward and then from 1, so it never hands out 0 (none) while a
    // free id exists, and never a negative id, which a module would take for none.
    if (!m_syncIdWrapped) {
        const std::int16_t id = m_syncIdCounter;
        if (id == kLastSyncId) {
            m_syncIdWrapped = true;
            m_syncIdCounter = 1;
        } else {
            ++m_syncIdCounter;
        }
        return id;
    }
    for (int step = 0; step < kLastSyncId; ++step) {
        const auto id = static_cast<std::int16_t>((m_syncIdCounter - 1 + step) % kLastSyncId + 1);
        if (!CInstModule::FindModuleWithSyncId(id, m_pRootModule.get(), nullptr)) {
            m_syncIdCounter = static_cast<std::int16_t>(id % kLastSyncId + 1);
            return id;
        }
    }
    return 0;
}

} // namespace korvane
