#pragma once
// CWaveComponent: the base of the stream components that read or write one wave through generated code (the three
// Wave Read components and the two Wave Write components). It holds the wave's fields for the program text, pulls
// the buffer from input 0, and answers a float pull on any output with the wave's last index.
#include "components/stream/WaveAccess.h"
#include "engine/CInstDynBase2.h"

namespace korvane {

class CWaveComponent : public CInstDynBase2 {
public:
    CWaveComponent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CWaveComponent() override;
    // Leaves the wave's readers.
    void LeaveEngine() override;

    // Lane 0 of the last-index block.
    float R2L_GetFloat(int wave, int connector) override;

    CWaveAccess m_wave;

protected:
    // Input 0's buffer, pulled with a new wave.
    MemBuffer* PullWave();
    // Asks the sources linked to the input to take the kind, with the wave.
    void AskInputForKind(int wave, int input, int kind);
};

} // namespace korvane
