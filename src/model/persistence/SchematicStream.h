#pragma once
// The stream of a schematic as an exported plug-in carries it after its header: the engine's bitmap store, then
// the record of the top module (beginning with its type id 1). The plug-in loads it into a new engine, under the
// engine's root module; the design environment writes it the same way.
#include "platform/Archive.h"

namespace korvane {

class CInstModule;
class CSynth;

// Reads the bitmap store into the engine's store, drops the type id, and loads a new top module at grid position
// (10, 10) under the root module, to whose container it is appended. Answers the top module; null when the engine's
// progress counter was cancelled meanwhile (nothing of the module is kept). A damaged stream raises the archive's
// exception and adds no module.
CInstModule* LoadSchematicStream(CSynth& synth, CArchive& ar, int version);

// The pass a design takes once it is loaded (in a plug-in, once its top module is wired to the host): the engine's
// wireless links are matched, then the top module's Initialise runs through everything it holds, so that lists,
// selections and held values take their inputs, and the controls of a properties panel that was saved open show
// their components' values. Every program that opens a design runs it, once.
void InitialiseLoadedDesign(CSynth& synth, CInstModule& top);

// A new, empty top module at grid position (10, 10) under the root module, appended to its container, as a loaded
// one would stand: the start of a new design.
CInstModule* NewSchematic(CSynth& synth);

// Writes the engine's bitmap store, then the module's record.
void SaveSchematicStream(CSynth& synth, CInstModule& module, CArchive& ar);

} // namespace korvane
