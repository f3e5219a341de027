/*
 * Carries preset messages down to parameters and automation changes back up. Downward, the L2R
 * methods either forward on the component's own output 0 or, in the child relay, push on output 0
 * of every target collected below the parent module. Upward, R2L_PresetChange looks above its own
 * module for the component to hand the change to. All these passes run inside Relay, and the child
 * relay registers with its parent module on construction and attaching and withdraws on detaching
 * and leaving the engine.
 */
#include "components/host/PresetRelays.h"

#include "model/CPresetSection.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"

namespace korvane {

namespace {

const ComponentNames kSectionNames{"Preset Section", ""};
const ComponentNames kToChildNames{
    "To Child Presets",
    "The Preset Manager component will automatically link to presets contained within child modules that are "
    "attached to a From Parent Manager component. The To Child Presets component is provided to allow you to control "
    "when those links are establised.\nThis is an advanced component and is not usually needed"};
const ComponentNames kToParentNames{
    "To Parent Manager",
    "Attach this to the Preset input of a Preset Parameter component if you want to automatically link to the Preset "
    "Manager without having to create any links. This can be useful when you have many modules that make up your "
    "synth and you want to avoid cluttering your schematic by linking the Preset Manager to every module"};

} // namespace

// One flag serves every kind of message, so while a program change is passing through, a preset
// list request that comes back to the same relay is dropped as well. The flag belongs to the
// component: other relays in the chain still pass the message on.
void CPresetRelayBase::Relay(const std::function<void()>& pass)
{
    if (m_relaying)
        return;
    m_relaying = true;
    pass();
    m_relaying = false;
}

// ---- Preset Section ----

CInstPresetSection::CInstPresetSection(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CPresetRelayBase(synth, parent, type, x, y, kSectionNames)
{
}

void CInstPresetSection::L2R_GetPresetInsts(ComponentList* list, int)
{
    Relay([&] { m_outputs[0]->L2R_GetPresetInsts(list); });
}

void CInstPresetSection::L2R_SetNProgs(int count, int)
{
    Relay([&] { m_outputs[0]->L2R_SetNProgs(count); });
}

void CInstPresetSection::L2R_SetCurrentProg(int program, int, int force)
{
    Relay([&] { m_outputs[0]->L2R_SetCurrentProg(program, force); });
}

void CInstPresetSection::L2R_PresetSection(CPresetSection* section, int)
{
    Relay([&] {
        // The name goes out before the depth is raised, so a section met at depth 0 writes its
        // name at 0 and its contents at 1, and a section nested in it writes its own contents at
        // 2. Lowering the depth afterwards lets the next sibling start at 0 again.
        section->WriteLine(m_inputs[1]->R2L_GetString(NewUniqueId()) + "\r\n");
        ++section->m_depth;
        m_outputs[0]->L2R_PresetSection(section);
        --section->m_depth;
    });
}

// ---- To Child Presets ----

CInstToChildPresets::CInstToChildPresets(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CPresetRelayBase(synth, parent, type, x, y, kToChildNames)
{
    if (m_pParent)
        m_pParent->SetChildPresetsComponent(this);
}

CInstToChildPresets::~CInstToChildPresets()
{
    // Called from this destructor because a virtual call made later, from a base destructor, would
    // no longer reach this class's LeaveEngine.
    LeaveEngineOnce();
}

void CInstToChildPresets::LeaveEngine()
{
    if (m_pParent)
        m_pParent->ClearChildPresetsComponent(this);
    CPresetRelayBase::LeaveEngine();
}

void CInstToChildPresets::DetachLinks()
{
    CPresetRelayBase::DetachLinks();
    if (m_pParent)
        m_pParent->ClearChildPresetsComponent(this);
}

void CInstToChildPresets::AttachLinks()
{
    CPresetRelayBase::AttachLinks();
    if (m_pParent)
        m_pParent->SetChildPresetsComponent(this);
}

void CInstToChildPresets::ToTargets(const std::function<void(OutputConnector&)>& push)
{
    if (!m_pParent)
        return;
    Relay([&] {
        // The targets are collected anew for each message, so no list has to be kept in step with
        // modules being added or removed. A target without an output 0 is skipped.
        ComponentList targets;
        m_pParent->CollectPresetComponents(targets);
        for (CInstCustom* target : targets) {
            if (OutputConnector* output = target->GetOutputConnector(0))
                push(*output);
        }
    });
}

void CInstToChildPresets::L2R_GetPresetInsts(ComponentList* list, int)
{
    // Every target receives the same list, one after the other in collection order.
    ToTargets([&](OutputConnector& output) { output.L2R_GetPresetInsts(list); });
}

void CInstToChildPresets::L2R_SetNProgs(int count, int)
{
    ToTargets([&](OutputConnector& output) { output.L2R_SetNProgs(count); });
}

void CInstToChildPresets::L2R_SetCurrentProg(int program, int, int force)
{
    ToTargets([&](OutputConnector& output) { output.L2R_SetCurrentProg(program, force); });
}

void CInstToChildPresets::L2R_PresetSection(CPresetSection* section, int)
{
    ToTargets([&](OutputConnector& output) { output.L2R_PresetSection(section); });
}

void CInstToChildPresets::L2R_SaveCurrentProg(int)
{
    ToTargets([&](OutputConnector& output) { output.L2R_SaveCurrentProg(); });
}

void CInstToChildPresets::L2R_SetLock(int value, int)
{
    ToTargets([&](OutputConnector& output) { output.L2R_SetLock(value); });
}

// ---- To Parent Manager ----

CInstToParentManager::CInstToParentManager(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                           int y)
    : CPresetRelayBase(synth, parent, type, x, y, kToParentNames)
{
}

void CInstToParentManager::R2L_PresetChange(float value, CInstCustom* component, int)
{
    if (!m_pParent)
        return;
    Relay([&] {
        // The search starts one level above the module this component sits in. The component
        // argument is handed on unchanged, so the receiver still sees which parameter changed and
        // not this relay.
        CInstCustom* toChild = CInstModule::FindParentPresetManager(m_pParent->GetParent());
        if (toChild && toChild->GetInputCount() > 0)
            toChild->m_inputs[0]->R2L_PresetChange(value, component);
    });
}

} // namespace korvane
