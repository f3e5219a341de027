#pragma once
// Value handles: the draggable markers inside the schematic bodies of the stream controls (Slider, ADSR Ctrl). A
// handle sits at a position given in fractions of its owner's body; an axis bound to one of the owner's values shows
// that value and sets it when the handle is moved, clamped to the axis range, whose minimum may follow another of the
// owner's values.
#include "platform/graphics/Graphics.h"

#include <cstdint>

namespace korvane {

class CValueHandleBase {
public:
    CValueHandleBase(int tag, float valueX, float valueY, float width, float height, float* boundX, float* boundY);
    virtual ~CValueHandleBase() = default;

    // Draws the handle; the graphics origin is the body's top-left. Nothing here.
    virtual void Draw(graphics::Graphics& graphics, float zoom, float bodyWidth, float bodyHeight);
    // Whether the point (grid units from the body's top-left) lies on the handle. Never here.
    virtual bool HitTest(float x, float y, float bodyWidth, float bodyHeight);
    // Moves the handle's bound axes to the point; nothing here.
    virtual void MoveTo(float x, float y, float bodyWidth, float bodyHeight);
    // The x minimum follows the value (read before each move); the range is its width.
    virtual void SetMinXSource(float* minimum, float range);
    virtual void SetRangeX(float minimum, float range);
    virtual void SetRangeY(float minimum, float range);
    virtual void SetColour(graphics::ARGB colour);

    float m_valueX;
    float m_valueY;
    float m_width;
    float m_height;
    float m_minX = 0.0f;
    float m_rangeX = 1.0f;
    float m_minY = 0.0f;
    float m_rangeY = 1.0f;
    float* m_minXSource = nullptr;
    float* m_minYSource = nullptr;
    float* m_boundX;
    float* m_boundY;
    std::int32_t m_tag;
    graphics::ARGB m_colour = 0x80FFFFFF;
    // The size is multiplied by the body's width (height) when set.
    std::uint8_t m_scaleWidth = 1;
    std::uint8_t m_scaleHeight = 1;
};

class CValueHandle : public CValueHandleBase {
public:
    using CValueHandleBase::CValueHandleBase;

    // A filled rounded rectangle centred on the position, corners one grid unit across.
    void Draw(graphics::Graphics& graphics, float zoom, float bodyWidth, float bodyHeight) override;
    // Edges included.
    bool HitTest(float x, float y, float bodyWidth, float bodyHeight) override;
    void MoveTo(float x, float y, float bodyWidth, float bodyHeight) override;

private:
    // The values of the bound axes.
    void Refresh();
    float Width(float bodyWidth) const { return m_scaleWidth ? m_width * bodyWidth : m_width; }
    float Height(float bodyHeight) const { return m_scaleHeight ? m_height * bodyHeight : m_height; }
};

} // namespace korvane
