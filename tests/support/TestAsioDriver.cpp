/*
 * Simulates an audio driver whose answers and failures come from a setup object that the test owns
 * and can change between calls. Lifecycle calls are logged in that setup, so the log can still be
 * read after the driver is gone. CreateBuffers hands the host two buffer halves per channel and
 * keeps a copy of the records. Tick then fills the inputs, runs the host's callback and flips the
 * half, and RecordBytes reads back what a half holds. A successful CreateBuffers must therefore
 * come before Tick.
 */
#include "support/TestAsioDriver.h"

#include <cstring>

namespace korvane::test {

using namespace audio;

TestAsioDriver::TestAsioDriver(TestAsioSetup& setup) : m_setup(setup)
{
    m_setup.current = this;
}

TestAsioDriver::~TestAsioDriver()
{
    m_setup.calls.push_back("Release");
    // A second driver made from the same setup may already have replaced this one, and its
    // registration must survive.
    if (m_setup.current == this)
        m_setup.current = nullptr;
}

bool TestAsioDriver::Init(void*)
{
    m_setup.calls.push_back("Init");
    return !m_setup.initFails;
}

AsioError TestAsioDriver::GetChannels(std::int32_t* inputs, std::int32_t* outputs)
{
    m_setup.calls.push_back("GetChannels");
    // The call is logged even when it fails, and the caller's variables then keep their old
    // values.
    if (m_setup.channelsFail)
        return kAsioNotPresent;
    *inputs = m_setup.inputs;
    *outputs = m_setup.outputs;
    return kAsioOk;
}

AsioError TestAsioDriver::GetBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                                        std::int32_t* granularity)
{
    m_setup.calls.push_back("GetBufferSize");
    if (m_setup.sizesFail)
        return kAsioNotPresent;
    *minimum = m_setup.minimum;
    *maximum = m_setup.maximum;
    *preferred = m_setup.preferred;
    *granularity = m_setup.granularity;
    return kAsioOk;
}

AsioError TestAsioDriver::GetSampleRate(double* rate)
{
    *rate = m_setup.sampleRate;
    return kAsioOk;
}

// Bytes reserved per sample, which can exceed the sample's real size: 256 frames of 32-bit float
// get 2048 bytes per half, of which the samples need 1024.
int TestAsioDriver::SampleWidth(bool input) const
{
    switch (input ? m_setup.inputType : m_setup.outputType) {
    case kAsioInt16Lsb:
        return 2;
    case kAsioInt24Lsb:
        return 3;
    default:
        return 8; // room for every type
    }
}

AsioError TestAsioDriver::CreateBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t bufferSize,
                                        const AsioCallbacks* callbacks)
{
    m_setup.calls.push_back("CreateBuffers " + std::to_string(count) + " " + std::to_string(bufferSize));
    if (m_setup.buffersFail)
        return kAsioNoMemory;
    // A failed call returns before this point, so earlier buffers, records and callbacks stay as
    // they were.
    m_bufferSize = bufferSize;
    m_callbacks = callbacks;
    m_memory.clear();
    m_records.clear();
    for (int r = 0; r < count; ++r) {
        const std::size_t bytes = static_cast<std::size_t>(SampleWidth(infos[r].isInput != 0) * bufferSize);
        // One block holds both halves back to back. The non-zero fill lets a test tell bytes the
        // host never wrote from silence.
        m_memory.emplace_back(2 * bytes, std::uint8_t{0xAB});
        infos[r].buffers[0] = m_memory.back().data();
        infos[r].buffers[1] = m_memory.back().data() + bytes;
        // Copied only after both pointers are set, because Tick and RecordBytes reach the memory
        // through this copy.
        m_records.push_back(infos[r]);
    }
    return kAsioOk;
}

AsioError TestAsioDriver::GetChannelInfo(AsioChannelInfo* info)
{
    const int count = info->isInput ? m_setup.inputs : m_setup.outputs;
    if (info->channel < 0 || info->channel >= count)
        return kAsioInvalidParameter;
    info->type = info->isInput ? m_setup.inputType : m_setup.outputType;
    // Channels count from 0 but names from 1, so input channel 0 is "In 1".
    const std::string name = (info->isInput ? "In " : "Out ") + std::to_string(info->channel + 1);
    std::strncpy(info->name, name.c_str(), sizeof info->name - 1);
    return kAsioOk;
}

AsioError TestAsioDriver::DisposeBuffers()
{
    m_setup.calls.push_back("DisposeBuffers");
    m_records.clear();
    m_memory.clear();
    return kAsioOk;
}

AsioError TestAsioDriver::Start()
{
    m_setup.calls.push_back("Start");
    return m_setup.startFails ? kAsioHardwareMalfunction : kAsioOk;
}

AsioError TestAsioDriver::Stop()
{
    m_setup.calls.push_back("Stop");
    return kAsioOk;
}

AsioError TestAsioDriver::OutputReady()
{
    // Counted atomically instead of logged, since the host may call this from its worker thread
    // while the test reads the count.
    ++outputReadyCalls;
    return kAsioOk;
}

AsioError TestAsioDriver::ControlPanel()
{
    m_setup.calls.push_back("ControlPanel");
    return kAsioOk;
}

int TestAsioDriver::Tick(bool directProcess, const std::vector<std::vector<std::uint8_t>>& inputBytes)
{
    const int half = m_half;
    for (std::size_t r = 0; r < m_records.size() && r < inputBytes.size(); ++r) {
        auto* target = static_cast<std::uint8_t*>(m_records[r].buffers[half]);
        // The row's whole length is copied, so a row may hold at most one half's bytes; a shorter
        // row leaves the rest of the half unchanged.
        std::memcpy(target, inputBytes[r].data(), inputBytes[r].size());
    }
    m_callbacks->bufferSwitchTimeInfo(nullptr, half, directProcess ? 1 : 0);
    // Successive ticks use halves 0, 1, 0 and so on; creating new buffers does not restart the
    // sequence.
    m_half ^= 1;
    return half;
}

std::vector<std::uint8_t> TestAsioDriver::RecordBytes(int r, int half) const
{
    const auto& info = m_records.at(static_cast<std::size_t>(r));
    const std::size_t bytes = static_cast<std::size_t>(SampleWidth(info.isInput != 0) * m_bufferSize);
    const auto* start = static_cast<const std::uint8_t*>(info.buffers[half]);
    return {start, start + bytes};
}

InstalledTestDriver::InstalledTestDriver(TestAsioSetup& setup, std::vector<std::string> moreNames)
    : m_list([&] {
          std::vector<AsioDriverEntry> drivers{{"Test Driver", [&setup]() -> std::unique_ptr<AsioDriver> {
                                                     // Read when the host creates the driver, not at
                                                     // installation, so a test can switch this failure on
                                                     // later.
                                                     if (setup.createFails)
                                                         return nullptr;
                                                     return std::make_unique<TestAsioDriver>(setup);
                                                 }}};
          // The further names carry no factory; they only add entries behind the test driver.
          for (std::string& name : moreNames)
              drivers.push_back({std::move(name), nullptr});
          return drivers;
      }())
{
}

} // namespace korvane::test
