/*
 * Holds and validates the settings of a pen. The setters that return a Status check their
 * arguments before storing anything, so a refused value leaves the pen as it was apart from its
 * status. The dash style selects the pattern in effect: the built-in ones are produced on demand,
 * and only a custom one is stored. A brush, when present, is a private clone and takes precedence
 * over the colour in the description.
 */
#include "platform/graphics/Pen.h"

#include "platform/graphics/Describe.h"

#include <cmath>

namespace korvane::graphics {

namespace {

// Two separate ranges of the enumeration, plain caps and anchors; values between them are refused.
bool IsLineCap(int cap)
{
    return (cap >= LineCapFlat && cap <= LineCapTriangle) || (cap >= LineCapNoAnchor && cap <= LineCapArrowAnchor);
}

} // namespace

Pen::Pen(ARGB colour, float width) : m_colour(colour), m_width(width) {}

// The brush is cloned, so the pen does not depend on the lifetime of the caller's object. GetColor
// reports a solid brush's own colour and opaque black for other kinds.
Pen::Pen(const Brush& brush, float width) : m_colour(0xFF000000), m_brush(brush.Clone()), m_width(width)
{
    if (auto* solid = dynamic_cast<const SolidBrush*>(&brush))
        m_colour = solid->GetColor();
}

// The remaining members are copied by the assignment operator, so a new field has to be added
// there to survive either kind of copy.
Pen::Pen(const Pen& other) : StatusHolder(other), m_colour(other.m_colour), m_width(other.m_width)
{
    *this = other;
}

Pen& Pen::operator=(const Pen& other)
{
    if (this != &other) {
        StatusHolder::operator=(other);
        m_colour = other.m_colour;
        m_brush = other.m_brush ? other.m_brush->Clone() : nullptr;
        m_width = other.m_width;
        m_dashStyle = other.m_dashStyle;
        m_customDashes = other.m_customDashes;
        m_dashOffset = other.m_dashOffset;
        m_startCap = other.m_startCap;
        m_endCap = other.m_endCap;
        m_dashCap = other.m_dashCap;
        m_lineJoin = other.m_lineJoin;
        m_alignment = other.m_alignment;
        m_miterLimit = other.m_miterLimit;
    }
    return *this;
}

void Pen::SetColor(ARGB colour)
{
    m_colour = colour;
    m_brush.reset();
}

Status Pen::SetDashStyle(int style)
{
    if (style < DashStyleSolid || style > DashStyleCustom)
        return SetStatus(Status::InvalidParameter);
    // Gives the custom style a pattern to work with when none was set; an earlier custom pattern
    // is kept.
    if (style == DashStyleCustom && m_customDashes.empty())
        m_customDashes = {1, 1};
    m_dashStyle = style;
    return Status::Ok;
}

Status Pen::SetDashPattern(std::span<const float> pattern)
{
    if (pattern.empty())
        return SetStatus(Status::InvalidParameter);
    // The negated comparison also catches NaN. The whole pattern is checked before the old one is
    // replaced.
    for (float length : pattern)
        if (!(length > 0) || !std::isfinite(length))
            return SetStatus(Status::InvalidParameter);
    m_customDashes.assign(pattern.begin(), pattern.end());
    m_dashStyle = DashStyleCustom;
    return Status::Ok;
}

// A custom pattern outlives a change of style: after {2, 2}, choosing dot yields {1, 1}, and going
// back to custom yields {2, 2} again.
std::vector<float> Pen::GetDashPattern() const
{
    switch (m_dashStyle) {
    case DashStyleDash:
        return {3, 1};
    case DashStyleDot:
        return {1, 1};
    case DashStyleDashDot:
        return {3, 1, 1, 1};
    case DashStyleDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom:
        return m_customDashes;
    default:
        return {};
    }
}

Status Pen::SetStartCap(int cap)
{
    if (!IsLineCap(cap))
        return SetStatus(Status::InvalidParameter);
    m_startCap = cap;
    return Status::Ok;
}

Status Pen::SetEndCap(int cap)
{
    if (!IsLineCap(cap))
        return SetStatus(Status::InvalidParameter);
    m_endCap = cap;
    return Status::Ok;
}

// Narrower than IsLineCap: the anchors that line ends accept are refused for dashes.
Status Pen::SetDashCap(int cap)
{
    if (cap != LineCapFlat && cap != LineCapRound && cap != LineCapTriangle)
        return SetStatus(Status::InvalidParameter);
    m_dashCap = cap;
    return Status::Ok;
}

Status Pen::SetLineCap(int startCap, int endCap, int dashCap)
{
    // All three are checked first, so one bad value cannot leave the caps half changed.
    if (!IsLineCap(startCap) || !IsLineCap(endCap) ||
        (dashCap != LineCapFlat && dashCap != LineCapRound && dashCap != LineCapTriangle))
        return SetStatus(Status::InvalidParameter);
    m_startCap = startCap;
    m_endCap = endCap;
    m_dashCap = dashCap;
    return Status::Ok;
}

Status Pen::SetLineJoin(int join)
{
    if (join < LineJoinMiter || join > LineJoinMiterClipped)
        return SetStatus(Status::InvalidParameter);
    m_lineJoin = join;
    return Status::Ok;
}

Status Pen::SetAlignment(int alignment)
{
    if (alignment != PenAlignmentCenter && alignment != PenAlignmentInset)
        return SetStatus(Status::InvalidParameter);
    m_alignment = alignment;
    return Status::Ok;
}

std::string Pen::Describe() const
{
    std::string out = "Pen(" + (m_brush ? m_brush->Describe() : DescribeColour(m_colour)) + ", " + DescribeNumber(m_width);
    // Settings at their defaults are left out, so a dotted pen with nothing else changed adds only
    // ", dash=2" after the width.
    if (m_dashStyle != DashStyleSolid)
        out += ", dash=" + std::to_string(m_dashStyle);
    if (m_dashStyle == DashStyleCustom) {
        out += " [";
        for (std::size_t i = 0; i < m_customDashes.size(); ++i)
            out += (i ? " " : "") + DescribeNumber(m_customDashes[i]);
        out += "]";
    }
    if (m_startCap != LineCapFlat)
        out += ", start=" + std::to_string(m_startCap);
    if (m_endCap != LineCapFlat)
        out += ", end=" + std::to_string(m_endCap);
    if (m_lineJoin != LineJoinMiter)
        out += ", join=" + std::to_string(m_lineJoin);
    if (m_alignment != PenAlignmentCenter)
        out += ", inset";
    return out + ")";
}

} // namespace korvane::graphics
