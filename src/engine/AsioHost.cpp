/*
 * Runs one audio driver from a single process-wide state. AsioStart turns channel counts into
 * masks, loads the driver, lays out its buffers and starts the worker before the driver itself.
 * From then on the driver's callbacks either process a block on the spot or leave its index for
 * the worker; both ways end in ProcessBuffers, which converts the inputs, calls the engine and
 * converts the outputs. Stopping goes the other way: no new blocks, driver stopped, block in
 * progress finished, worker joined, and only then the buffers released.
 */
#include "engine/AsioHost.h"

#include "engine/AsioSampleConversion.h"
#include "engine/CSynth.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"
#include "platform/audio/AsioDriverList.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace korvane {

namespace {

using namespace audio;

// Also the width of the channel masks, and the size of the per-direction arrays below.
constexpr int kMaxChannels = 32;
// Bits 0 to 30 of a channel mask count; bit 31 never does.
constexpr std::uint32_t kCountedBits = 0x7FFFFFFFu;
constexpr std::size_t kMaxNameLength = 128;

// The block callback: the engine's AsioBufferSwitch once started.
using EngineCallback = int (*)(float**, float**, int, int, int, int);

// The driver's records lie in bufferInfos and channelInfos under the same index: the enabled
// inputs first, the enabled outputs straight after them. The float buffers are numbered per
// direction instead, so output j has record enabledInputs + j. Three flags mark the stages:
// "loaded" once the driver is initialised, "running" while blocks may be processed, "started" once
// the driver's own start has succeeded.
struct HostState {
    std::unique_ptr<AsioDriver> driver;
    bool loaded = false;
    int driverIndex = -1;
    int inputChannels = 0;
    int outputChannels = 0;
    int minimum = 0;
    int maximum = 0;
    int granularity = 0;
    // Survives an unload, so that the next open can ask for the same size again
    // (ChooseBufferSize).
    int bufferSize = 0;
    double sampleRate = 0.0;
    AsioBufferInfo bufferInfos[2 * kMaxChannels];
    AsioChannelInfo channelInfos[2 * kMaxChannels];
    int enabledInputs = 0;
    int enabledOutputs = 0;
    std::uint32_t inputMask = 0;
    std::uint32_t outputMask = 0;
    std::vector<float> inputFloats[kMaxChannels];
    std::vector<float> outputFloats[kMaxChannels];
    float* inputPointers[kMaxChannels] = {};
    float* outputPointers[kMaxChannels] = {};
    std::int32_t samplePosition = 0;
    // The buffer half that the worker is to process next.
    std::atomic<int> pendingIndex = 0;
    // The buffer-switch event (auto-reset) and the worker that waits on it.
    std::mutex eventGuard;
    std::condition_variable event;
    bool signalled = false;
    bool exit = false;
    std::thread worker;
    std::atomic<bool> running = false;
    std::atomic<bool> busy = false;
    void* window = nullptr;
    std::atomic<EngineCallback> callback = nullptr;
    bool started = false;
    std::atomic<CSynth*> activeEngine = nullptr;
    // Why the last driver that failed to open failed, as the driver said it.
    std::string openError;
};

HostState& Host()
{
    static HostState host;
    return host;
}

const AsioCallbacks kCallbacks{AsioOnBufferSwitch, AsioOnSampleRateChanged, AsioOnMessage,
                               AsioOnBufferSwitchTimeInfo};

// 2^count - 1 in 64-bit arithmetic, kept to 32 bits (count 32 sets every bit).
std::uint32_t ChannelMask(int count)
{
    // Count 3 gives 7. The shift is done in 64 bits because shifting a 32-bit value by 32 is
    // undefined.
    const auto bits = static_cast<std::uint64_t>(std::clamp(count, 0, kMaxChannels));
    return static_cast<std::uint32_t>((std::uint64_t{1} << bits) - 1);
}

// A request for 32 channels sets 32 bits but counts as 31.
int CountedChannels(std::uint32_t mask)
{
    return std::popcount(mask & kCountedBits);
}

// Only ends for good once "running" is false; before that, the next block could raise "busy"
// again.
void WaitWhileBusy()
{
    while (Host().busy)
        std::this_thread::yield();
}

void SignalWorker()
{
    HostState& host = Host();
    {
        // The flag is set under the lock, so that the worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> guard(host.eventGuard);
        host.signalled = true;
    }
    host.event.notify_one();
}

void ProcessBuffers(int index)
{
    HostState& host = Host();
    // "busy" goes up before "running" is read, while a stop clears "running" before it reads
    // "busy". So either the stop sees this block and waits for it, or the block sees the stop and
    // leaves without touching the buffers.
    host.busy = true;
    if (!host.running) {
        host.busy = false;
        return;
    }
    // The driver's buffers come in two halves; index 0 or 1 names the one to handle now.
    const auto half = static_cast<std::size_t>(index & 1);
    for (int i = 0; i < host.enabledInputs; ++i) {
        AsioInputToFloat(host.channelInfos[i].type, host.bufferInfos[i].buffers[half], host.inputPointers[i],
                         host.bufferSize);
    }
    // Without a callback the conversion of the outputs still runs, on whatever the float buffers
    // hold.
    if (EngineCallback callback = host.callback) {
        callback(host.inputPointers, host.outputPointers, host.enabledInputs, host.enabledOutputs, host.bufferSize,
                 host.samplePosition);
    }
    for (int j = 0; j < host.enabledOutputs; ++j) {
        // Output records follow the input records: with 2 inputs enabled, output 0 is record 2.
        const int record = host.enabledInputs + j;
        FloatToAsioOutput(host.channelInfos[record].type, host.outputPointers[j],
                          host.bufferInfos[record].buffers[half], host.bufferSize);
    }
    host.driver->OutputReady();
    host.samplePosition += host.bufferSize;
    host.busy = false;
}

void WorkerThread()
{
    HostState& host = Host();
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(host.eventGuard);
            // The condition also holds for a signal given before the wait began. Signals that
            // arrive while a block is being processed merge into one, and the worker then takes
            // the latest pending index.
            host.event.wait(guard, [&] { return host.signalled || host.exit; });
            host.signalled = false;
            // Exit wins over a signal that is still waiting, so no block starts once the worker
            // has been told to end.
            if (host.exit)
                return;
        }
        ProcessBuffers(host.pendingIndex);
    }
}

void StartWorker()
{
    HostState& host = Host();
    // Flags left from the previous worker would make the new one leave at once or process a block
    // that nobody asked for.
    host.signalled = false;
    host.exit = false;
    host.worker = std::thread(WorkerThread);
}

void EndWorker()
{
    HostState& host = Host();
    // Nothing to do when no worker was started or it has been joined already, since joining such a
    // thread would throw.
    if (!host.worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(host.eventGuard);
        host.exit = true;
    }
    host.event.notify_one();
    host.worker.join();
}

void UnloadDriver()
{
    HostState& host = Host();
    if (host.driver) {
        // The driver lets go of its buffers before it is destroyed.
        host.driver->DisposeBuffers();
        host.driver.reset();
    }
    for (int i = 0; i < kMaxChannels; ++i) {
        host.inputFloats[i] = {};
        host.outputFloats[i] = {};
        host.inputPointers[i] = nullptr;
        host.outputPointers[i] = nullptr;
    }
    // Buffer size, its limits and the sample rate are left as they were; only what depends on a
    // loaded driver is reset.
    host.loaded = false;
    host.driverIndex = -1;
    host.inputChannels = 0;
    host.outputChannels = 0;
}

void StopDriver()
{
    HostState& host = Host();
    if (!host.loaded)
        return;
    // The order matters: first no new block may begin, then the driver stops calling, then the
    // block in progress ends and the worker is joined. Unloading earlier would pull the buffers
    // and the driver from under a running block.
    host.running = false;
    host.driver->Stop();
    WaitWhileBusy();
    EndWorker();
    UnloadDriver();
}

// Lists the enabled channels for the driver, has it create their buffers, asks for each channel's
// sample type and sizes the float buffers to one block. Any result other than kAsioOk makes
// LoadDriver unload the driver.
AsioError BuildBufferInfos()
{
    HostState& host = Host();
    int records = 0;
    int inputRecords = 0;
    for (int i = 0; i < host.inputChannels && i < kMaxChannels; ++i) {
        if (host.inputMask & kCountedBits & (1u << i)) {
            host.bufferInfos[records++] = {1, i, {nullptr, nullptr}};
            ++inputRecords;
        }
    }
    for (int i = 0; i < host.outputChannels && i < kMaxChannels; ++i) {
        if (host.outputMask & kCountedBits & (1u << i))
            host.bufferInfos[records++] = {0, i, {nullptr, nullptr}};
    }
    // A driver may have fewer channels than were asked for: with 8 wanted and 2 present, 2 are
    // enabled.
    host.enabledInputs = std::min(host.enabledInputs, host.inputChannels);
    host.enabledOutputs = std::min(host.enabledOutputs, host.outputChannels);
    // ProcessBuffers finds its records through these counts, so they have to match the list
    // exactly.
    if (inputRecords != host.enabledInputs || records - inputRecords != host.enabledOutputs)
        return -1;
    AsioError error = host.driver->CreateBuffers(host.bufferInfos, records, host.bufferSize, &kCallbacks);
    if (error != kAsioOk)
        return error;
    for (int r = 0; r < records; ++r) {
        host.channelInfos[r] = {};
        host.channelInfos[r].channel = host.bufferInfos[r].channelNum;
        host.channelInfos[r].isInput = host.bufferInfos[r].isInput;
        error = host.driver->GetChannelInfo(&host.channelInfos[r]);
        if (error != kAsioOk)
            break;
    }
    const auto size = static_cast<std::size_t>(std::max(host.bufferSize, 0));
    for (int i = 0; i < host.enabledInputs; ++i) {
        host.inputFloats[i].assign(size, 0.0f);
        host.inputPointers[i] = host.inputFloats[i].data();
    }
    for (int j = 0; j < host.enabledOutputs; ++j) {
        host.outputFloats[j].assign(size, 0.0f);
        host.outputPointers[j] = host.outputFloats[j].data();
    }
    return error;
}

// The stored size when the driver's granularity walk from its minimum to its maximum meets it; else the preferred.
int ChooseBufferSize(int stored, int minimum, int maximum, int preferred, int granularity)
{
    // With limits 64 and 512 and granularity 64, a stored 256 is met and kept, while 100 is
    // stepped over and gives way to the preferred size. A granularity of zero or less, or equal
    // limits, leaves no walk and takes the preferred size.
    if (granularity > 0 && minimum < maximum) {
        // Counted in 64 bits, so that the last step past a large maximum cannot overflow.
        for (std::int64_t size = minimum; size <= maximum; size += granularity) {
            if (size == stored)
                return stored;
        }
    }
    return preferred;
}

bool LoadDriver(int driver)
{
    HostState& host = Host();
    host.loaded = false;
    host.driverIndex = driver;
    const std::vector<AsioDriverEntry>& drivers = InstalledAsioDrivers();
    // An index outside the list, or an entry without a creator, leaves the driver null and fails
    // just below.
    if (driver >= 0 && driver < static_cast<int>(drivers.size()) && drivers[static_cast<std::size_t>(driver)].create)
        host.driver = drivers[static_cast<std::size_t>(driver)].create();
    if (!host.driver || !host.driver->Init(host.window)) {
        // The driver's own words have to be read before it is destroyed.
        host.openError = host.driver ? host.driver->GetErrorMessage() : std::string();
        host.driver.reset();
        host.driverIndex = -1;
        return false;
    }
    host.loaded = true;
    std::int32_t inputs = 0, outputs = 0;
    if (host.driver->GetChannels(&inputs, &outputs) != kAsioOk) {
        ShowMessage("getChannels failed", "Error");
    } else {
        host.inputChannels = std::clamp<std::int32_t>(inputs, 0, kMaxChannels);
        host.outputChannels = std::clamp<std::int32_t>(outputs, 0, kMaxChannels);
        std::int32_t minimum = 0, maximum = 0, preferred = 0, granularity = 0;
        if (host.driver->GetBufferSize(&minimum, &maximum, &preferred, &granularity) != kAsioOk) {
            ShowMessage("getBufferSize failed", "Error");
        } else {
            host.minimum = minimum;
            host.maximum = maximum;
            host.granularity = granularity;
            host.bufferSize = ChooseBufferSize(host.bufferSize, minimum, maximum, preferred, granularity);
            host.driver->GetSampleRate(&host.sampleRate);
        }
    }
    if (BuildBufferInfos() != kAsioOk) {
        ShowMessage("", "Failed to create buffers");
        UnloadDriver();
        return false;
    }
    return true;
}

} // namespace

// Each failure before the end returns with the driver unloaded and "started" still false, so a
// later call can try again from the beginning.
bool AsioStart(int driver, int inputCount, int outputCount, void* window)
{
    HostState& host = Host();
    if (host.started)
        return true;
    host.inputMask = ChannelMask(inputCount);
    host.outputMask = ChannelMask(outputCount);
    host.enabledInputs = CountedChannels(host.inputMask);
    host.enabledOutputs = CountedChannels(host.outputMask);
    host.openError.clear();
    if (!LoadDriver(driver)) {
        const std::vector<AsioDriverEntry>& drivers = InstalledAsioDrivers();
        // An index outside the list has no name, so the message shows the number itself.
        const std::string name =
            driver >= 0 && driver < static_cast<int>(drivers.size()) ? drivers[static_cast<std::size_t>(driver)].name
                                                                      : std::to_string(driver);
        ShowMessage("The ASIO driver \"" + name + "\" could not be opened" +
                        (host.openError.empty() ? "" : ": " + host.openError),
                    "Error");
        return false;
    }
    host.window = window;
    host.callback = AsioBufferSwitch;
    // Begins one block below zero, because ProcessBuffers passes the position on and only then
    // advances it. With 256 samples the engine sees -256, 0, 256 and so on.
    host.samplePosition = -host.bufferSize;
    // Blocks are let through and the worker is waiting before the driver starts, as its first
    // callback may come while Start is still running.
    host.running = true;
    StartWorker();
    if (host.driver->Start() != kAsioOk) {
        ShowMessage("The ASIO driver could not be started", "Error");
        StopDriver();
        return false;
    }
    host.started = true;
    return true;
}

void AsioStop()
{
    HostState& host = Host();
    if (!host.started)
        return;
    host.running = false;
    WaitWhileBusy();
    StopDriver();
    host.started = false;
}

bool AsioIsStarted()
{
    return Host().started;
}

void AsioListDrivers(std::vector<std::string>& names)
{
    names.clear();
    // Longer names are cut, so two that differ only after the limit look the same here.
    for (const AsioDriverEntry& entry : InstalledAsioDrivers())
        names.push_back(entry.name.substr(0, kMaxNameLength));
}

int AsioGetInputCount()
{
    // The driver is tested as well as the count, so that the answer is 0 whenever none is loaded.
    return Host().driver ? Host().inputChannels : 0;
}

int AsioGetOutputCount()
{
    return Host().driver ? Host().outputChannels : 0;
}

namespace {
std::string ChannelName(bool input, int i)
{
    HostState& host = Host();
    if (!host.driver)
        return {};
    AsioChannelInfo info;
    info.channel = i;
    info.isInput = input ? 1 : 0;
    if (host.driver->GetChannelInfo(&info) != kAsioOk)
        return {};
    // The length is bounded by the array, in case a driver fills it without a terminating zero.
    return std::string(info.name, ::strnlen(info.name, sizeof info.name));
}
} // namespace

std::string AsioGetInputChannelName(int i)
{
    return ChannelName(true, i);
}

std::string AsioGetOutputChannelName(int i)
{
    return ChannelName(false, i);
}

int AsioGetBufferSize()
{
    return Host().bufferSize;
}

int AsioGetMinBufferSize()
{
    return Host().minimum;
}

int AsioGetMaxBufferSize()
{
    return Host().maximum;
}

int AsioGetBufferGranularity()
{
    return Host().granularity;
}

double AsioGetSampleRate()
{
    return Host().sampleRate;
}

void AsioShowControlPanel()
{
    HostState& host = Host();
    if (!host.driver) {
        ShowMessage("No driver open", "ASIO Panel");
        return;
    }
    host.driver->ControlPanel();
    // The user may have changed the rate in the panel.
    host.driver->GetSampleRate(&host.sampleRate);
}

int AsioGetEnabledInputs()
{
    return Host().enabledInputs;
}

int AsioGetEnabledOutputs()
{
    return Host().enabledOutputs;
}

int AsioGetDriverIndex()
{
    return Host().driverIndex;
}

audio::AsioDriver* AsioGetDriver()
{
    return Host().driver.get();
}

std::string AsioGetErrorMessage()
{
    const HostState& host = Host();
    return host.driver ? host.driver->GetErrorMessage() : host.openError;
}

// Hands ASIO from one engine to another. The old engine is stopped before the new one starts,
// because the process has only one driver state; the new one starts only if it has an ASIO device.
// Null takes ASIO away from the active engine and stops the host.
void SetActiveAsioSynth(CSynth* engine)
{
    HostState& host = Host();
    CSynth* active = host.activeEngine;
    if (engine == active)
        return;
    if (!active) {
        engine->StartAsio(true);
    } else if (!engine) {
        if (host.started)
            AsioStop();
    } else {
        active->StopAsio(false);
        if (engine->HasAsioDevice())
            engine->StartAsio(true);
    }
    // Recorded only after the switch is done, and also for an engine without a device, which then
    // counts as active though nothing plays.
    host.activeEngine = engine;
}

void ClearActiveAsioSynth(CSynth* engine)
{
    HostState& host = Host();
    // An engine that is not the active one may go without disturbing the one that plays.
    if (engine != host.activeEngine)
        return;
    if (host.started)
        AsioStop();
    host.activeEngine = nullptr;
}

CSynth* GetActiveAsioSynth()
{
    return Host().activeEngine;
}

void AsioOnBufferSwitch(std::int32_t index, std::int32_t directProcess)
{
    // The older callback form carries no time information, so both forms share one path.
    AsioOnBufferSwitchTimeInfo(nullptr, index, directProcess);
}

void AsioOnSampleRateChanged(double rate)
{
    CSynth::AllSampleRateChanged(rate);
}

std::int32_t AsioOnMessage(std::int32_t selector, std::int32_t value, void*, double*)
{
    switch (selector) {
    case 1: // selector supported?
        // These are the selectors that the cases below answer with more than 0; a new case has to
        // be added here too.
        return value == 2 || value == 3 || value == 5 || value == 6 || value == 7 ? 1 : 0;
    case 2: // engine version
        return 2;
    case 3: // reset request
        // Without a window nobody is told, but the request is still answered as accepted.
        if (void* window = Host().window)
            SendWindowMessage(static_cast<CWnd*>(window), kAsioResetMessage, 0, 0);
        return 1;
    case 5: // resync request
    case 6: // latencies changed
    case 7: // supports time info
        return 1;
    default: // 4 buffer size change, 8 time code, anything else
        return 0;
    }
}

void* AsioOnBufferSwitchTimeInfo(void*, std::int32_t index, std::int32_t directProcess)
{
    if (directProcess) {
        ProcessBuffers(index);
    } else {
        // The index is stored before the signal, so that the woken worker finds it. This call then
        // returns without waiting for the block.
        Host().pendingIndex = index;
        SignalWorker();
    }
    return nullptr;
}

} // namespace korvane
