/*
 * Gives clickable blocks an optional attached module by forwarding the module calls to one
 * AttachedModuleSlot and drawing an emblem while its flag is set. The trigger button pushes output
 * 0 from two sources: a mouse press, which gets a new id, and a report of the attached module,
 * whose wave is passed on. Switching the module on comes back to the component through the virtual
 * CreateAttachedHolder and EnsureAttachedModule, where the resource is chosen.
 */
#include "components/data/CClickableBase.h"

#include "drawing/MouseMessage.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "platform/Archive.h"

namespace korvane {

namespace {

constexpr graphics::ARGB kShadowColour = 0x80808080;
constexpr graphics::ARGB kEmblemColour = 0xFF606060;

} // namespace

// ---- CClickableBase ----

void CClickableBase::DrawEmblem(graphics::Graphics& graphics, float x, float y, float zoom)
{
    if (!m_attached.m_flag)
        return;
    const float width = AttachedModuleSlot::kEmblemWidth * zoom, height = AttachedModuleSlot::kEmblemHeight * zoom;
    graphics::SolidBrush shadow(kShadowColour);
    // Offsets are added in grid units before scaling, so the emblem keeps its place on the block
    // at every zoom; the shadow lies 0.4 units beyond the ellipse's 2.2 and 3.75.
    graphics.FillEllipse(&shadow, (x + 2.6f) * zoom, (y + 4.15f) * zoom, width, height);
    const float left = (x + 2.2f) * zoom, top = (y + 3.75f) * zoom;
    graphics::SolidBrush emblem(kEmblemColour);
    graphics.FillEllipse(&emblem, left, top, width, height);
    graphics.FillRectangle(&emblem, left, top + 0.25f * height, width, 0.25f * height);
    AttachedModuleSlot::DrawEmblemSymbol(graphics, left, top, zoom);
}

void CClickableBase::Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip)
{
    // The block is drawn first, or it would cover the emblem.
    CInstCustom::Draw(graphics, zoom, drawAt, clip);
    DrawEmblem(*graphics, m_x, m_y, zoom);
}

void CClickableBase::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    CInstCustom::DrawAlternate(graphics, px, py, zoom);
    // DrawEmblem multiplies by the zoom, so pixels are divided back to grid units first: 80 pixels
    // at zoom 8 become 10. A zero zoom is skipped because of that division.
    if (zoom != 0.0f)
        DrawEmblem(*graphics, px / zoom, py / zoom, zoom);
}

void CClickableBase::SaveData(CArchive& ar)
{
    m_attached.Save(ar);
}

void CClickableBase::LoadData(CArchive& ar, int version)
{
    // The flag byte comes before the holder's byte, in the order Save writes them.
    m_attached.m_flag = ar.ReadByte() ? 1 : 0;
    m_attached.LoadHolder(ar, version, [this] { CreateAttachedHolder(); });
}

void CClickableBase::ApplyUndoValue(const CStringArray& values)
{
    // The texts themselves are not used; a non-empty list only causes the trigger.
    if (values.GetSize() > 0 && m_attached.m_flag)
        m_attached.Trigger(*this);
}

void CClickableBase::TriggerAttachedModule()
{
    m_attached.Trigger(*this);
}

void CClickableBase::ReleaseAttachedModule()
{
    m_attached.Release();
}

bool CClickableBase::ToggleAttachedModule()
{
    return m_attached.Toggle(*this, [this] { CreateAttachedHolder(); });
}

void CClickableBase::CreateAttachedHolder()
{
    m_attached.CreateHolder(*this);
}

// ---- Trigger Button ----

void CInstTriggerButton::OnMouse(MouseMessage& message)
{
    if (message.m_type == MouseMessage::kLeftDown && m_outputs.GetSize() > 0)
        m_outputs[0]->L2R_TriggerId(NewUniqueId());
}

bool CInstTriggerButton::HitTestControl(float x, float y)
{
    return x >= 1.0f && x <= 3.0f && y >= 2.0f && y <= 4.0f;
}

void CInstTriggerButton::TakeAttachedValue(int wave, int)
{
    if (m_attached.m_pHolder && m_outputs.GetSize() > 0)
        m_outputs[0]->L2R_TriggerId(wave);
}

void CInstTriggerButton::EnsureAttachedModule()
{
    m_attached.Ensure(*this, kPushButtonResource);
}

void CInstTriggerButton::LoadData(CArchive& ar, int version)
{
    // Older archives hold no bytes for this component, so reading would consume what follows them.
    if (version > 58)
        CClickableBase::LoadData(ar, version);
}

} // namespace korvane
