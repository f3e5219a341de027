// The Text component's answers to pulls: its text converted to the kind asked for. A text that does not fit a
// grammar still answers, with the defaults.
#include "components/gui/CInstTextData.h"

#include "drawing/ColourText.h"
#include "drawing/DrawingKeywords.h"
#include "platform/CLocaleText.h"
#include "platform/SplitText.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/StringFormat.h"

#include <algorithm>
#include <cctype>

namespace korvane {

namespace {

std::string Upper(std::string text)
{
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char above 127 may have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Trimmed(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(space);
    // A text of nothing but white space has no first character to keep and gives an empty string;
    // otherwise inner spaces stay.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

float Number(const std::string& field)
{
    return static_cast<float>(AtofC(field));
}

// The field of the index, empty when missing.
std::string Field(const CStringArray& fields, int index)
{
    return index < fields.GetSize() ? fields[index] : std::string();
}

} // namespace

CStringArray CInstTextData::Fields() const
{
    CStringArray fields;
    SplitText(m_text, fields, ",");
    return fields;
}

std::string CInstTextData::R2L_GetString(int, int, void*)
{
    return m_text;
}

bool CInstTextData::R2L_GetBoolean(int, int)
{
    // The text is not trimmed first, so "yes" is true but "yes " with a trailing space is false.
    const std::string upper = Upper(m_text);
    return upper == "TRUE" || upper == "YES" || upper == "T" || upper == "Y" || upper == "ON";
}

// The text is cut at commas from the front, and whatever remains after at most three cuts is the
// height. "1,2" sets x to 1, finds no further comma for y and width, and ends as (1, 0, 0, 2).
// Line breaks do not separate here, because Fields is not used.
graphics::RectF* CInstTextData::R2L_GetArea(int, int)
{
    std::string rest = Trimmed(m_text);
    float values[4] = {};
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string::npos)
            continue; // an empty field; the whole remainder stays
        values[i] = Number(rest.substr(0, comma));
        rest = rest.substr(comma + 1);
    }
    values[3] = Number(rest);
    m_area = {values[0], values[1], values[2], values[3]};
    // The caller gets the address of a member, so the next area pull overwrites what it points at.
    return &m_area;
}

Colour CInstTextData::R2L_GetColor(int, int)
{
    m_colour = ParseColourString(m_text);
    return m_colour;
}

graphics::Pen* CInstTextData::R2L_GetPen(int, float scale, int)
{
    const CStringArray fields = Fields();
    float thickness = 0.2f * scale;
    int style = 0;
    // The colour member is shared with R2L_GetColor. When there are no fields, the pen takes
    // whatever colour the last colour or pen pull left there, which is opaque black at the start.
    if (fields.GetSize() >= 1)
        m_colour = ParseColourString(fields[0]);
    if (fields.GetSize() >= 2)
        thickness = Number(fields[1]) * scale;
    if (fields.GetSize() >= 3)
        style = DashStyleFromText(fields[2]);
    // Assigning the new pen destroys the previous one, so a pointer from an earlier pull must not
    // be used after this.
    m_pen = std::make_unique<graphics::Pen>(m_colour, thickness);
    m_pen->SetDashStyle(style);
    return m_pen.get();
}

graphics::Font* CInstTextData::R2L_GetFont(int, float scale, int)
{
    const CStringArray fields = Fields();
    std::string face = "Arial";
    float size = 1.0f;
    int style = 0;
    // A face name alone does not count: "Courier" still gives Arial at size 1, while "Courier,2"
    // at scale 10 gives Courier at 20 pixels.
    if (fields.GetSize() >= 2) {
        face = fields[0];
        size = Number(fields[1]);
    }
    if (fields.GetSize() >= 3)
        style = FontStyleFromText(fields[2]);
    m_font = std::make_unique<graphics::Font>(face, size * scale, style, graphics::UnitPixel);
    return m_font.get();
}

graphics::StringFormat* CInstTextData::R2L_GetStringFormat(int, int)
{
    const CStringArray fields = Fields();
    m_format = std::make_unique<graphics::StringFormat>();
    // Missing fields reach the keyword functions as empty strings, so those functions decide the
    // defaults.
    m_format->SetFormatFlags(StringFormatFlagsFromText(Field(fields, 0)));
    m_format->SetAlignment(HorizontalAlignmentFromText(Field(fields, 1)));
    m_format->SetLineAlignment(VerticalAlignmentFromText(Field(fields, 2)));
    return m_format.get();
}

CFloatBuffer* CInstTextData::R2L_GetGraph(int, int)
{
    // The old buffer is released before the fields are looked at, so a pull that answers null also
    // ends the life of the previous graph.
    m_graph.reset();
    const CStringArray fields = Fields();
    if (fields.GetSize() == 0)
        return nullptr;
    m_graph = std::make_unique<CFloatBuffer>(fields.GetSize());
    for (int i = 0; i < fields.GetSize(); ++i)
        m_graph->GetData()[i] = Number(fields[i]);
    return m_graph.get();
}

FloatArrayValue* CInstTextData::R2L_GetFloatArray(int, int)
{
    // As with the graph, the array from the previous pull is gone even when this one answers null.
    m_floatArray.reset();
    const CStringArray fields = Fields();
    if (fields.GetSize() == 0)
        return nullptr;
    m_floatArray = std::make_unique<FloatArrayValue>();
    for (int i = 0; i < fields.GetSize(); ++i)
        m_floatArray->push_back(Number(fields[i]));
    return m_floatArray.get();
}

} // namespace korvane
