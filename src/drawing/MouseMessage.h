#pragma once
// The record of one mouse event, handed to a module by the editor and passed down the View links of its front
// panel. Positions are grid units of the frame of the component that receives the message.
#include <cstdint>

namespace korvane {

namespace graphics {
class Graphics;
}
class CInstCustom;

struct MouseMessage {
    enum Type : std::int32_t {
        kLeftDown = 0,
        kLeftUp = 1,
        kLeftUpCaptured = 2,
        kMove = 3,
        kMoveCaptured = 4,
        kRightDown = 5,
        kRightUp = 6,
        kLeftDoubleClick = 7,
        kRightDoubleClick = 8,
    };

    // A graphics object on the window's client area, for components that draw at once.
    graphics::Graphics* m_pGraphics = nullptr;
    // Position in the receiving component's frame.
    float m_x = 0.0f;
    float m_y = 0.0f;
    // The same position in the panel's frame; transforms leave it alone.
    float m_untransformedX = 0.0f;
    float m_untransformedY = 0.0f;
    // Pixels per grid unit of the view.
    float m_scale = 1.0f;
    // The point in pixels (two int32) from which the editor computed the position.
    const std::int32_t* m_pPixelPoint = nullptr;
    // Set by a component that used the message.
    std::uint8_t m_handled = 0;
    // Set to end the delivery over the remaining links of the current output.
    std::uint8_t m_stop = 0;
    std::int32_t m_type = kLeftDown;
    // The Module GUI that entered the message into its panel.
    CInstCustom* m_pSource = nullptr;
};

} // namespace korvane
