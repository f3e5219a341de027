#pragma once
// The hosted plug-in information components: VST CanDo asks a hosted plug-in whether it has a capability, VST
// Parameter reads the value and texts of one of its parameters, VST Parameter Change shows the index of the last
// parameter that changed. Each reaches the "VST plugin" component through the link on its Template input, holding
// no reference to it.
#include "components/data/CInstNamed.h"
#include "model/values/VstParameterInfo.h"

namespace korvane {

class CInstVstCanDo : public CInstNamed {
public:
    CInstVstCanDo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    bool R2L_GetBoolean(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override;

private:
    // Asks the plug-in; answers whether the stored answer changed.
    bool Query();

    bool m_answer = false;
};

class CInstVstParameterInfo : public CInstNamed {
public:
    CInstVstParameterInfo(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    float R2L_GetFloat(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void L2R_TriggerId(int wave, int connector) override;
    void L2R_SetVstParameter(int wave, int parameter, float value, int connector) override;

    const VstParameterInfo& GetInfo() const { return m_info; }

private:
    void TriggerOutputs(int wave, int last);

    VstParameterInfo m_info;
};

class CInstVstParameterChange : public CInstNamed {
public:
    CInstVstParameterChange(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_SetVstParameter(int wave, int parameter, float value, int connector) override;
    int R2L_GetInt(int wave, int connector) override;

private:
    std::int32_t m_lastIndex = 0;
};

} // namespace korvane
