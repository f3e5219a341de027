#pragma once
// The driver interface of the ASIO role: exactly the operations the ASIO host calls on a driver, with the standard's
// records and callback table. A driver is made by the driver list (AsioDriverList.h); the host owns it while loaded.
#include <cstdint>
#include <memory>
#include <string>

namespace korvane::audio {

// Answers of the driver operations: 0 is success, anything else an error.
using AsioError = int;
constexpr AsioError kAsioOk = 0;
constexpr AsioError kAsioNotPresent = -1000;
constexpr AsioError kAsioHardwareMalfunction = -999;
constexpr AsioError kAsioInvalidParameter = -998;
constexpr AsioError kAsioInvalidMode = -997;
constexpr AsioError kAsioNoMemory = -994;

// Sample types of the standard (the ones the host converts; others are named where the host fills or skips them).
constexpr int kAsioInt16Lsb = 16;
constexpr int kAsioInt24Lsb = 17;
constexpr int kAsioInt32Lsb = 18;
constexpr int kAsioFloat32Lsb = 19;

// One enabled channel: its direction, number and the driver's two buffer halves.
struct AsioBufferInfo {
    std::int32_t isInput = 0;
    std::int32_t channelNum = 0;
    void* buffers[2] = {nullptr, nullptr};
};

// The driver's description of a channel; channel and isInput are filled in by the caller.
struct AsioChannelInfo {
    std::int32_t channel = 0;
    std::int32_t isInput = 0;
    std::int32_t isActive = 0;
    std::int32_t channelGroup = 0;
    std::int32_t type = 0;
    char name[32] = {};
};

// The host's callbacks, in the standard's order.
struct AsioCallbacks {
    void (*bufferSwitch)(std::int32_t index, std::int32_t directProcess);
    void (*sampleRateDidChange)(double rate);
    std::int32_t (*asioMessage)(std::int32_t selector, std::int32_t value, void* message, double* opt);
    void* (*bufferSwitchTimeInfo)(void* timeInfo, std::int32_t index, std::int32_t directProcess);
};

class AsioDriver {
public:
    virtual ~AsioDriver() = default;

    // Opens the device for the window (may be null); false when it cannot.
    virtual bool Init(void* window) = 0;
    virtual AsioError GetChannels(std::int32_t* inputs, std::int32_t* outputs) = 0;
    virtual AsioError GetBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                                    std::int32_t* granularity) = 0;
    virtual AsioError GetSampleRate(double* rate) = 0;
    // Creates the double buffers of the records and remembers the callbacks.
    virtual AsioError CreateBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t bufferSize,
                                    const AsioCallbacks* callbacks) = 0;
    virtual AsioError GetChannelInfo(AsioChannelInfo* info) = 0;
    virtual AsioError DisposeBuffers() = 0;
    virtual AsioError Start() = 0;
    virtual AsioError Stop() = 0;
    virtual AsioError OutputReady() = 0;
    virtual AsioError ControlPanel() = 0;
    // Why the driver failed or stopped working, in words for a person; empty while nothing went wrong.
    virtual std::string GetErrorMessage() { return {}; }
};

} // namespace korvane::audio
