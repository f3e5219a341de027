/*
 * Keeps a switch and a holder, made on demand, for a control module, and handles their triggers,
 * archive records and emblem. The switch and the holder are separate state: switching off leaves
 * the holder and its module in place, and Trigger works whatever the flag says, while Push needs
 * it set. A holder has to exist before Ensure can attach anything, so Toggle makes it first, then
 * has the owner build the module, then triggers it.
 */
#include "components/data/AttachedModuleSlot.h"

#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/Archive.h"

namespace korvane {

bool AttachedModuleSlot::Toggle(CInstCustom& owner, const std::function<void()>& createHolder)
{
    m_flag = m_flag ? 0 : 1;
    if (m_flag) {
        // The holder is tested anew after each step because the callback or the owner may leave it
        // missing; the flag stays set even then.
        if (!m_pHolder)
            createHolder();
        if (m_pHolder && !m_pHolder->GetModule())
            owner.EnsureAttachedModule();
        if (m_pHolder)
            m_pHolder->L2R_TriggerId(owner.NewUniqueId(), 0);
    }
    return m_flag != 0;
}

void AttachedModuleSlot::Ensure(CInstCustom& owner, int resource)
{
    // A module already attached is kept, so repeated calls neither reload the resource nor replace
    // a module in use.
    if (!m_pHolder || m_pHolder->GetModule())
        return;
    std::unique_ptr<CInstModule> module;
    try {
        module = CInstModule::LoadModuleResource(resource, owner.GetSynth());
    } catch (const CArchiveException&) {
        // A damaged resource attaches nothing: the owner shows no control.
        return;
    }
    if (module)
        m_pHolder->Attach(std::move(module));
}

void AttachedModuleSlot::Trigger(CInstCustom& owner)
{
    if (m_pHolder)
        m_pHolder->L2R_TriggerId(owner.NewUniqueId(), 0);
}

void AttachedModuleSlot::Release()
{
    // Attach(nullptr) hands back the module held so far, which Destroy then takes; the holder
    // itself stays, ready for a later Ensure.
    if (m_pHolder && !m_pHolder->m_keepModule)
        SchematicContainer::Destroy(m_pHolder->Attach(nullptr));
}

void AttachedModuleSlot::Push(int wave)
{
    if (m_flag && m_pHolder)
        m_pHolder->L2R_TriggerId(wave, 0);
}

void AttachedModuleSlot::Save(CArchive& ar)
{
    // Both bytes are normalised to 0 or 1, which matters for the second: LoadHolder takes a
    // presence byte other than 1 as no holder.
    ar << static_cast<std::uint8_t>(m_flag ? 1 : 0) << static_cast<std::uint8_t>(m_pHolder ? 1 : 0);
    if (m_pHolder)
        m_pHolder->SaveBin(ar);
}

void AttachedModuleSlot::LoadHolder(CArchive& ar, int version, const std::function<void()>& createHolder)
{
    if (ar.ReadByte() != 1)
        return;
    if (!m_pHolder)
        createHolder();
    if (m_pHolder)
        m_pHolder->LoadBin(ar, version);
}

void AttachedModuleSlot::DrawEmblem(graphics::Graphics& graphics, float x, float y, float zoom)
{
    const float width = kEmblemWidth * zoom, height = kEmblemHeight * zoom;
    const graphics::SolidBrush shadow(0x80808080);
    graphics.FillEllipse(&shadow, x + 0.4f * zoom, y + 0.4f * zoom, width, height);
    const graphics::SolidBrush emblem(0xFF606060);
    graphics.FillEllipse(&emblem, x, y, width, height);
    graphics.FillRectangle(&emblem, x, y + 0.25f * height, width, 0.25f * height);
    DrawEmblemSymbol(graphics, x, y, zoom);
}

void AttachedModuleSlot::LoadHolderOfVersion(CArchive& ar, int version, const std::function<void()>& createHolder)
{
    // The caller must load the flag first, since up to version 53 it alone decides: a set flag
    // makes an empty holder and no byte is read here.
    if (version > 53)
        LoadHolder(ar, version, createHolder);
    else if (m_flag && !m_pHolder)
        createHolder();
}

void AttachedModuleSlot::CreateHolder(CInstCustom& owner)
{
    m_pHolder = std::make_unique<CAttachedModule>(&owner, nullptr, 0);
}

void AttachedModuleSlot::DrawEmblemSymbol(graphics::Graphics& graphics, float x, float y, float zoom)
{
    const float width = kEmblemWidth * zoom, height = kEmblemHeight * zoom;
    graphics::Pen pen(0xFFE6E6E6, 0.18f * zoom);
    graphics::GraphicsPath symbol;
    const float left = x + 0.3f * width, right = x + 0.7f * width;
    const float top = y + 0.25f * height, bottom = y + 0.75f * height;
    symbol.AddLine(left, top, left, bottom);
    symbol.AddLine(left, bottom, left + 0.15f * width, bottom);
    // The arc runs from the bottom through the right side to the top, so the strokes and the arc
    // form one path.
    symbol.AddArc(left + 0.05f * width, top, right - left, bottom - top, 90.0f, -180.0f);
    graphics.DrawPath(&pen, &symbol);
}

} // namespace korvane
