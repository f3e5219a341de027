#pragma once
// The preset relays that carry the preset messages across module boundaries and group parameters. Preset Section
// passes program messages on and names a group; To Child Presets, beside a Preset Manager, hands every message to
// the To Parent Manager components of its module and of the sub-modules without a manager of their own; To Parent
// Manager, inside a child module, receives them there and carries automation back up. A relay reached again
// while it is passing a message on ignores the second arrival, so a cycle of Preset links ends.
#include "components/data/CInstNamed.h"

#include <functional>

namespace korvane {

class CPresetRelayBase : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

protected:
    // Runs the pass unless one is already running through this relay.
    void Relay(const std::function<void()>& pass);

private:
    bool m_relaying = false;
};

class CInstPresetSection : public CPresetRelayBase {
public:
    CInstPresetSection(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_GetPresetInsts(ComponentList* list, int connector) override;
    void L2R_SetNProgs(int count, int connector) override;
    void L2R_SetCurrentProg(int program, int connector, int force) override;
    void L2R_PresetSection(CPresetSection* section, int connector) override;
};

class CInstToChildPresets : public CPresetRelayBase {
public:
    CInstToChildPresets(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstToChildPresets() override;
    void LeaveEngine() override;

    void L2R_GetPresetInsts(ComponentList* list, int connector) override;
    void L2R_SetNProgs(int count, int connector) override;
    void L2R_SetCurrentProg(int program, int connector, int force) override;
    void L2R_PresetSection(CPresetSection* section, int connector) override;
    void L2R_SaveCurrentProg(int connector) override;
    void L2R_SetLock(int value, int connector) override;
    void DetachLinks() override;
    void AttachLinks() override;

private:
    // The message pushed on output 0 of every To Parent Manager below the parent module, in order.
    void ToTargets(const std::function<void(OutputConnector&)>& push);
};

class CInstToParentManager : public CPresetRelayBase {
public:
    CInstToParentManager(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    bool IsToParentManager() override { return true; }
    void R2L_PresetChange(float value, CInstCustom* component, int connector) override;
};

} // namespace korvane
