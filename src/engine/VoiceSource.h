#pragma once
// What the voice sources (MIDI to Poly, Impulse) share: finding their consumers after a compile and starting a new
// sound process in them.
#include <functional>
#include <vector>

namespace korvane {

class CInstCustom;
class CSoundProcess;
class CSynth;

// The poly sections downstream of the source's outputs (the consumers), in the order its outputs reach them; each
// then collects its own section for the data block of the engine's active sound process.
std::vector<CInstCustom*> CollectVoiceConsumers(CInstCustom& source, CSynth* synth, int wave);

// A new sound process for the consumers, or null (nothing done) when a consumer's block table is full. openChannels
// sets up its channels (activating channel 0 with registration); the process joins the source's list with the
// source as an owner, every consumer starts all four lanes in it and takes it on, and, with an engine, runs on it
// once.
CSoundProcess* StartVoiceProcess(CInstCustom& source, CSynth* synth, const std::vector<CInstCustom*>& consumers,
                                 std::vector<CSoundProcess*>& processes,
                                 const std::function<void(CSoundProcess&)>& openChannels);

} // namespace korvane
