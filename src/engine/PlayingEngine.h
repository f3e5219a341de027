#pragma once
// The playing engine of the design environment: the engine whose design plays through the sound cards (the
// DirectSound layer's and the ASIO host's active engine, the focused schematic window's). The editor host and the
// play commands make a design's engine the playing one before the design loads, so that the devices it selects
// start while it loads; once it is loaded its whole graph is compiled, so that it plays from the first block; and
// before the design goes its devices stop.
#include <functional>
#include <string>

namespace korvane {

class CSynth;

// Makes the engine the playing one, then runs the load and compiles the loaded graph, both under the engine lock
// (a device that started during the load renders nothing of a half-read design). When the load raises, the devices
// stop with the lock let go and the engine leaves the playing role (as StopPlaying), then the exception passes on.
// The engine must outlive the call: a load that fails leaves it to its owner, who lets it go without the lock.
void LoadPlaying(CSynth& engine, const std::function<void()>& load);

// Stops the devices the engine plays through and forgets it as the playing engine; nothing for another engine.
void StopPlaying(CSynth& engine);

// What the engine's sound depends on, besides the lists of devices and drivers: its sound-card outputs, what they
// select, and whether a device plays the engine. Cheap to take, unlike SilenceReason, which lists the devices.
struct SoundSetup {
    const void* directSoundOut = nullptr;
    const void* asioOut = nullptr;
    int directSoundDevice = -1;
    int asioDevice = -1;
    bool playing = false;
    friend bool operator==(const SoundSetup&, const SoundSetup&) = default;
};
SoundSetup GetSoundSetup(const CSynth& engine);

// Why the engine plays nothing although its design has a Direct Sound Out or an ASIO Out, in one line that ends with
// what the user can do when the output has a device or driver selected or none to choose; empty while a device
// plays it, and for a design without either.
std::string SilenceReason(const CSynth& engine);
// SilenceReason whole, and its gist, short enough for one line of a status bar: what is silent and the first thing
// to do.
struct Silence {
    std::string whole;
    std::string gist;
};
Silence GetSilence(const CSynth& engine);
// Whether SilenceReason's output is silent because nothing is chosen in its list, which offers a device or driver.
bool SilenceAwaitsChoice(const CSynth& engine);
// Whether the engine plays nothing and the ASIO host has already said why: it shows why the driver an ASIO Out asks
// for (its own selection, else ASIO In's) does not open or start, in its own words, which tell more than
// SilenceReason does. A command that reports the silence need not say it twice.
bool SilenceShown(const CSynth& engine);

} // namespace korvane
