#pragma once
// XLeft Out and XRight Out: superseded sound-card outputs (type ids 9 and 10). Each may exist once per engine, which
// keeps it in a field of its own while it is in the schematic; neither produces sound.
#include "model/CInstCustom.h"

namespace korvane {

class CInstSupersededOutput : public CInstCustom {
public:
    ~CInstSupersededOutput() override;
    void LeaveEngine() override;

    void DetachLinks() override;
    void AttachLinks() override;

protected:
    // The engine field that holds the one component of its type.
    using SlotField = CInstCustom* CSynth::*;
    CInstSupersededOutput(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, SlotField slot);

private:
    // Clears the engine's field, under the engine lock, when it still holds this component.
    void Release();

    CSynth* m_pSynth;
    SlotField m_slot;
};

class CInstXLeftOut : public CInstSupersededOutput {
public:
    CInstXLeftOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

class CInstXRightOut : public CInstSupersededOutput {
public:
    CInstXRightOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
    std::string GetDescription() override;
};

} // namespace korvane
