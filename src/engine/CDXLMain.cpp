/*
 * Keeps one sound-card stream and one active engine for the whole process. SetActiveSynth and
 * ClearActiveSynth decide which engine plays and start or stop the sound accordingly, while the
 * stream's callback picks up the active engine anew for each block. Stream failures are shown to
 * the user as messages, except where the sound libraries have already given their reason.
 */
#include "engine/CDXLMain.h"

#include "engine/CSynth.h"
#include "platform/MessageBox.h"
#include "platform/audio/BoundedClose.h"
#include "platform/audio/PortAudioDevices.h"

#include <algorithm>
#include <atomic>

namespace korvane {

namespace {

using audio::PaResult;

audio::DuplexStream& Stream()
{
    // Constructed on first use, and the same object for every caller.
    static audio::DuplexStream stream;
    return stream;
}

// Atomic because the audio callback reads it on PortAudio's thread while other code changes it.
std::atomic<CSynth*> g_activeEngine = nullptr;

} // namespace

std::string CDXLMain::ErrorText(int code)
{
    switch (static_cast<PaResult>(code)) {
    case PaResult::Success:
        return "success";
    case PaResult::HostError:
        return "hError";
    case PaResult::InvalidChannelCount:
        return "Invalid Channel Count";
    case PaResult::InvalidSampleRate:
        return "Invalid Sample Rate";
    case PaResult::InvalidDevice:
        return "Invalid Device Id";
    case PaResult::InvalidFlag:
        return "InvalidFlag";
    case PaResult::SampleFormatNotSupported:
        return "Sample Format Not Supported";
    case PaResult::BadIODeviceCombination:
        return "Bad IO Device Combination";
    case PaResult::InsufficientMemory:
        return "Insufficient Memory";
    case PaResult::BufferTooBig:
        return "Buffer TooBig";
    case PaResult::BufferTooSmall:
        return "Buffer Too Small";
    case PaResult::NullCallback:
        return "Null Callback";
    case PaResult::BadStreamPointer:
        return "Bad Stream Pointer";
    case PaResult::TimedOut:
        return "Timed Out";
    case PaResult::InternalError:
        return "Internal Error";
    case PaResult::DeviceUnavailable:
        return "Device Unavailable";
    default:
        return {};
    }
}

bool CDXLMain::InitDirectSound(int outputDevice)
{
    // An open stream stays on its device, whatever index is passed; changing the device takes
    // StopDirectSound first.
    if (Stream().IsOpen())
        return true;
    // The listing and the open share one start of PortAudio: each termination of its JACK client may be left behind
    // while other clients change the server's graph, and the stream's open needs none.
    const audio::PortAudioSession session;
    // List indices map onto PortAudio's device indices; an index outside the list names no device.
    const std::vector<audio::OutputDevice> devices = audio::ListOutputDevices();
    // The cast to int keeps the comparison signed, and an empty list turns every index into -1.
    const int deviceIndex = outputDevice >= 0 && outputDevice < static_cast<int>(devices.size())
                                ? devices[static_cast<std::size_t>(outputDevice)].deviceIndex
                                : -1;
    const PaResult result = Stream().Open(deviceIndex, kSampleRate, kFramesPerBuffer, AudioCallback);
    // Once a call of the sound libraries was left behind, that is why; it was said when it happened.
    if (result != PaResult::Success && audio::SoundLibrariesRefusal().empty())
        ShowMessage("CDirectSound::Error> CDXLMain::InitDirectSound> " + ErrorText(static_cast<int>(result)));
    return result == PaResult::Success;
}

void CDXLMain::StopDirectSound()
{
    if (!Stream().IsOpen())
        return;
    // A close left behind has said so itself.
    if (Stream().Close() != PaResult::Success && audio::SoundLibrariesRefusal().empty())
        ShowMessage("CDXLMain::StopDirectSound> error");
}

bool CDXLMain::IsStreamOpen()
{
    return Stream().IsOpen();
}

std::string CDXLMain::GetErrorMessage()
{
    const std::string reason = Stream().StopReason();
    return reason.empty() ? reason : "Direct Sound Out's device stopped playing: " + reason;
}

void CDXLMain::ListOutputDevices(std::vector<std::string>& names)
{
    for (const audio::OutputDevice& device : audio::ListOutputDevices())
        names.push_back(device.name);
}

void CDXLMain::SetActiveSynth(CSynth* engine)
{
    CSynth* active = g_activeEngine;
    // Past this point the two differ, so with no active engine the new one cannot be null.
    if (engine == active)
        return;
    if (!active) {
        engine->StartDirectSound();
    } else if (!engine) {
        StopDirectSound();
    } else {
        active->StopDirectSound(false);
        // An engine without a device still becomes the active one, but nothing is started for it.
        if (engine->HasDirectSoundDevice())
            engine->StartDirectSound();
    }
    // Stored last, so blocks that run during the switch still go to the previous engine, or are
    // silent if there was none.
    g_activeEngine = engine;
}

void CDXLMain::ClearActiveSynth(CSynth* engine)
{
    // An engine that is not the active one may be cleared at any time without stopping the one
    // that plays.
    if (engine != g_activeEngine)
        return;
    // The stream is stopped while the pointer still names the engine, so blocks rendered up to
    // then still come from it.
    StopDirectSound();
    g_activeEngine = nullptr;
}

CSynth* CDXLMain::GetActiveSynth()
{
    return g_activeEngine;
}

void CDXLMain::AudioCallback(const std::int16_t*, std::int16_t* output, unsigned long frames)
{
    if (!output)
        return;
    // Counts samples, not frames: 256 stereo frames make 512 values.
    const int count = static_cast<int>(2 * frames);
    // The pointer is read once into a local, so the test and the call use the same engine even if
    // another becomes active in between.
    if (CSynth* engine = g_activeEngine)
        engine->RenderDirectSoundBlock(count, output);
    else
        std::fill(output, output + count, std::int16_t{0});
}

} // namespace korvane
