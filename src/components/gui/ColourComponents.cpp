/*
 * Carries colours between data pins: triggers run forward to announce a change, and values are
 * pulled back from the inputs on demand. The splitter and the builder work out their answer at the
 * pull, while the switch answers from a colour it has stored. Colours are packed with alpha in the
 * top byte, then red, green and blue.
 */
#include "components/gui/ColourComponents.h"

#include "components/data/DataPins.h"

namespace korvane {

namespace {

const ComponentNames kSwitchNames{"Colour Switch", "Outputs data from the input which most recently changed"};
const ComponentNames kToIntNames{
    "Colour To Int", "Splits a colour into alpha (transparenecy level), red, green and blue components"};
const ComponentNames kToColourNames{
    "Int to Colour", "Specifies a colour by providing alpha (transparenecy level), red, green and blue components"};

constexpr int kChannels = 4;

} // namespace

// ---- Colour Switch ----

CInstColourSwitch::CInstColourSwitch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSwitchNames)
{
}

// On false the stored colour is left as it was.
bool CInstColourSwitch::TakeColour(int input, int wave)
{
    if (input >= GetInputCount() || m_inputs[input]->GetLinkCount() == 0)
        return false;
    m_colour = m_inputs[input]->R2L_GetColor(wave);
    return true;
}

void CInstColourSwitch::L2R_TriggerId(int wave, int connector)
{
    const int input = ConnectorIndex(connector) == 1 ? 1 : 0;
    // Both must match: the same wave arriving at the other input still switches.
    if (wave == m_lastId && input == m_selected)
        return;
    m_lastId = wave;
    if (!TakeColour(input, wave))
        return;
    // The selection moves after the colour was taken, so a trigger at an unlinked input leaves it
    // alone.
    m_selected = static_cast<std::uint8_t>(input);
    if (GetOutputCount() > 0)
        datapins::Fire(*this, 0, wave);
}

Colour CInstColourSwitch::R2L_GetColor(int wave, int)
{
    // The id is set even if the input has no link, so this is tried once and the stored colour
    // then stands.
    if (m_lastId == -1) {
        m_lastId = wave;
        TakeColour(m_selected, wave);
    }
    return m_colour;
}

void CInstColourSwitch::Initialise()
{
    TakeColour(m_selected, NewUniqueId());
}

void CInstColourSwitch::SaveData(CArchive& ar)
{
    ar << m_selected;
}

void CInstColourSwitch::LoadData(CArchive& ar, int)
{
    // Any byte but 1 loads as 0, which keeps the index to the two inputs.
    m_selected = ar.ReadByte() == 1 ? 1 : 0;
}

// ---- Colour To Int ----

CInstColourToInt::CInstColourToInt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kToIntNames)
{
}

int CInstColourToInt::R2L_GetInt(int wave, int connector)
{
    const int output = ConnectorIndex(connector);
    if (output >= kChannels || GetInputCount() < 1 || m_inputs[0]->GetLinkCount() == 0)
        return 0;
    const Colour colour = m_inputs[0]->R2L_GetColor(wave);
    // Output 0 shifts by 24 and output 3 by 0: 0x80FF4020 gives 128, 255, 64 and 32.
    return static_cast<int>(colour >> (8 * (kChannels - 1 - output)) & 0xFF);
}

void CInstColourToInt::L2R_TriggerId(int wave, int)
{
    for (int output = 0; output < kChannels && output < GetOutputCount(); ++output)
        datapins::Fire(*this, output, wave);
}

// ---- Int to Colour ----

CInstIntToColour::CInstIntToColour(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kToColourNames)
{
}

Colour CInstIntToColour::R2L_GetColor(int wave, int)
{
    Colour colour = 0;
    for (int input = 0; input < kChannels; ++input) {
        const int value = input < GetInputCount() ? m_inputs[input]->R2L_GetInt(wave) : 0;
        // 255, 16, 32, 48 build 0xFF102030; 300 is cut to 44. A missing input counts as 0, so the
        // other channels keep their places.
        colour = colour << 8 | (static_cast<Colour>(value) & 0xFF);
    }
    m_colour = colour;
    return m_colour;
}

void CInstIntToColour::L2R_TriggerId(int wave, int)
{
    if (GetOutputCount() > 0)
        datapins::Fire(*this, 0, wave);
}

} // namespace korvane
