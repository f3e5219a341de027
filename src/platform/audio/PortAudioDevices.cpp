#include "platform/audio/PortAudioDevices.h"

#include "platform/audio/BoundedClose.h"
#include "platform/audio/JackAsioDriver.h"
#include "platform/audio/JackPortRemoval.h"
#include "platform/StderrLineFilter.h"

#include <alsa/asoundlib.h>
#include <pa_jack.h>
#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace korvane::audio {

namespace {

// ALSA reports every device it cannot open while PortAudio probes them; the answers PortAudio gives us say enough.
void QuietAlsaReport(const char*, int, const char*, int, const char*, ...) {}

constexpr const char* kTermination = "PortAudio's termination";

// Once a close was left behind, PortAudio is not started again.
PaError Initialize()
{
    if (!SoundLibrariesRefusal().empty())
        return paDeviceUnavailable;
    snd_lib_error_set_handler(QuietAlsaReport);
    SilenceJackReports();
    // PortAudio's JACK host opens a client of the server when one runs, under a name its port removal knows.
    PaJack_SetClientName(PortAudioClientName());
    CStderrLineFilter quiet(kJackDatabaseReport);
    return Pa_Initialize();
}

// Keeps PortAudio initialised for a device query.
class PortAudioSession {
public:
    PortAudioSession() : m_ok(Initialize() == paNoError) {}
    ~PortAudioSession()
    {
        if (m_ok)
            CloseWithinDeadline(kTermination, [] { Pa_Terminate(); });
    }
    PortAudioSession(const PortAudioSession&) = delete;
    PortAudioSession& operator=(const PortAudioSession&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

// Null once the stream is closed: a stream whose close was left behind may still call.
std::atomic<DuplexCallback> g_callback = nullptr;

int StreamCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void*)
{
    auto* samples = static_cast<std::int16_t*>(output);
    if (DuplexCallback callback = g_callback)
        callback(static_cast<const std::int16_t*>(input), samples, frames);
    else if (samples)
        std::fill_n(samples, 2 * frames, std::int16_t{0});
    return paContinue;
}

PaResult Result(PaError error)
{
    return static_cast<PaResult>(error);
}

} // namespace

std::vector<OutputDevice> ListOutputDevices()
{
    std::vector<OutputDevice> devices;
    PortAudioSession session;
    if (!session.Ok())
        return devices;
    const int count = Pa_GetDeviceCount();
    for (int id = 0; id < count; ++id) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(id);
        if (info && info->maxOutputChannels > 0)
            devices.push_back({info->name ? info->name : "", id});
    }
    return devices;
}

DuplexStream::~DuplexStream()
{
    Close();
}

PaResult DuplexStream::Open(int deviceIndex, double sampleRate, unsigned long framesPerBuffer,
                            DuplexCallback callback)
{
    if (m_stream)
        return PaResult::Success;
    PaError error = Initialize();
    if (error != paNoError)
        return Result(error);
    PaStream* stream = nullptr;
    const PaDeviceInfo* device = deviceIndex >= 0 && deviceIndex < Pa_GetDeviceCount() ? Pa_GetDeviceInfo(deviceIndex)
                                                                                      : nullptr;
    if (!device) {
        error = paInvalidDevice;
    } else {
        PaStreamParameters output{deviceIndex, 2, paInt16, device->defaultLowOutputLatency, nullptr};
        // PortAudio refuses a stream whose two devices belong to different host APIs.
        const PaHostApiInfo* api = Pa_GetHostApiInfo(device->hostApi);
        const PaDeviceIndex inputIndex = api ? api->defaultInputDevice : paNoDevice;
        const PaDeviceInfo* inputDevice = inputIndex != paNoDevice ? Pa_GetDeviceInfo(inputIndex) : nullptr;
        PaStreamParameters input{inputIndex, 2, paInt16,
                                 inputDevice ? inputDevice->defaultLowInputLatency : 0.0, nullptr};
        const bool duplex = inputDevice && inputDevice->maxInputChannels >= 2;
        g_callback = callback;
        error = Pa_OpenStream(&stream, duplex ? &input : nullptr, &output, sampleRate, framesPerBuffer, paClipOff,
                              StreamCallback, nullptr);
        if (error != paNoError)
            stream = nullptr;
        else
            error = Pa_StartStream(stream);
    }
    if (error != paNoError) {
        g_callback = nullptr;
        CloseWithinDeadline(kTermination, [stream] {
            if (stream)
                Pa_CloseStream(stream);
            Pa_Terminate();
        });
        return Result(error);
    }
    m_stream = stream;
    return PaResult::Success;
}

PaResult DuplexStream::Close()
{
    if (!m_stream)
        return PaResult::Success;
    PaStream* stream = m_stream;
    m_stream = nullptr;
    auto error = std::make_shared<std::atomic<PaError>>(paTimedOut);
    CloseWithinDeadline("PortAudio's stream close", [stream, error] {
        Pa_StopStream(stream);
        *error = Pa_CloseStream(stream);
        Pa_Terminate();
    });
    g_callback = nullptr;
    return Result(*error);
}

} // namespace korvane::audio
