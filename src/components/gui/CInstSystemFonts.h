#pragma once
// System Fonts: the names of the installed font families, listed at construction and again on every trigger at
// input 0 (which then fires outputs 0, 1 and 2). Output 0 is the list, output 1 the names each followed by "\r\n",
// output 2 their number.
#include "components/data/CInstNamed.h"
#include "model/values/ArrayValues.h"

namespace korvane {

class CInstSystemFonts : public CInstNamed {
public:
    CInstSystemFonts(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    int R2L_GetInt(int wave, int connector) override;
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;

    void Refresh();

    StringArrayValue m_names;
};

} // namespace korvane
