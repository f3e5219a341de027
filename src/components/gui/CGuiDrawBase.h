#pragma once
// CGuiDrawBase: the base of the front-panel components that draw something of their own in the View chain and
// then pass the draw call on through output 0, so that components linked after them paint over them. A derived
// class draws in DrawShape; it pulls its inputs under the draw call's wave id and converts areas to pixels on a
// copy (the source's area is never changed by drawing).
#include "components/data/CInstNamed.h"
#include "components/gui/CGuiForwardBase.h"
#include "platform/graphics/GraphicsTypes.h"

namespace korvane {

// One draw call of the panel drawing pass, as L2R_Draw receives it.
struct DrawCall {
    int wave;
    graphics::Graphics* graphics;
    float originX;
    float originY;
    float scale;
    void* drawContext;
    graphics::RectF* area;
};

class CGuiDrawBase : public CGuiForwardBase {
public:
    CGuiDrawBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                 const ComponentNames& names);

    // DrawShape, then the draw call passed on through output 0 whatever DrawShape did.
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    std::string GetDisplayName() override { return m_names.displayName; }
    std::string GetDescription() override { return m_names.description; }

protected:
    virtual void DrawShape(const DrawCall& call) = 0;

    // The area of the input, pulled under the call's wave id, as pixels; false without an area.
    bool PullPixelArea(int input, const DrawCall& call, graphics::RectF& pixels);
    // The colour of the input; false when the input has no link.
    bool PullColour(int input, int wave, graphics::ARGB& colour);
    // The float of the input (its links summed) when it has a link, else the default.
    float PullFloatOr(int input, int wave, float fallback);

private:
    const ComponentNames& m_names;
};

} // namespace korvane
