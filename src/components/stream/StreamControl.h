#pragma once
// CStreamControl: what the two stream controls drawn in the schematic (ADSR Ctrl, Slider) share. Each has a body of
// width x height grid units drawn one grid unit right of and below its grid position on a black face two units
// larger, value handles inside the body, and a single output pin at x = width + 2. Dragging a handle: a left-button
// press on it makes the engine capture the mouse and this component the engine's capture owner (at most one in the
// engine, so no other component starts a drag meanwhile); moves reach SetControlValue with pixel positions; the end
// of the drag (OnMouseUp) clears the owner and releases the capture.
//
// Drawing: DrawControlAt draws the body's contents (outline, handles, the control's own figure) with the body's
// top-left at a pixel position; DrawControl renders them into an off-screen bitmap on black and draws the bitmap
// there.
#include "components/gui/CValueHandle.h"
#include "engine/CInstDynBase2.h"

#include <memory>
#include <vector>

namespace korvane {

class CStreamControl : public CInstDynBase2 {
public:
    ~CStreamControl() override;
    // Clears the engine's capture owner and releases the capture when this component holds them.
    void LeaveEngine() override;

    // left = zoom x (grid x - 1), top = zoom x grid y, the face plus one unit on each side.
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    bool IsResizable() override;
    // width = w - 4 (and height = h - 2 where the control resizes vertically); the output pin follows.
    void SetSize(float width, float height) override;
    // A move of the captured handle to the pixel position (with the parent module's zoom and view origin); which is
    // not used, the captured handle moves. Then the control updates its values and asks for a redraw.
    void SetControlValue(int which, float x, float y) override;
    void DrawControlAt(graphics::Graphics* graphics, float x, float y, float zoom) override;
    void DrawControl(graphics::Graphics* graphics, float x, float y, float zoom) override;
    // The face, then the body, at the pixel offset.
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;

    // Whether a handle lies at the point (grid units from the body's top-left).
    bool HitHandle(float x, float y);
    // The end of a drag: nothing unless this component holds the engine's capture.
    void OnMouseUp();

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    CValueHandleBase* GetCapturedHandle() const { return m_pCaptured; }
    const std::vector<std::unique_ptr<CValueHandle>>& GetHandles() const { return m_handles; }

protected:
    CStreamControl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y, float width,
                   float height, bool resizeHeight);

    // A left-button press at the message's position: the drag of the handle under it starts when no handle is
    // captured and the engine has no capture owner. Answers whether it started.
    bool StartDrag(const MouseMessage& message);
    // The output pin at x = width + 2.
    void PlaceOutput();
    // The black face of (width + 2) x (height + 2) grid units with its top-left at the pixel position.
    void FillFace(graphics::Graphics* graphics, float px, float py, float zoom);
    // The body's top-left in pixels.
    float BodyLeft(float zoom) const { return zoom * (m_x + 1); }
    float BodyTop(float zoom) const { return zoom * (m_y + 1); }
    // The pen of the control's figure: 0xC8FFFF40, 0.3 grid units wide, round ends.
    static graphics::Pen FigurePen(float zoom);
    CValueHandle& AddHandle(int tag, float x, float y, float width, float height, float* boundX, float* boundY,
                            graphics::ARGB colour);

    // The control's figure over the handles, the graphics origin at the body's top-left.
    virtual void DrawFigure(graphics::Graphics& graphics, float zoom) = 0;
    // The captured handle has moved.
    virtual void OnHandleMoved(CValueHandleBase& handle) = 0;

    float m_width;
    float m_height;

private:
    bool m_resizeHeight;
    std::vector<std::unique_ptr<CValueHandle>> m_handles;
    CValueHandleBase* m_pCaptured = nullptr;
};

} // namespace korvane
