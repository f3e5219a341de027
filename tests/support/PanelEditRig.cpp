/*
 * Builds the panel and keeps the editing layer in step with it. Each item gets its area from a
 * probe of its own and its View from the Module GUI, or from a wireless receiver that one shared
 * transmitter feeds.
 */
#include "support/PanelEditRig.h"

#include "engine/CSynth.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "registry/ConnectionKind.h"

namespace korvane::test {

namespace {
constexpr int kGuiObjectId = 146;
constexpr int kWirelessOutputId = 401;
constexpr int kWirelessInputId = 402;
} // namespace

PanelEditRig::PanelEditRig()
{
    m_panel.Module().SetCaption("Mixer");
    m_panel.SizePanel(24, 14, kZoom);
    m_layer.SetModule(ModuleHandle());
}

CInstCustom& PanelEditRig::AddItem(graphics::RectF area, CInstModule* module, CInstCustom* feeder)
{
    CInstCustom& item = m_panel.Builder().Create(kGuiObjectId, 0, 0, module ? module : &Module());
    ViewProbe& source = m_panel.AddProbe();
    source.m_rect = area;
    m_panel.Link(feeder ? *feeder : m_panel.Gui(), 0, item, 0);
    m_panel.Link(source, 0, item, 1);
    // The trigger comes after both links, since the item reads its area from the probe on input 1.
    item.L2R_TriggerId(m_panel.Synth().NewUniqueId(), 1);
    Refresh();
    return item;
}

CInstWirelessIn& PanelEditRig::AddReceiverGroup(const std::string& caption, const std::vector<graphics::RectF>& areas)
{
    // Made with the first group and shared by later ones; the caption "w" is what pairs it with
    // their receivers.
    if (!m_transmitter) {
        m_transmitter = &m_panel.Create(kWirelessOutputId);
        m_transmitter->SetCaption("w");
        m_transmitter->m_inputs[0]->SetType(kKindView);
        m_panel.Link(m_panel.Gui(), 0, *m_transmitter, 0);
    }
    CInstModule& group = m_panel.Builder().AddModule(0, 0, &Module());
    group.SetCaption(caption);
    auto& receiver = static_cast<CInstWirelessIn&>(m_panel.Builder().Create(kWirelessInputId, 0, 0, &group));
    receiver.SetCaption("w");
    receiver.m_outputs[0]->SetType(kKindView);
    // The receiver has its caption and kind by now, and is matched before items are hung on it and
    // triggered.
    m_panel.Synth().RelinkWireless();
    // Only the list starts anew: items of earlier groups stay on the panel. With no areas it ends
    // empty and the layer is not refreshed here.
    m_groupItems.clear();
    for (const graphics::RectF& area : areas)
        m_groupItems.push_back(&AddItem(area, &group, &receiver));
    return receiver;
}

} // namespace korvane::test
