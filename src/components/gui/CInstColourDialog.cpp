/*
 * Runs a colour dialog on a trigger and reports how it ended. Two colours are kept: m_chosen, the
 * COLORREF that is saved and undone, and m_outputColour, the ARGB word the next dialog starts
 * from. A trigger at the set input changes only the second, and the next R2L_GetColor overwrites
 * it with the chosen colour.
 */
#include "components/gui/CInstColourDialog.h"

#include "components/data/DataPins.h"
#include "engine/EditorWindow.h"
#include "model/values/StateValueText.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/window/DialogService.h"

namespace korvane {

namespace {

const ComponentNames kNames{"Colour Dialog",
                            "Allows you to open the standard Windows colour dialog for selecting a colour"};

enum Input { kOpen, kAlpha, kSetColour, kInputCount };
enum Output { kColour, kOk, kCancel, kOutputCount };

} // namespace

CInstColourDialog::CInstColourDialog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

void CInstColourDialog::L2R_TriggerId(int wave, int connector)
{
    // All pins are checked once here, so the code below can index them freely.
    if (GetInputCount() < kInputCount || GetOutputCount() < kOutputCount)
        return;
    const int input = ConnectorIndex(connector);
    if (input == kSetColour) {
        m_outputColour = m_inputs[kSetColour]->R2L_GetColor(wave);
        return;
    }
    if (input == kOpen)
        RunOnWindowThread([this, wave] { Choose(wave); });
}

void CInstColourDialog::Choose(int wave)
{
    const std::optional<std::uint32_t> chosen = GetDialogService().ColourDialog(graphics::ColorRefOf(m_outputColour));
    if (!chosen) {
        datapins::Fire(*this, kCancel, wave);
        return;
    }
    // The new choice is stored before OK fires, since receivers may pull output 0 during that
    // trigger; the old one is kept for the undo record.
    const std::uint32_t old = m_chosen;
    m_chosen = *chosen & 0xFFFFFF;
    datapins::Fire(*this, kOk, wave);
    RecordComponentState(GetSynth(), this, old, m_chosen, 0);
}

Colour CInstColourDialog::R2L_GetColor(int, int)
{
    const int alpha = GetInputCount() > kAlpha ? datapins::PullInt(*this, kAlpha) : 0;
    // ArgbOf supplies its own alpha, which is masked off to make room for the pulled one. A chosen
    // 0x0000FF (red) with alpha 128 gives 0x80FF0000. Only the low 8 bits of alpha count, so 256
    // acts as 0.
    m_outputColour = static_cast<Colour>(alpha & 0xFF) << 24 | (graphics::ArgbOf(m_chosen) & 0xFFFFFF);
    return m_outputColour;
}

void CInstColourDialog::ApplyUndoValue(const CStringArray& values)
{
    if (values.GetSize() < 1)
        return;
    // Undo changes the choice silently: no output fires, and text that does not parse is ignored.
    if (const std::optional<std::uint32_t> rgb = ParseStateValue(values[0]))
        m_chosen = *rgb & 0xFFFFFF;
}

void CInstColourDialog::SaveData(CArchive& ar)
{
    // Red is the low byte of a COLORREF, so shifting upwards writes red, green and blue, the order
    // LoadData reads.
    ar << static_cast<std::uint8_t>(m_chosen) << static_cast<std::uint8_t>(m_chosen >> 8)
       << static_cast<std::uint8_t>(m_chosen >> 16);
}

void CInstColourDialog::LoadData(CArchive& ar, int)
{
    const std::uint32_t red = ar.ReadByte();
    const std::uint32_t green = ar.ReadByte();
    const std::uint32_t blue = ar.ReadByte();
    m_chosen = graphics::RGB(red, green, blue);
}

} // namespace korvane
