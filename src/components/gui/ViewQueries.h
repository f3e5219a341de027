#pragma once
// Small components that answer questions about views and units: View Size and View Area report the view of
// their View input; the pixel and grid converters scale floats and areas by the editor's default zoom; Developer
// marks its module as one that is not edited in basic mode.
#include "components/data/CInstNamed.h"
#include "platform/graphics/GraphicsTypes.h"

namespace korvane {

class CInstViewSize : public CInstNamed {
public:
    CInstViewSize(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Output 0 the width, any other output the height of input 0's view; 0 without one.
    float R2L_GetFloat(int wave, int connector) override;
    void L2R_ViewAreaChanged(int wave, int connector) override;
};

class CInstViewArea : public CInstNamed {
public:
    CInstViewArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    void L2R_ViewAreaChanged(int wave, int connector) override;
};

// The converters share the pass-through of changes: output 0 fires once per id.
class CUnitConverterBase : public CInstNamed {
public:
    CUnitConverterBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                       const ComponentNames& names, bool toGrid);
    void L2R_TriggerId(int wave, int connector) override;

    int m_lastId = -2;

protected:
    // Pixels to grid divide by the default zoom, grid to pixels multiply by it.
    float Convert(float value) const;

private:
    bool m_toGrid;
};

class CFloatUnitConverter : public CUnitConverterBase {
public:
    using CUnitConverterBase::CUnitConverterBase;
    float R2L_GetFloat(int wave, int connector) override;
};

class CAreaUnitConverter : public CUnitConverterBase {
public:
    using CUnitConverterBase::CUnitConverterBase;
    // All four numbers of input 0's area converted; zeros without an area.
    graphics::RectF* R2L_GetArea(int wave, int connector) override;

    graphics::RectF m_result;
};

class CInstPixelToGridFloat : public CFloatUnitConverter {
public:
    CInstPixelToGridFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};
class CInstPixelToGridArea : public CAreaUnitConverter {
public:
    CInstPixelToGridArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};
class CInstGridToPixelFloat : public CFloatUnitConverter {
public:
    CInstGridToPixelFloat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};
class CInstGridToPixelArea : public CAreaUnitConverter {
public:
    CInstGridToPixelArea(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// Acts only through its module (CInstModule::IsBasicComponent).
class CInstDeveloper : public CInstNamed {
public:
    CInstDeveloper(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

} // namespace korvane
