/*
 * Turns text and number inputs into the StringFormat, Font and Pen objects that drawing components
 * ask for. A pull arrives from the consumer, reads the inputs in order, translates the style texts
 * through the keyword helpers and replaces the member that owns the previous object. The consumer
 * receives a raw pointer into that member, so the next pull on the same component invalidates it.
 * Triggers run the other way and share no state with the pulls.
 */
#include "components/gui/DrawingTools.h"

#include "drawing/DrawingKeywords.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

namespace {

const ComponentNames kStringFormat{
    "StringFormat",
    "Creates a StringFormat. This determines alignment options when drawing text.\nStyle flags can be combinations "
    "of righttoleft,nowrap and vertical. If you don't provide any style flags then left to right horizontal text "
    "with wrapping is assumed.\nAlignment can be left,center or right for horizontal and top,center or bottom for "
    "vertical"};
const ComponentNames kFont{"Font", "Creates a Font. Typeface is the name of the font eg. \"Arial\".\nStyles can be any "
                                   "combination of bold,italic,underline,strike. If you don't provide a style a "
                                   "Normal style will be assumed"};
const ComponentNames kPen{"Pen", "Creates a Pen of a particular colour, thickness and style.\nStyles can be "
                                 "solid,dash,dot,dashdot and dashdotdot. If you don't provide a style a solid line "
                                 "will be assumed"};

constexpr graphics::ARGB kOpaqueBlack = 0xFF000000;
constexpr float kThinPen = 0.2f;

} // namespace

// The connector is ignored, so a trigger on any input leaves by the same output.
void CDrawingTool::L2R_TriggerId(int wave, int)
{
    m_outputs[0]->L2R_TriggerId(wave);
}

CInstStringFormat::CInstStringFormat(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDrawingTool(synth, parent, type, x, y, kStringFormat)
{
}

graphics::StringFormat* CInstStringFormat::R2L_GetStringFormat(int wave, int)
{
    const std::string style = m_inputs[0]->R2L_GetString(wave);
    const std::string horizontal = m_inputs[1]->R2L_GetString(wave);
    const std::string vertical = m_inputs[2]->R2L_GetString(wave);
    m_format = std::make_unique<graphics::StringFormat>();
    m_format->SetFormatFlags(StringFormatFlagsFromText(style));
    // An alignment outside 0 to 2 is refused and the format keeps its default.
    m_format->SetAlignment(HorizontalAlignmentFromText(horizontal));
    // In GDI+ the line alignment is the one across the lines, which is vertical for horizontal
    // text.
    m_format->SetLineAlignment(VerticalAlignmentFromText(vertical));
    return m_format.get();
}

CInstFont::CInstFont(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDrawingTool(synth, parent, type, x, y, kFont)
{
}

graphics::Font* CInstFont::R2L_GetFont(int wave, float scale, int)
{
    std::string face = m_inputs[0]->R2L_GetString(wave);
    if (face.empty())
        face = "Arial";
    // The size becomes pixels here: 1.5 grid units at scale 8 make 12, which is why the font is
    // built with UnitPixel.
    const float size = m_inputs[1]->R2L_GetFloat(wave) * scale;
    const std::string style = m_inputs[2]->R2L_GetString(wave);
    // A NaN size also fails the comparison and falls back to one grid unit, which is the scale
    // itself.
    const float pixels = size > 0 ? size : scale;
    m_font = std::make_unique<graphics::Font>(face, pixels, FontStyleFromText(style), graphics::UnitPixel);
    return m_font.get();
}

CInstPen::CInstPen(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CDrawingTool(synth, parent, type, x, y, kPen)
{
}

graphics::Pen* CInstPen::R2L_GetPen(int wave, float scale, int)
{
    // The link count decides, not the colour value, so a linked input may deliver any colour,
    // including a transparent one.
    const graphics::ARGB colour = m_inputs[0]->GetLinkCount() ? m_inputs[0]->R2L_GetColor(wave) : kOpaqueBlack;
    float width = m_inputs[1]->R2L_GetFloat(wave) * scale;
    // Written as a negated comparison so that NaN also takes the default; at scale 10 that default
    // is 2 pixels wide.
    if (!(width > 0))
        width = kThinPen * scale;
    const std::string style = m_inputs[2]->R2L_GetString(wave);
    // Consumers may change the pen, as the graph code does with its line join; such changes last
    // only until this rebuild.
    m_pen = std::make_unique<graphics::Pen>(colour, width);
    m_pen->SetDashStyle(DashStyleFromText(style));
    return m_pen.get();
}

} // namespace korvane
