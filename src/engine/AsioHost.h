#pragma once
// The ASIO host: drives one driver of the ASIO role at a time for the whole process. It loads the driver chosen in
// an ASIO Out or ASIO In component, creates its buffers, converts every block between the driver's sample types and
// floats, and hands each block to the engine's ASIO block callback (AsioBufferSwitch). It answers the driver's
// messages, offers driver names, channel names, buffer sizes, the sample rate and the control panel, and decides
// which engine plays through ASIO. All state is process-wide.
//
// Blocks are processed on the driver's thread when it asks for direct processing, otherwise on the host's worker
// thread. Every open starts a worker and every stop ends it. A stop clears "running" and waits for a block in
// progress to end; such a block gives up its render while the stop is pending (CDeviceChangeScope), so a stop that
// holds the engine lock never waits on a render that waits for it.
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CSynth;

namespace audio {
class AsioDriver;
}

// Opens driver number driver of the installed list with the first inputCount and outputCount channels asked for
// (bit 31 of each mask never counts, so at most 31 channels per direction are used) and starts processing. A driver
// that cannot be created, initialised, given buffers or started is reported and unloaded, and nothing is marked
// started: the answer is false. Answers true at once while started.
bool AsioStart(int driver, int inputCount, int outputCount, void* window);
// Stops processing and unloads the driver; ends the worker thread.
void AsioStop();
bool AsioIsStarted();

// The names of the installed drivers (up to 128 characters each), in list order, appended to names after clearing.
void AsioListDrivers(std::vector<std::string>& names);

// The loaded driver's channel counts after the cap at 32; 0 without a driver.
int AsioGetInputCount();
int AsioGetOutputCount();
// The driver's name of channel i of that direction; empty without a driver or when the driver refuses.
std::string AsioGetInputChannelName(int i);
std::string AsioGetOutputChannelName(int i);
int AsioGetBufferSize();
int AsioGetMinBufferSize();
int AsioGetMaxBufferSize();
int AsioGetBufferGranularity();
// The last rate read from the driver.
double AsioGetSampleRate();
// With a driver: its control panel, then its rate is read again; without: "No driver open".
void AsioShowControlPanel();
// The channels in use per direction and the list index of the loaded driver (-1 none).
int AsioGetEnabledInputs();
int AsioGetEnabledOutputs();
int AsioGetDriverIndex();
// The loaded driver, for the tests that inspect it; null without one.
audio::AsioDriver* AsioGetDriver();
// With a driver loaded: why it stopped working (its own words), empty while it works. Without one: why the last
// driver that failed to open failed, empty when it gave no reason.
std::string AsioGetErrorMessage();

// The engine that plays through ASIO: the focused schematic window's (SetActiveAsioSynth), forgotten when it goes.
void SetActiveAsioSynth(CSynth* engine);
void ClearActiveAsioSynth(CSynth* engine);
CSynth* GetActiveAsioSynth();

// The driver callbacks (the standard's callback record).
void AsioOnBufferSwitch(std::int32_t index, std::int32_t directProcess);
void AsioOnSampleRateChanged(double rate);
std::int32_t AsioOnMessage(std::int32_t selector, std::int32_t value, void* message, double* opt);
void* AsioOnBufferSwitchTimeInfo(void* timeInfo, std::int32_t index, std::int32_t directProcess);

// The window message that a driver's reset request posts to the host's window.
constexpr std::uint32_t kAsioResetMessage = 2011;

} // namespace korvane
