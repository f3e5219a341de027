#pragma once
// CDisplayBase: the signal displays' block, a resizable black panel of W x H grid units with a grid frame, axis
// labels and a trace of n values with a dot on each. Values are drawn at t(i) = i / n of the frame's width, or with
// the log flag at log2(i / n) x 0.1 + 1; height 0 to 1 from the bottom, or -1 to 1 around the middle with the centre
// flag. A point whose position is not finite (a scaling by 0, log2(0), a level of minus infinity decibels) is not
// drawn, nor are the lines to and from it. Only W and H are saved.
#include "model/CInstCustom.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

class CDisplayBase : public CInstCustom {
public:
    CDisplayBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    void SetSize(float width, float height) override;
    bool IsResizable() override { return true; }
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    // The axis labels of the display, drawn before the trace; (ox, oy) is the block's top-left pixel.
    virtual void DrawLabels(graphics::Graphics& graphics, float zoom, float ox, float oy);
    // A vertical mark at fraction t of the axis with its value tag below it; nothing for a t that is not finite.
    void DrawXLabel(graphics::Graphics& graphics, float zoom, float ox, float oy, float t, const std::string& text,
                    bool highlight);
    // A horizontal mark at fraction f from the top with its value tag; nothing for an f that is not finite.
    void DrawYLabel(graphics::Graphics& graphics, float zoom, float ox, float oy, float f, const std::string& text,
                    bool highlight);

    // The point of value i in pixels for a block at (ox, oy); false when it is not finite.
    bool TracePoint(int i, float zoom, float ox, float oy, graphics::PointF& point) const;

    std::vector<float> m_values;
    float m_width = 40.0f;
    float m_height = 20.0f;
    std::int32_t m_count = 256;
    std::uint8_t m_log = 0;
    std::uint8_t m_centre = 1;

protected:
    // The repaint request of a display whose module is on screen.
    void RequestRepaint();

private:
    void DrawBody(graphics::Graphics& graphics, float zoom, float ox, float oy);
};

} // namespace korvane
