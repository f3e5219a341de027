#pragma once
// The proxy pins of an attached module: its module inputs and outputs are replaced by these, which talk to the
// holder's owner instead of to outer connectors (the attached module is linked to nothing). A pull made inside the
// module on a proxy input reads the owner; a trigger reaching a proxy output makes the owner take the module's
// output value. Every other operation is the base class's, forwarding to outer connectors without links.
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"

namespace korvane {

class CAttachedModule;

class CInstAttachedIn : public CInstAllIn {
public:
    CInstAttachedIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                    CAttachedModule* holder);

    // The owner's value output converted by its kind; 0, 0 and false without that output.
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    // By the proxy's input index: 1 the owner's caption, 2 the empty text, any other non-zero index the owner's
    // own text of that connector, 0 the value output's text.
    std::string R2L_GetString(int wave, int connector, void* context) override;
    // The value output's colour; 0 without that output.
    Colour R2L_GetColor(int wave, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    bool IsAttachedProxy() override { return true; }

    CAttachedModule* m_pHolder;

private:
    // The owner's output m_valueIndex, or null.
    OutputConnector* ValueOutput();
};

class CInstAttachedOut : public CInstAllOut {
public:
    CInstAttachedOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                     CAttachedModule* holder);

    // Any trigger makes the owner take the module's output value (TakeAttachedValue with the holder's trigger
    // index).
    void L2R_TriggerId(int wave, int connector) override;
    bool IsAttachedProxy() override { return true; }

    CAttachedModule* m_pHolder;
};

} // namespace korvane
