#pragma once
// The colour flow and conversion components: Colour Switch passes on the colour of the input that changed last;
// Colour To Int splits a colour into alpha, red, green and blue; Int to Colour builds one from them.
#include "components/data/CInstNamed.h"

#include <cstdint>

namespace korvane {

// "Colour Switch": a trigger at an input selects it and holds its colour; the same wave at the selected input again
// is ignored. A pull before any trigger takes the selected input's colour once.
class CInstColourSwitch : public CInstNamed {
public:
    CInstColourSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    Colour R2L_GetColor(int wave, int connector) override;
    // The selected input's colour under a new wave.
    void Initialise() override;
    // One byte: the selected input.
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    std::uint8_t m_selected = 0;
    std::int32_t m_lastId = -1;
    Colour m_colour = 0xFF000000;

private:
    // Holds the colour of the input when it has a link; answers whether it had one.
    bool TakeColour(int input, int wave);
};

// "Colour To Int": outputs 0 to 3 answer alpha, red, green and blue (0-255) of input 0's colour; a trigger fans out
// to all four.
class CInstColourToInt : public CInstNamed {
public:
    CInstColourToInt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    int R2L_GetInt(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
};

// "Int to Colour": the colour built from the integers A, R, G and B, each cut to its low 8 bits; a trigger at any
// input goes on through output 0.
class CInstIntToColour : public CInstNamed {
public:
    CInstIntToColour(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    Colour R2L_GetColor(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;

    Colour m_colour = 0xFF000000;
};

} // namespace korvane
