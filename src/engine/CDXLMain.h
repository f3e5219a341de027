#pragma once
// CDXLMain: the process-wide glue between the engine and PortAudio, through which the design environment plays on
// the sound card in the DirectSound role. It opens at most one stream: 16-bit stereo in and out at 44,100 Hz in
// blocks of 256 frames, whose callback renders through the active engine (CSynth::RenderDirectSoundBlock). It lists
// the output devices for Direct Sound Out and decides which of several open engines plays.
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CSynth;

class CDXLMain {
public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr unsigned long kFramesPerBuffer = 256;

    // Opens and starts the stream on the device of that index in the output-device list; does nothing while a
    // stream is open. A failure shows "CDirectSound::Error> CDXLMain::InitDirectSound> " and the error's text (but
    // nothing more once a call of the sound libraries was left behind, which was said then) and leaves the stream
    // closed; answers whether a stream is open afterwards.
    static bool InitDirectSound(int outputDevice);
    // Stops and closes the stream and releases PortAudio; a failed close is reported and counts as closed.
    static void StopDirectSound();
    static bool IsStreamOpen();
    // Why the open stream stopped by itself ("Direct Sound Out's device stopped playing: the JACK server has
    // stopped"); empty while it plays or none is open.
    static std::string GetErrorMessage();

    // Appends the names of the output-capable devices of every host API, in PortAudio's order.
    static void ListOutputDevices(std::vector<std::string>& names);

    // The engine whose Direct Sound Out plays (the focused schematic window's); null for none.
    static void SetActiveSynth(CSynth* engine);
    static void ClearActiveSynth(CSynth* engine);
    static CSynth* GetActiveSynth();

    // The stream callback: renders through the active engine, or writes silence.
    static void AudioCallback(const std::int16_t* input, std::int16_t* output, unsigned long frames);

    // The text of a PortAudio error code (PortAudio v19's values); empty for a code without one.
    static std::string ErrorText(int code);
};

} // namespace korvane
