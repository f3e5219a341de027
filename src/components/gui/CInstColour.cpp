/*
 * Keeps one ARGB colour, shows it as a swatch and lets a click replace it. A click goes from
 * OnMouse to Choose on the window thread, which stores the colour, triggers output 0, records the
 * change and repaints. A value from the attached module takes a similar path through
 * TakeAttachedValue but is not recorded. Receivers fetch the colour through R2L_GetColor, so
 * m_colour must be set before output 0 is triggered.
 */
#include "components/gui/CInstColour.h"

#include "drawing/MouseMessage.h"
#include "drawing/RoundRect.h"
#include "engine/CSynth.h"
#include "engine/EditorWindow.h"
#include "model/connectors/OutputConnector.h"
#include "model/values/StateValueText.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/window/DialogService.h"

namespace korvane {

namespace {

// The first byte read ends up on top: FF 80 40 20 becomes 0xFF804020.
Colour ReadArgbBytes(CArchive& ar)
{
    Colour colour = 0;
    for (int i = 0; i < 4; ++i)
        colour = colour << 8 | ar.ReadByte();
    return colour;
}

} // namespace

Colour CInstColour::R2L_GetColor(int, int)
{
    return m_colour;
}

void CInstColour::DrawSwatch(graphics::Graphics& graphics, float px, float py, float zoom)
{
    // HitTestControl repeats this rectangle (1.25 + 2.5 = 3.75 and 2 + 2 = 4), so the two must
    // change together.
    FillRoundRectColour(graphics, m_colour, px + 1.25f * zoom, py + 2.0f * zoom, 2.5f * zoom, 2.0f * zoom, zoom);
}

void CInstColour::Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip)
{
    CClickableBase::Draw(graphics, zoom, drawAt, clip);
    DrawSwatch(*graphics, m_x * zoom, m_y * zoom, zoom);
}

void CInstColour::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    CClickableBase::DrawAlternate(graphics, px, py, zoom);
    DrawSwatch(*graphics, px, py, zoom);
}

bool CInstColour::HitTestControl(float x, float y)
{
    return x >= 1.25f && x < 3.75f && y >= 2.0f && y < 4.0f;
}

void CInstColour::RepaintWhenShown()
{
    CSynth* synth = GetSynth();
    if (synth && m_pParent && m_pParent == synth->m_pCurrentModule)
        synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
}

void CInstColour::OnMouse(MouseMessage& message)
{
    if (message.m_type == MouseMessage::kLeftDown)
        RunOnWindowThread([this] { Choose(); });
}

void CInstColour::Choose()
{
    // Taken before the dialog opens, because the undo record below needs the colour that the
    // choice replaces.
    const graphics::COLORREF old = graphics::ColorRefOf(m_colour);
    const std::optional<std::uint32_t> chosen = GetDialogService().ColourDialog(old);
    if (!chosen)
        return;
    m_colour = graphics::ArgbOf(*chosen);
    if (GetOutputCount() > 0)
        m_outputs[0]->L2R_TriggerId(NewUniqueId());
    RecordComponentState(GetSynth(), this, old, *chosen, 0);
    RepaintWhenShown();
}

void CInstColour::ApplyUndoValue(const CStringArray& values)
{
    if (values.GetSize() < 1)
        return;
    // A text that does not parse leaves the colour alone, but the base still gets the values.
    if (const std::optional<std::uint32_t> rgb = ParseStateValue(values[0]))
        m_colour = graphics::ArgbOf(*rgb);
    CClickableBase::ApplyUndoValue(values);
}

void CInstColour::TakeAttachedValue(int wave, int)
{
    // Comparing the wave stops a second arrival of the same trigger, for instance over two links,
    // from firing output 0 again.
    if (!m_attached.m_pHolder || wave == m_lastAttachedId)
        return;
    // Stored before the pull and the trigger, so a call that comes back with the same wave during
    // either one ends at the test above.
    m_lastAttachedId = wave;
    m_colour = m_attached.m_pHolder->R2L_GetColor(wave);
    if (GetOutputCount() > 0)
        m_outputs[0]->L2R_TriggerId(wave);
    RepaintWhenShown();
}

void CInstColour::EnsureAttachedModule()
{
    m_attached.Ensure(*this, kColourControlResource);
}

void CInstColour::SaveData(CArchive& ar)
{
    CClickableBase::SaveData(ar);
    // Alpha goes first, the order in which ReadArgbBytes puts the word together again.
    ar << static_cast<std::uint8_t>(m_colour >> 24) << static_cast<std::uint8_t>(m_colour >> 16)
       << static_cast<std::uint8_t>(m_colour >> 8) << static_cast<std::uint8_t>(m_colour);
}

void CInstColour::LoadData(CArchive& ar, int version)
{
    if (version >= 59) {
        CClickableBase::LoadData(ar, version);
        m_colour = ReadArgbBytes(ar);
        return;
    }
    // In these older records the flag and the colour precede the holder, so the base's loader
    // cannot be used and the reads must stay in this order.
    m_attached.m_flag = ar.ReadByte() ? 1 : 0;
    m_colour = ReadArgbBytes(ar);
    m_attached.LoadHolderOfVersion(ar, version, [this] { CreateAttachedHolder(); });
}

} // namespace korvane
