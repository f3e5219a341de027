#pragma once
// Our calls into PortAudio (v19): the output-capable devices of every host API and one duplex stream of interleaved
// 16-bit stereo. PortAudio is initialised around every device query and for the life of an open stream, and
// terminated again afterwards, so no query keeps it running. Every call of it that may wait on a server (its
// initialisation, the stream's open and start, its stop and close, the termination) is bounded (BoundedClose.h):
// once one was left behind, PortAudio is not called again and a query or open finds no device.
#include <cstdint>
#include <string>
#include <vector>

namespace korvane::audio {

// PortAudio's error codes by meaning; the values are PortAudio's own.
enum class PaResult : int {
    Success = 0,
    NotInitialized = -10000,
    HostError = -9999,
    InvalidChannelCount = -9998,
    InvalidSampleRate = -9997,
    InvalidDevice = -9996,
    InvalidFlag = -9995,
    SampleFormatNotSupported = -9994,
    BadIODeviceCombination = -9993,
    InsufficientMemory = -9992,
    BufferTooBig = -9991,
    BufferTooSmall = -9990,
    NullCallback = -9989,
    BadStreamPointer = -9988,
    TimedOut = -9987,
    InternalError = -9986,
    DeviceUnavailable = -9985,
};

// One output-capable device: its name and PortAudio's device index.
struct OutputDevice {
    std::string name;
    int deviceIndex = -1;
};

// Keeps PortAudio initialised while it lives (PortAudio counts its starts, and only the last end terminates it): a
// query and an open made within one session cost one start and one termination of PortAudio, not two of each.
class PortAudioSession {
public:
    PortAudioSession();
    ~PortAudioSession();
    PortAudioSession(const PortAudioSession&) = delete;
    PortAudioSession& operator=(const PortAudioSession&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

// The output-capable devices of every host API, in PortAudio's order; empty when PortAudio cannot start.
std::vector<OutputDevice> ListOutputDevices();

// Called from PortAudio's thread with frames interleaved stereo frames; input may be null (no input device).
using DuplexCallback = void (*)(const std::int16_t* input, std::int16_t* output, unsigned long frames);

// One stream: 2 channels in (the default input of the output device's host API, when it has one) and 2 out on the
// output device, paInt16, the given rate and frames per buffer, the buffer count left to PortAudio, no clipping.
class DuplexStream {
public:
    DuplexStream() = default;
    ~DuplexStream();
    DuplexStream(const DuplexStream&) = delete;
    DuplexStream& operator=(const DuplexStream&) = delete;

    // Initialises PortAudio, opens and starts the stream; on any failure PortAudio is terminated again and the code
    // is answered. An index that names no device answers InvalidDevice; once a close was left behind, every open
    // answers DeviceUnavailable.
    PaResult Open(int deviceIndex, double sampleRate, unsigned long framesPerBuffer, DuplexCallback callback);
    // Stops and closes the stream, then terminates PortAudio; answers the close's code (TimedOut when the close was
    // left behind or not made). The stream is closed afterwards whatever the code: it calls the callback no more. A
    // stream on a JACK server that has gone (StopReason) is not stopped, which would wait for that server: PortAudio
    // is given up (GiveUpSoundLibraries) and DeviceUnavailable answered.
    PaResult Close();
    bool IsOpen() const { return m_stream != nullptr; }
    // Why the open stream has stopped by itself ("the JACK server has stopped": PortAudio's JACK host stops the
    // streams of a client whose server shut it down; "its device has gone" on another host API); empty while it
    // plays, while none is open, and once a call was left behind (PortAudio is asked nothing more then).
    std::string StopReason() const;

private:
    void* m_stream = nullptr;
    bool m_jack = false;
};

} // namespace korvane::audio
