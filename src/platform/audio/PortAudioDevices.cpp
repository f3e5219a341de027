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
#include <functional>
#include <memory>

namespace korvane::audio {

namespace {

// ALSA reports every device it cannot open while PortAudio probes them; the answers PortAudio gives us say enough.
void QuietAlsaReport(const char*, int, const char*, int, const char*, ...) {}

constexpr const char* kTermination = "PortAudio's termination";

// Runs a call of PortAudio that may wait on a server within the same bound as a close; answers its code, or
// paTimedOut when it was left behind (or not made, since an earlier one was).
PaError WithinDeadline(const std::string& what, std::function<PaError()> call)
{
    auto result = std::make_shared<std::atomic<PaError>>(paTimedOut);
    CloseWithinDeadline(what, [result, call = std::move(call)] { *result = call(); });
    return *result;
}

// Once a call was left behind, PortAudio is not started again.
PaError Initialize()
{
    if (!SoundLibrariesRefusal().empty())
        return paDeviceUnavailable;
    snd_lib_error_set_handler(QuietAlsaReport);
    SilenceJackReports();
    // PortAudio's JACK host opens a client of the server when one runs, under a name its port removal knows.
    PaJack_SetClientName(PortAudioClientName());
    CStderrLineFilter quiet(kJackDatabaseReport);
    return WithinDeadline("PortAudio's initialisation", [] { return Pa_Initialize(); });
}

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

PortAudioSession::PortAudioSession() : m_ok(Initialize() == paNoError) {}

PortAudioSession::~PortAudioSession()
{
    if (m_ok)
        CloseWithinDeadline(kTermination, [] { Pa_Terminate(); });
}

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
        // The stream the open made, shared with the helper that opens it: an open left behind may still make one.
        auto opened = std::make_shared<std::atomic<PaStream*>>(nullptr);
        error = WithinDeadline("PortAudio's stream open", [=] {
            PaStream* made = nullptr;
            const PaError open = Pa_OpenStream(&made, duplex ? &input : nullptr, &output, sampleRate,
                                               framesPerBuffer, paClipOff, StreamCallback, nullptr);
            if (open != paNoError)
                return open;
            *opened = made;
            return Pa_StartStream(made);
        });
        stream = *opened;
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
    const PaHostApiInfo* api = Pa_GetHostApiInfo(device->hostApi);
    m_jack = api && api->type == paJACK;
    return PaResult::Success;
}

std::string DuplexStream::StopReason() const
{
    if (!m_stream || !SoundLibrariesRefusal().empty() || Pa_IsStreamActive(m_stream) == 1)
        return {};
    return m_jack ? "the JACK server has stopped" : "its device has gone";
}

PaResult DuplexStream::Close()
{
    if (!m_stream)
        return PaResult::Success;
    // PortAudio's JACK host stops a stream by waiting for its client's next process call, which a server that has gone
    // never makes: the stream and PortAudio are left to the end of the program, as a close left behind would be.
    if (m_jack && !StopReason().empty()) {
        GiveUpSoundLibraries("the JACK server stopped while PortAudio played on it; JACK and PortAudio are not used "
                             "again until the end of the program");
        m_stream = nullptr;
        g_callback = nullptr;
        return PaResult::DeviceUnavailable;
    }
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
