#pragma once
// The colour matrix components. Colour Matrix parses 25 comma-terminated real numbers (row by row, the last comma
// optional) from the text that reaches it through its Parse input (1), on a trigger there and once after loading;
// each parse triggers the success output 1 (output 0 never). Every Colour Matrix parses into its own matrix: the
// cells a failed parse did not reach keep the matrix's previous values. Colour Matrix Set writes one element of
// the matrix it pulls. Both hand out a copy refreshed at every pull.
#include "components/data/CInstNamed.h"

#include <array>
#include <string>

namespace korvane {

using ColourMatrixCells = std::array<float, 25>;

// Parses the text into the cells in order, as far as it matches; true when the whole text is 25 numbers, each
// followed by a comma (one is appended when the text, trailing blanks removed, does not end with one). The
// number of cells written is returned through filled.
bool ParseColourMatrixText(const std::string& text, ColourMatrixCells& cells, int* filled = nullptr);

class CInstColourMatrix : public CInstNamed {
public:
    CInstColourMatrix(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void Initialise() override;
    void L2R_TriggerId(int wave, int connector) override;
    float* R2L_GetColourMatrix(int wave, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;

    ColourMatrixCells m_matrix;
    ColourMatrixCells m_output;
    bool m_success = false;

private:
    void Parse(int wave);
};

class CInstColourMatrixSet : public CInstNamed {
public:
    CInstColourMatrixSet(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // The pulled matrix with element (Row, Col) set to Value; a row or column outside 0 to 4 changes nothing.
    float* R2L_GetColourMatrix(int wave, int connector) override;
};

} // namespace korvane
