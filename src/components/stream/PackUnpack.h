#pragma once
// Pack moves lane 0 of four Mono signals into the four lanes of one Mono4 signal; Unpack moves them back, so that
// mono processing can use all four lanes. Both settle the kinds of what feeds them when they are relinked: Pack
// asks its four sources for Mono, Unpack its source for Mono4.
#include "components/stream/CInstStreamProgram.h"

#include <string>

namespace korvane {

std::string PackProgramText();
std::string UnpackProgramText();

class CInstPackBase : public CInstStreamProgram {
public:
    // Relinks itself with a new wave.
    void Initialise() override;
    // Once per wave: asks the sources of every input for the kind, with one new wave.
    void L2R_ReLink(int wave, int connector) override;

protected:
    CInstPackBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, const Info& info,
                  int inputKind);

private:
    int m_inputKind;
};

class CInstPack : public CInstPackBase {
public:
    CInstPack(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstUnpack : public CInstPackBase {
public:
    CInstUnpack(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
