#pragma once
// The view transforms: Scale, Rotate and Translate change the world transform of the Graphics around the draw of
// the components linked below them, map mouse points and hit tests back into the frame below (the untransformed
// copy of a mouse message stays), and map repaint regions from below into the frame above. Only Translate also
// maps redraw areas and window areas. Parameters are pulled under a new id at each use; an unlinked one is 0.
#include "components/gui/CGuiForwardBase.h"
#include "platform/graphics/Matrix.h"

namespace korvane {

// What a transform does to points; the three components share the View-chain plumbing around it.
class CViewTransformBase : public CGuiForwardBase {
public:
    using CGuiForwardBase::CGuiForwardBase;

    // Draws the rest of the chain with the world transform changed by ApplyToGraphics, restored afterwards.
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    // The position is mapped by ToChild while the message goes down, then put back.
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    // A copy of the region, mapped by RegionToParent, goes up; the caller's region is left as it came.
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;

protected:
    // The matrix appended to the world transform for a draw.
    virtual graphics::Matrix DrawMatrix(const graphics::Graphics& graphics, float originX, float originY,
                                        float scale) = 0;
    // The redraw area handed below; the base passes it unchanged.
    virtual graphics::RectF* AreaBelow(graphics::RectF* area, float, graphics::RectF&) { return area; }
    // A point of the frame above in the frame below.
    virtual graphics::PointF ToChild(graphics::PointF point) = 0;
    // Grid units of the frame below to the frame above.
    virtual graphics::Matrix RegionToParent() = 0;
    float Parameter(int input);
};

class CInstScale : public CViewTransformBase {
public:
    using CViewTransformBase::CViewTransformBase;
    std::string GetDisplayName() override { return "Scale"; }
    std::string GetDescription() override;

protected:
    graphics::Matrix DrawMatrix(const graphics::Graphics& graphics, float originX, float originY,
                                float scale) override;
    graphics::PointF ToChild(graphics::PointF point) override;
    graphics::Matrix RegionToParent() override;
};

class CInstRotate : public CViewTransformBase {
public:
    using CViewTransformBase::CViewTransformBase;
    std::string GetDisplayName() override { return "Rotate"; }
    std::string GetDescription() override;

protected:
    // About the device point of the origin (ox, oy), by the angle in degrees, clockwise on the screen.
    graphics::Matrix DrawMatrix(const graphics::Graphics& graphics, float originX, float originY,
                                float scale) override;
    // Turned back by the angle about (ox, oy); the origin itself stays.
    graphics::PointF ToChild(graphics::PointF point) override;
    graphics::Matrix RegionToParent() override;
};

class CInstTranslate : public CViewTransformBase {
public:
    using CViewTransformBase::CViewTransformBase;
    std::string GetDisplayName() override { return "Translate"; }
    std::string GetDescription() override;
    // The point moves by the offset on its way up; on failure it stays as it came.
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;

protected:
    // The offset in pixels through the linear part of the current world transform.
    graphics::Matrix DrawMatrix(const graphics::Graphics& graphics, float originX, float originY,
                                float scale) override;
    // A copy moved back by the offset in pixels; null stays null.
    graphics::RectF* AreaBelow(graphics::RectF* area, float scale, graphics::RectF& copy) override;
    graphics::PointF ToChild(graphics::PointF point) override;
    graphics::Matrix RegionToParent() override;
};

} // namespace korvane
