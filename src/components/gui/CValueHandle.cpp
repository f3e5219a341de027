/*
 * Keeps a marker's position as fractions of the body and converts it to and from body units.
 * Drawing and hit testing first copy the bound values in, so a change made elsewhere shows; moving
 * writes the other way, through the bound pointers. Those pointers are not owned and must outlive
 * the handle.
 */
#include "components/gui/CValueHandle.h"

#include "drawing/RoundRect.h"

#include <algorithm>
#include <cmath>

namespace korvane {

// A bound axis starts from the bound value; the value passed in serves an unbound axis.
CValueHandleBase::CValueHandleBase(int tag, float valueX, float valueY, float width, float height, float* boundX,
                                   float* boundY)
    : m_valueX(boundX ? *boundX : valueX), m_valueY(boundY ? *boundY : valueY), m_width(width), m_height(height),
      m_boundX(boundX), m_boundY(boundY), m_tag(tag)
{
}

void CValueHandleBase::Draw(graphics::Graphics&, float, float, float) {}

bool CValueHandleBase::HitTest(float, float, float, float)
{
    return false;
}

void CValueHandleBase::MoveTo(float, float, float, float) {}

void CValueHandleBase::SetMinXSource(float* minimum, float range)
{
    m_minXSource = minimum;
    m_rangeX = range;
}

void CValueHandleBase::SetRangeX(float minimum, float range)
{
    m_minX = minimum;
    m_rangeX = range;
}

void CValueHandleBase::SetRangeY(float minimum, float range)
{
    m_minY = minimum;
    m_rangeY = range;
}

void CValueHandleBase::SetColour(graphics::ARGB colour)
{
    m_colour = colour;
}

void CValueHandle::Refresh()
{
    if (m_boundX)
        m_valueX = *m_boundX;
    if (m_boundY)
        m_valueY = *m_boundY;
}

void CValueHandle::Draw(graphics::Graphics& graphics, float zoom, float bodyWidth, float bodyHeight)
{
    Refresh();
    const float w = Width(bodyWidth);
    const float h = Height(bodyHeight);
    // In a body 10 wide, position 0.5 and width 0.1 give w = 1 and a left edge at 4.5 units, 36
    // pixels at zoom 8.
    FillRoundRectColour(graphics, m_colour, zoom * (bodyWidth * m_valueX - w / 2), zoom * (bodyHeight * m_valueY - h / 2),
                        zoom * w, zoom * h, zoom);
}

bool CValueHandle::HitTest(float x, float y, float bodyWidth, float bodyHeight)
{
    Refresh();
    return std::fabs(x - bodyWidth * m_valueX) <= Width(bodyWidth) / 2 &&
           std::fabs(y - bodyHeight * m_valueY) <= Height(bodyHeight) / 2;
}

namespace {

// One axis: the fraction clamped to the minimum (read from its source when there is one) and range, kept in the
// handle and written to the bound value.
void MoveAxis(float fraction, float* bound, float& value, float& minimum, const float* minimumSource, float range)
{
    // An unbound axis stays where it is.
    if (!bound)
        return;
    if (minimumSource)
        minimum = *minimumSource;
    // Minimum 0.25 and range 0.5 turn a fraction of 0.9 into 0.75. The range must not be negative,
    // as std::clamp needs ordered limits.
    value = std::clamp(fraction, minimum, minimum + range);
    *bound = value;
}

} // namespace

void CValueHandle::MoveTo(float x, float y, float bodyWidth, float bodyHeight)
{
    MoveAxis(x / bodyWidth, m_boundX, m_valueX, m_minX, m_minXSource, m_rangeX);
    MoveAxis(y / bodyHeight, m_boundY, m_valueY, m_minY, m_minYSource, m_rangeY);
}

} // namespace korvane
