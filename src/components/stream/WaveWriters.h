#pragma once
// The wave writers: Wave Write (355) stores lane 0 of In into a mono wave at the sample index Index, Wave Write
// stereo (345) stores Left and Right as one frame of a stereo wave; both pass their inputs through to their
// outputs. The index is taken to the nearest integer of max(Index, 0); an index beyond the wave writes nothing.
#include "components/stream/CWaveComponent.h"

#include <string>

namespace korvane {

// The text of a writer of mono samples or stereo frames.
std::string WaveWriteText(const CWaveAccess& wave, bool stereo);

class CInstWaveWrite : public CWaveComponent {
public:
    CInstWaveWrite(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // Relinks every input but the memory as Mono, then fetches.
    void Initialise() override;
    void L2R_ReLink(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void OnRefresh() override;

    // Pulls the memory and takes it under the engine lock.
    void FetchMemory();

protected:
    CInstWaveWrite(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, bool stereo);

private:
    bool m_stereo;
};

class CInstWaveWriteStereo : public CInstWaveWrite {
public:
    CInstWaveWriteStereo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
