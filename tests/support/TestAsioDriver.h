#pragma once
// A driver of the ASIO role for tests: it declares the channel counts, buffer sizes, sample types and failures a test
// asks for, records the calls it receives, and plays blocks on demand (Tick) through the callbacks the host gave it.
// Install it with Install(): the host's driver list then holds it (as "Test Driver") for the object's lifetime.
#include "platform/audio/AsioDriver.h"
#include "platform/audio/AsioDriverList.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::test {

// What a test driver declares; shared by every driver object the list creates.
struct TestAsioSetup {
    int inputs = 2;
    int outputs = 2;
    int minimum = 256;
    int maximum = 256;
    int preferred = 256;
    int granularity = 0;
    double sampleRate = 48000.0;
    // Sample type of every input and every output channel.
    int inputType = audio::kAsioFloat32Lsb;
    int outputType = audio::kAsioFloat32Lsb;
    // Failures.
    bool createFails = false;
    bool initFails = false;
    bool channelsFail = false;
    bool sizesFail = false;
    bool buffersFail = false;
    bool startFails = false;
    // The calls received, in order ("Init", "GetChannels", "CreateBuffers 4 256", "Start", ...).
    std::vector<std::string> calls;
    // Set while a driver of this setup exists.
    class TestAsioDriver* current = nullptr;
};

class TestAsioDriver : public audio::AsioDriver {
public:
    explicit TestAsioDriver(TestAsioSetup& setup);
    ~TestAsioDriver() override;

    bool Init(void* window) override;
    audio::AsioError GetChannels(std::int32_t* inputs, std::int32_t* outputs) override;
    audio::AsioError GetBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                                   std::int32_t* granularity) override;
    audio::AsioError GetSampleRate(double* rate) override;
    audio::AsioError CreateBuffers(audio::AsioBufferInfo* infos, std::int32_t count, std::int32_t bufferSize,
                                   const audio::AsioCallbacks* callbacks) override;
    audio::AsioError GetChannelInfo(audio::AsioChannelInfo* info) override;
    audio::AsioError DisposeBuffers() override;
    audio::AsioError Start() override;
    audio::AsioError Stop() override;
    audio::AsioError OutputReady() override;
    audio::AsioError ControlPanel() override;

    // Plays one block: the inputs' current half gets the bytes given per input record (when given), then the buffer
    // switch runs (direct: on this thread; else the host's worker is signalled). Answers the half used.
    int Tick(bool directProcess, const std::vector<std::vector<std::uint8_t>>& inputBytes = {});
    // The bytes of buffer half `half` of record r.
    std::vector<std::uint8_t> RecordBytes(int r, int half) const;
    const std::vector<audio::AsioBufferInfo>& Records() const { return m_records; }
    int BufferSize() const { return m_bufferSize; }
    const audio::AsioCallbacks* Callbacks() const { return m_callbacks; }
    std::atomic<int> outputReadyCalls = 0;

private:
    int SampleWidth(bool input) const;

    TestAsioSetup& m_setup;
    std::vector<audio::AsioBufferInfo> m_records;
    std::vector<std::vector<std::uint8_t>> m_memory;
    int m_bufferSize = 0;
    const audio::AsioCallbacks* m_callbacks = nullptr;
    int m_half = 0;
};

// Installs a driver list of one test driver (and, after it, any further names) for its lifetime.
class InstalledTestDriver {
public:
    explicit InstalledTestDriver(TestAsioSetup& setup, std::vector<std::string> moreNames = {});

private:
    audio::ScopedAsioDriverList m_list;
};

} // namespace korvane::test
