#pragma once
// The shape components: each draws one shape into the area of input 1 (grid units, as pixels of the drawing)
// and then passes the drawing on. The outlines take a Pen from input 2, the filled shapes a Colour from input 2.
// A missing area, pen or colour draws nothing; the drawing is passed on in every case. Nothing is stored.
#include "components/gui/CGuiDrawBase.h"
#include "platform/graphics/Graphics.h"

namespace korvane {

// Area (input 1) and pen (input 2, built for the drawing's scale), then the outline.
class CPenShape : public CGuiDrawBase {
protected:
    using CGuiDrawBase::CGuiDrawBase;
    void DrawShape(const DrawCall& call) override;
    virtual void Outline(const DrawCall& call, const graphics::Pen* pen, const graphics::RectF& pixels) = 0;
};

// Area (input 1) and colour (input 2), then the shape filled with a solid brush of the colour.
class CColourShape : public CGuiDrawBase {
protected:
    using CGuiDrawBase::CGuiDrawBase;
    void DrawShape(const DrawCall& call) override;
    virtual void Fill(const DrawCall& call, const graphics::Brush* brush, const graphics::RectF& pixels) = 0;
};

class CInstRectangle : public CPenShape {
public:
    CInstRectangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Outline(const DrawCall& call, const graphics::Pen* pen, const graphics::RectF& pixels) override;
};

class CInstEllipse : public CPenShape {
public:
    CInstEllipse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Outline(const DrawCall& call, const graphics::Pen* pen, const graphics::RectF& pixels) override;
};

// From the area's (x, y) corner to (x + width, y + height): a negative width or height runs left or up.
class CInstLine : public CPenShape {
public:
    CInstLine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Outline(const DrawCall& call, const graphics::Pen* pen, const graphics::RectF& pixels) override;
};

// The round rectangles' corner diameter in grid units: the float of input 3 when it has a link (even 0), else one
// grid unit; pulled after the pen or colour was found.
class CInstRoundRectangle : public CPenShape {
public:
    CInstRoundRectangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Outline(const DrawCall& call, const graphics::Pen* pen, const graphics::RectF& pixels) override;
};

class CInstFilledRectangle : public CColourShape {
public:
    CInstFilledRectangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Fill(const DrawCall& call, const graphics::Brush* brush, const graphics::RectF& pixels) override;
};

class CInstFilledEllipse : public CColourShape {
public:
    CInstFilledEllipse(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Fill(const DrawCall& call, const graphics::Brush* brush, const graphics::RectF& pixels) override;
};

class CInstFilledRoundRectangle : public CColourShape {
public:
    CInstFilledRoundRectangle(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void Fill(const DrawCall& call, const graphics::Brush* brush, const graphics::RectF& pixels) override;
};

// The arc of the ellipse inscribed in the area from Start Angle (input 3) over Sweep Angle (input 4), degrees
// clockwise from the x axis. The angles and the pen are pulled under fresh wave ids, only when there is an area.
class CInstArc : public CGuiDrawBase {
public:
    CInstArc(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

protected:
    void DrawShape(const DrawCall& call) override;
};

} // namespace korvane
