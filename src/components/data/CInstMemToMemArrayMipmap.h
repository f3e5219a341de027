#pragma once
// CInstMemToMemArrayMipmap: turns a buffer of consecutive single-cycle wave tables into band-limited copies, level
// after level, each level holding every table again (type id 448). A level is low-passed by a cascade of one-pole
// filters, or (input Temp) band-limited by clearing a band of FFT bins. The records point into the component's
// own block, so they outlive the source; the source is kept only as a reader while held.
//
// Inputs: 0 Mem, 1 size (samples per table), 2 maxc (Hz), 3 mmpo (levels per octave), 4 stack (0-5), 5 temp.
// Outputs: 0 MemArray, entry J × A + t being table t of level J; 1 no value of its own.
#include "components/data/CInstMemArrayBuilder.h"

namespace korvane {

class CInstMemToMemArrayMipmap : public CInstMemArrayBuilder {
public:
    CInstMemToMemArrayMipmap(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // The source input lost its last link: the result becomes empty.
    void InputLinksChanged(int index) override;

protected:
    void Build(int wave) override;
};

// The number of levels for tables of count samples at mmpo levels per octave: trunc(mmpo × log2(22050 / q)) with
// q = 44100 / count, both divisions on integers; 0 for a count outside 1..44100 or mmpo <= 0.
int MipmapLevelCount(int count, float mmpo);

// The FFT bins that level J clears, first and one past the last, for tables of count samples.
void MipmapClearedBins(int count, int level, float mmpo, int& first, int& end);

} // namespace korvane
