#pragma once
// The band-limited oscillators over the shared 256 x 2048 sawtooth and triangle tables: every sample each voice
// picks a table row from its frequency (fewer harmonics for higher notes) and reads it at its running phase,
// interpolating linearly between neighbouring entries (Sawtooth NI takes the nearest entry).
//
// Row choice and phase increment per member, with f the frequency in units of half the sample rate:
//   Sawtooth     row from 1/f,      phase += f/2   (SSE2 variant available)
//   Sawtooth DB  row from 2/f,      phase += f/2   (harmonics up to twice the band: they alias)
//   Sawtooth HB  row from 1/(2f),   phase += f/2   (harmonics up to half the band)
//   Sawtooth NI  row from 1/(2f),   phase += f     (no interpolation)
//   Triangle     row from 1/(2f),   phase += f     (triangle table)
#include "components/stream/CInstStreamProgram.h"

#include <string>

namespace korvane {

std::string SawtoothProgramText(bool sse2);
std::string SawtoothDBProgramText();
std::string SawtoothHBProgramText();
std::string SawtoothNIProgramText();
std::string TriangleProgramText();

// Each constructor with an engine first makes sure its table is built or being built.

// One code object serves every instance: the SSE2 choice of the first one built holds for all.
class CInstSawtooth : public CInstStreamProgram {
public:
    CInstSawtooth(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstSawtoothDB : public CInstStreamProgram {
public:
    CInstSawtoothDB(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// One code object serves every instance.
class CInstSawtoothHB : public CInstStreamProgram {
public:
    CInstSawtoothHB(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstSawtoothNI : public CInstStreamProgram {
public:
    CInstSawtoothNI(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// One code object serves every instance.
class CInstTriangle : public CInstStreamProgram {
public:
    CInstTriangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
