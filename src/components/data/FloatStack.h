#pragma once
// CInstFloatStack: a push-down stack of floats; output 0 answers the top, output 1 the depth (type id 238).
#include "components/data/CInstNamed.h"

#include <deque>

namespace korvane {

class CInstFloatStack : public CInstNamed {
public:
    CInstFloatStack(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Input 1 pushes input 0's value, input 2 pops; both then fire the top and the depth.
    void L2R_TriggerId(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    bool TriggerOnLink(int index) override;

private:
    std::deque<float> m_values;
};

} // namespace korvane
