/*
 * Turns text into a five by five matrix stored row by row, and passes matrices between components
 * as raw float pointers. Colour Matrix changes its own cells when it parses and answers a pull
 * with a pointer to m_output, a second copy. Colour Matrix Set writes straight into the array it
 * pulled and returns the same pointer, so its edits land in that copy and not in the parsed cells.
 */
#include "components/gui/ColourMatrixComponents.h"

#include "components/data/SpiritParsers.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/CLocaleText.h"

#include <boost/spirit/include/classic_loops.hpp>

namespace korvane {

namespace {

namespace sp = boost::spirit::classic;

const ComponentNames kColourMatrix{"Colour Matrix", "Colour Matrix to be used for Colour Transformations"};
const ComponentNames kColourMatrixSet{"Colour Matrix Set",
                                      "Sets the element of the colour matrix specified by row and col to the "
                                      "specified float"};

constexpr int kCells = 25;

ColourMatrixCells Identity()
{
    ColourMatrixCells cells{};
    for (int i = 0; i < 5; ++i)
        cells[i * 5 + i] = 1.0f;
    return cells;
}

// Stores each matched number's text, trimmed, as the next cell.
struct StoreCell {
    // References, because the parser copies its actions; the copies must all write to the caller's
    // cells and count.
    ColourMatrixCells& cells;
    int& filled;
    void operator()(const char* first, const char* last) const
    {
        spirit::Trim(first, last);
        if (filled < kCells)
            cells[filled++] = static_cast<float>(AtofC(std::string(first, last)));
    }
};

} // namespace

bool ParseColourMatrixText(const std::string& text, ColourMatrixCells& cells, int* filled)
{
    std::string input = text;
    // Blanks go first, otherwise a comma followed by a space would get a second comma.
    while (!input.empty() && spirit::IsSpace(input.back()))
        input.pop_back();
    if (!input.empty() && input.back() != ',')
        input += ',';
    int count = 0;
    // The number is matched without skipping blanks inside it. Digits must come before the point:
    // "5." and "-1.5e3" match, ".5" does not.
    const auto number = sp::lexeme_d[!sp::sign_p >> +sp::digit_p >> !('.' >> *sp::digit_p) >>
                                     !(sp::as_lower_d['e'] >> !sp::sign_p >> +sp::digit_p)];
    // A cell is stored once its number matches, before the comma is checked: "1,2;3" fills two
    // cells and fails.
    const auto item = spirit::MatchedText(number)[StoreCell{cells, count}] >> ',';
    const bool whole = spirit::ParseWhole(input.data(), input.data() + input.size(), sp::repeat_p(kCells)[item]);
    if (filled)
        *filled = count;
    return whole;
}

CInstColourMatrix::CInstColourMatrix(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kColourMatrix), m_matrix(Identity()), m_output(Identity())
{
}

void CInstColourMatrix::Initialise()
{
    Parse(NewUniqueId());
}

void CInstColourMatrix::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) == 1)
        Parse(wave);
}

void CInstColourMatrix::Parse(int wave)
{
    // The text comes through the Parse input's own links; input 0 is never read.
    const std::string text = m_inputs[1]->R2L_GetString(wave);
    // Starts from the current matrix, so cells the parse does not reach keep their values.
    ColourMatrixCells cells = m_matrix;
    m_success = ParseColourMatrixText(text, cells);
    // m_success is already set here, so a listener that pulls output 1 in response gets this
    // parse's result.
    m_outputs[1]->L2R_TriggerId(NewUniqueId());
    m_matrix = cells;
    m_output = cells;
}

float* CInstColourMatrix::R2L_GetColourMatrix(int, int)
{
    // Copying again drops whatever a receiver wrote through the pointer since the last pull.
    m_output = m_matrix;
    return m_output.data();
}

bool CInstColourMatrix::R2L_GetBoolean(int, int connector)
{
    return ConnectorIndex(connector) == 1 && m_success;
}

CInstColourMatrixSet::CInstColourMatrixSet(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CInstNamed(synth, parent, type, x, y, kColourMatrixSet)
{
}

float* CInstColourMatrixSet::R2L_GetColourMatrix(int wave, int)
{
    float* matrix = m_inputs[0]->R2L_GetColourMatrix(wave);
    if (!matrix)
        return nullptr;
    const int row = m_inputs[1]->R2L_GetInt(wave);
    const int column = m_inputs[2]->R2L_GetInt(wave);
    const float value = m_inputs[3]->R2L_GetFloat(wave);
    // Row 1, column 2 is cell 7.
    if (0 <= row && row < 5 && 0 <= column && column < 5)
        matrix[row * 5 + column] = value;
    return matrix;
}

} // namespace korvane
