#pragma once
// The draw modifiers of a View chain: Clip restricts the drawing below it to an area combined with the clip by a
// mode, Smooth switches anti-aliasing, Loop draws the rest of the chain once per loop value. Everything else passes
// as through the forwarding base.
#include "components/gui/CGuiForwardBase.h"
#include "platform/graphics/GraphicsTypes.h"

namespace korvane {

class CInstClip : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    // The area of input 1 in pixels combined with the clip by the mode of input 2 (1 union, 2 complement,
    // 3 exclude, 4 and above xor, 0 and below intersect); the clip is restored afterwards. Without an area the
    // draw passes unchanged.
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    std::string GetDisplayName() override { return "Clip"; }
    std::string GetDescription() override { return "Clips all drawing to a particular rectangular area"; }

    // The graphics layer's combine mode of a Clip mode number.
    static graphics::CombineMode CombineModeOf(int mode);
};

class CInstSmooth : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    // On: anti-aliased shapes and text (4, 4); off: none and the system default (3, 0); both restored afterwards.
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    std::string GetDisplayName() override { return "Smooth"; }
    std::string GetDescription() override { return "Switches graphics smoothing on or off"; }
};

class CInstDrawLoop : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    // From start while below end, by step, at most 1001 passes; each pass sets the current value, triggers
    // output 1 with a new id and draws the chain with the draw's own id and no draw context. Nothing at all when
    // start is not below end.
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    float R2L_GetFloat(int, int) override { return m_current; }
    std::string GetDisplayName() override { return "Loop"; }
    std::string GetDescription() override;

    static constexpr int kMaxPasses = 1001;
    float m_current = 0.0f;
};

} // namespace korvane
