#pragma once
// A schematic file as the tool's commands read it: the bitmap store and the top module's record, plain or as a
// schematic archive, loaded into an engine.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"

#include <cstdint>
#include <memory>
#include <string>

// A schematic read from a file, with the form it was stored in.
struct LoadedSchematic {
    std::unique_ptr<korvane::CSynth> synth;
    korvane::CInstModule* top = nullptr;
    bool compressed = false;
    std::uint64_t unreadBytes = 0;
};

// Loads the file into the engine (a new one when none is given) with the format version.
LoadedSchematic LoadSchematicFile(const std::string& path, int version,
                                  std::unique_ptr<korvane::CSynth> synth = std::make_unique<korvane::CSynth>());
