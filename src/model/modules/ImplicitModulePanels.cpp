/*
 * Builds, hooks, unhooks and stores the panel GUI that a module gets without placing one in its
 * container. The derived constructors create the components in a fixed order and link them, and
 * the getters later find them by that position. Show and Suspend only hook and unhook what exists,
 * while Destroy unhooks and then deletes it. The save and load methods keep the archive layout the
 * same whether or not a GUI exists, so that whatever follows in the archive is read from the right
 * place.
 */
#include "model/modules/ImplicitModulePanels.h"

#include "drawing/GuiObjectPayload.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ModulePanelGui.h"
#include "model/SchematicContainer.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr int kModuleGuiId = 16;
constexpr int kModulePropertiesGuiId = 400;
constexpr int kWirelessOutputId = 401;
constexpr int kWirelessInputId = 402;
constexpr int kViewKind = 7;
// The front-panel record's order index arrived with this format version.
constexpr int kOrderIndexVersion = 61;

} // namespace

ImplicitPanel::ImplicitPanel(CInstModule& module, bool shown) : m_shown(shown ? 1 : 0), m_module(module) {}

ImplicitPanel::~ImplicitPanel()
{
    Destroy();
}

// The record owns the component; the returned pointer is only borrowed. A failed creation leaves
// no gap, so later components move up a slot: without the wireless input, the front panel's output
// sits at 1 instead of 2, and both getters return null because they test size and type.
CInstCustom* ImplicitPanel::AddComponent(int typeId)
{
    CInstCustom* component = m_module.ComponentFactory(m_module.GetSynth(), &m_module, typeId, 0, 0);
    if (component)
        m_components.emplace_back(component);
    return component;
}

void ImplicitPanel::AddLink(CInstCustom* start, CInstCustom* end)
{
    // A component that could not be created, or one without the needed connector, just leaves the
    // link out.
    if (!start || !end || start->GetOutputCount() == 0 || end->GetInputCount() == 0)
        return;
    auto link = std::make_unique<CLink>(&m_module);
    link->SetStart(start->m_outputs[0].get());
    link->SetEnd(end->m_inputs[0].get());
    m_links.push_back(std::move(link));
}

void ImplicitPanel::EnableMouseMoves()
{
    if (auto* gui = dynamic_cast<ModulePanelGui*>(GetGui()))
        gui->SetMouseMovesDefault(true);
}

bool ImplicitPanel::Holds(const CInstCustom* component) const
{
    return component && std::any_of(m_components.begin(), m_components.end(),
                                    [&](const auto& own) { return own.get() == component; });
}

void ImplicitPanel::Unhook()
{
    for (auto& component : m_components)
        component->DetachLinks();
    for (auto& link : m_links)
        link->Detach(true);
}

void ImplicitPanel::Show(bool on)
{
    // Show(false) on a suspended record lands here and turns it into a plainly hidden one.
    if (on == (m_shown != 0)) {
        m_suspended = 0;
        return;
    }
    if (!on) {
        Unhook();
    } else {
        for (auto& component : m_components)
            component->AttachLinks();
        // Reattaching puts each link into the container's list, where a record's links never stay.
        for (auto& link : m_links) {
            link->Reattach();
            m_module.GetContainer()->RemoveLink(link.get());
        }
    }
    m_shown = on ? 1 : 0;
    m_suspended = 0;
}

void ImplicitPanel::Suspend()
{
    // Without this test a record the user had switched off would be marked as suspended.
    if (!m_shown)
        return;
    Unhook();
    m_shown = 0;
    m_suspended = 1;
}

void ImplicitPanel::Destroy()
{
    // Unhooking comes first, while links and components are both still alive. The links are
    // deleted last, so they outlive the components they joined. A second call finds both lists
    // empty and does nothing.
    LeaveEngine();
    for (auto& component : m_components)
        component.reset();
    m_components.clear();
    m_links.clear();
}

// Runs when the module leaves the engine and again from Destroy, so each call made here has to
// bear repetition.
void ImplicitPanel::LeaveEngine()
{
    for (auto& link : m_links)
        link->Detach(false);
    for (auto& component : m_components)
        component->LeaveEngineOnce();
}

// ---- Front panel ----

ImplicitFrontPanel::ImplicitFrontPanel(CInstModule& module, bool shown) : ImplicitPanel(module, shown)
{
    // Show never creates components, so a record built hidden stays empty even if it is switched
    // on later.
    if (!shown)
        return;
    // The Module GUI registers with the module as it is made.
    CInstCustom* gui = AddComponent(kModuleGuiId);
    EnableMouseMoves();
    // The order is fixed: GetInput expects the input at index 1 and GetOutput the output at index
    // 2.
    CInstCustom* input = AddComponent(kWirelessInputId);
    CInstCustom* output = AddComponent(kWirelessOutputId);
    AddLink(input, gui);
    AddLink(gui, output);
    if (output)
        output->SetInputType(0, kViewKind);
    if (input)
        input->SetOutputType(0, kViewKind);
}

CInstWirelessIn* ImplicitFrontPanel::GetInput() const
{
    return m_components.size() > 1 && m_components[1]->IsWirelessInput()
               ? static_cast<CInstWirelessIn*>(m_components[1].get())
               : nullptr;
}

CInstWirelessOut* ImplicitFrontPanel::GetOutput() const
{
    return m_components.size() > 2 && m_components[2]->IsWirelessOutput()
               ? static_cast<CInstWirelessOut*>(m_components[2].get())
               : nullptr;
}

// Without a GUI a default payload is written, and without an input the index -1, so the layout is
// the same in each case. The index is cut to 16 bits and keeps its value only up to 32767.
void ImplicitFrontPanel::SaveBin(CArchive& ar) const
{
    if (CInstCustom* gui = GetGui())
        gui->SaveData(ar);
    else
        GuiObjectPayload().SaveData(ar);
    const CInstWirelessIn* input = GetInput();
    ar << static_cast<std::int16_t>(input ? input->m_orderIndex : -1);
}

void ImplicitFrontPanel::LoadBin(CArchive& ar, int version)
{
    if (CInstCustom* gui = GetGui())
        gui->LoadData(ar, version);
    else
        GuiObjectPayload().LoadData(ar, version, true);
    // The word is read before the input is looked for, so it is consumed even when nobody takes
    // it. The cast restores the sign: 0xFFFF becomes -1. Version 60 data has no such word.
    if (version >= kOrderIndexVersion) {
        const auto index = static_cast<std::int16_t>(ar.ReadWord());
        if (CInstWirelessIn* input = GetInput())
            input->m_orderIndex = index;
    }
}

// Must consume just what LoadBin does for the same version, or the data after the record is
// misread.
void ImplicitFrontPanel::SkipBin(CArchive& ar, int version)
{
    GuiObjectPayload().LoadData(ar, version, true);
    if (version >= kOrderIndexVersion)
        ar.ReadWord();
}

// ---- Properties panel ----

ImplicitPropertiesPanel::ImplicitPropertiesPanel(CInstModule& module, bool shown) : ImplicitPanel(module, shown)
{
    if (!shown)
        return;
    CInstCustom* gui = AddComponent(kModulePropertiesGuiId);
    EnableMouseMoves();
    CInstCustom* output = AddComponent(kWirelessOutputId);
    AddLink(gui, output);
    if (output) {
        output->SetInputType(0, kViewKind);
        output->SetCaption("Properties");
    }
}

// This record has no wireless input, so its output is at index 1.
CInstWirelessOut* ImplicitPropertiesPanel::GetOutput() const
{
    return m_components.size() > 1 && m_components[1]->IsWirelessOutput()
               ? static_cast<CInstWirelessOut*>(m_components[1].get())
               : nullptr;
}

void ImplicitPropertiesPanel::SaveData(CArchive& ar) const
{
    if (CInstCustom* gui = GetGui())
        gui->SaveData(ar);
    else
        GuiObjectPayload().SaveData(ar);
}

void ImplicitPropertiesPanel::LoadData(CArchive& ar, int version)
{
    // The payload is in the archive even when there is no GUI to take it, so it is read and
    // dropped.
    if (CInstCustom* gui = GetGui())
        gui->LoadData(ar, version);
    else
        SkipData(ar, version);
}

void ImplicitPropertiesPanel::SkipData(CArchive& ar, int version)
{
    GuiObjectPayload().LoadData(ar, version, true);
}

} // namespace korvane
