#pragma once
// The drawing-tool components: StringFormat, Font and Pen build their graphics object anew at every pull, from the
// texts and numbers of their inputs, and own it until their next pull (consumers use it only while they draw).
// Sizes are in grid units times the scale the pull carries. Any trigger passes on through output 0.
#include "components/data/CInstNamed.h"
#include "platform/graphics/Graphics.h"

#include <memory>

namespace korvane {

// A drawing tool: its names and the passing on of triggers.
class CDrawingTool : public CInstNamed {
public:
    using CInstNamed::CInstNamed;
    void L2R_TriggerId(int wave, int connector) override;
};

// Style flags (input 0), horizontal (input 1) and vertical alignment (input 2) by their keywords.
class CInstStringFormat : public CDrawingTool {
public:
    CInstStringFormat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    graphics::StringFormat* R2L_GetStringFormat(int wave, int connector) override;

private:
    std::unique_ptr<graphics::StringFormat> m_format;
};

// Face (input 0, "Arial" when empty), size (input 1; one grid unit when not above 0) and style (input 2).
class CInstFont : public CDrawingTool {
public:
    CInstFont(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    graphics::Font* R2L_GetFont(int wave, float scale, int connector) override;

private:
    std::unique_ptr<graphics::Font> m_font;
};

// Colour (input 0, opaque black without a link), thickness (input 1; 0.2 grid units when not above 0) and dash
// style (input 2).
class CInstPen : public CDrawingTool {
public:
    CInstPen(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    graphics::Pen* R2L_GetPen(int wave, float scale, int connector) override;

private:
    std::unique_ptr<graphics::Pen> m_pen;
};

} // namespace korvane
