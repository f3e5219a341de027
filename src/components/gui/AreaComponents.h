#pragma once
// The area components: Float to Area builds an area, Area To Float splits one, Area Sample and Hold keeps one,
// Area Union encloses two; Draw Custom is a placeholder that draws nothing. None of them stores anything.
#include "components/data/CInstNamed.h"
#include "platform/graphics/GraphicsTypes.h"

namespace korvane {

class CInstFloatToArea : public CInstNamed {
public:
    CInstFloatToArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Rebuilt from inputs 0 to 3 at every pull.
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;

    graphics::RectF m_area;
};

class CInstAreaToFloat : public CInstNamed {
public:
    CInstAreaToFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // x, y, width or height of the last area seen at input 0.
    float R2L_GetFloat(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;

    graphics::RectF m_area;

private:
    void Take(int wave);
};

class CInstAreaSampleHold : public CInstNamed {
public:
    CInstAreaSampleHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    // Input 1 takes the area of input 0 (when there is one) and fires output 0.
    void L2R_TriggerId(int wave, int connector) override;

    graphics::RectF m_area;
};

class CInstAreaUnion : public CInstNamed {
public:
    CInstAreaUnion(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // The smallest area holding both inputs' areas; one of them alone when the other is missing.
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;

    graphics::RectF m_area;
    int m_lastId = -1;
};

class CInstDrawCustom : public CInstNamed {
public:
    CInstDrawCustom(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
