#include "engine/PlayingEngine.h"

#include "engine/AsioHost.h"
#include "engine/CDXLMain.h"
#include "engine/CSoundCardOutput.h"
#include "engine/CSynth.h"
#include "platform/audio/BoundedClose.h"
#include "platform/audio/JackAsioDriver.h"
#include "runtime/EngineLock.h"

#include <exception>
#include <vector>

namespace korvane {

namespace {

// The name of the list entry, or its number when the list has no such entry.
std::string EntryName(const std::vector<std::string>& names, int index)
{
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                 : std::to_string(index);
}

// What the user can do when no device plays: a JACK server gives PortAudio a device, also without a sound card.
constexpr const char* kStartJackServer = "start a JACK server";

// A silence whose text is short already.
Silence ShortSilence(const std::string& text)
{
    return {text, text};
}

// The example of how to start a JACK server, after the text that asks for one.
std::string WithJackExample(const std::string& text)
{
    return text + ", " + audio::kJackServerExample;
}

Silence DirectSoundSilence(const CSynth& engine)
{
    // A server that did not answer within the bound is there: starting one would not help.
    const std::string refusal = audio::SoundLibrariesRefusal();
    if (!refusal.empty())
        return {"Direct Sound Out plays nothing: " + refusal + "; a new run of Korvane plays again",
                "Direct Sound Out plays nothing until a new run of Korvane"};
    const std::string stopped = CDXLMain::GetErrorMessage();
    if (!stopped.empty())
        return ShortSilence(stopped);
    std::vector<std::string> devices;
    CDXLMain::ListOutputDevices(devices);
    if (engine.HasDirectSoundDevice()) {
        const std::string device =
            "Direct Sound Out's device \"" + EntryName(devices, engine.GetDirectSoundDevice()) + "\" does not open";
        return {WithJackExample(device + "; choose another one in its list, or " + kStartJackServer),
                device + ": choose another one or " + kStartJackServer};
    }
    if (devices.empty()) {
        const std::string none = "Direct Sound Out has no device to play on";
        return {WithJackExample(none + ": PortAudio finds no output device; " + kStartJackServer),
                none + ": " + kStartJackServer};
    }
    return ShortSilence("Direct Sound Out has no device selected");
}

// Of two outputs, the one with a selection tells why it does not play.
bool AsioOutTells(const CSynth& engine)
{
    return engine.m_pAsioOut && (!engine.m_pDirectSoundOut || engine.HasAsioDevice());
}

Silence AsioSilence(const CSynth& engine)
{
    if (!engine.HasAsioDevice())
        return ShortSilence("ASIO Out has no driver selected");
    std::vector<std::string> drivers;
    AsioListDrivers(drivers);
    const std::string driver = "ASIO Out's driver \"" + EntryName(drivers, engine.GetAsioDevice()) + "\" does not open";
    return {WithJackExample(driver + "; the JACK driver needs a running JACK server: start one"),
            driver + ": " + kStartJackServer};
}

} // namespace

void LoadPlaying(CSynth& engine, const std::function<void()>& load)
{
    CDXLMain::SetActiveSynth(&engine);
    SetActiveAsioSynth(&engine);
    std::exception_ptr failure;
    {
        CEngineLock lock;
        try {
            load();
            engine.Recompile(true);
            return;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A device that the load started waits in its callback for the lock; its stop waits for that callback, so it
    // comes once the lock is free.
    StopPlaying(engine);
    std::rethrow_exception(failure);
}

void StopPlaying(CSynth& engine)
{
    if (CDXLMain::GetActiveSynth() == &engine) {
        CDXLMain::ClearActiveSynth(&engine);
        engine.StopDirectSound(false);
    }
    if (GetActiveAsioSynth() == &engine) {
        ClearActiveAsioSynth(&engine);
        engine.StopAsio(false);
    }
}

SoundSetup GetSoundSetup(const CSynth& engine)
{
    const bool directSound = ActiveDriver == SoundDriver::DirectSound && CDXLMain::GetActiveSynth() == &engine &&
                             CDXLMain::IsStreamOpen() && CDXLMain::GetErrorMessage().empty();
    const bool asio = ActiveDriver == SoundDriver::Asio && GetActiveAsioSynth() == &engine && AsioIsStarted();
    return {engine.m_pDirectSoundOut, engine.m_pAsioOut, engine.GetDirectSoundDevice(), engine.GetAsioDevice(),
            directSound || asio};
}

Silence GetSilence(const CSynth& engine)
{
    if (GetSoundSetup(engine).playing)
        return {};
    if (AsioOutTells(engine))
        return AsioSilence(engine);
    if (engine.m_pDirectSoundOut)
        return DirectSoundSilence(engine);
    return {};
}

std::string SilenceReason(const CSynth& engine)
{
    return GetSilence(engine).whole;
}

bool SilenceAwaitsChoice(const CSynth& engine)
{
    if (SilenceReason(engine).empty())
        return false;
    std::vector<std::string> items;
    if (AsioOutTells(engine)) {
        AsioListDrivers(items);
        return !engine.HasAsioDevice() && !items.empty();
    }
    CDXLMain::ListOutputDevices(items);
    return !engine.HasDirectSoundDevice() && !items.empty();
}

bool SilenceShown(const CSynth& engine)
{
    return engine.m_pAsioOut && engine.HasAsioDevice() && !SilenceReason(engine).empty();
}

} // namespace korvane
