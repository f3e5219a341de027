#pragma once
// The stored fields of the GUI Object family (GUI Object, Module GUI, Module Properties GUI): the view's offset
// inside its parent view, the module size kept while the panel is shown, the panel rectangle inside the module's
// body, the edges the panel sticks to and the visibility.
#include "platform/Archive.h"

#include <cstdint>

namespace korvane {

struct GuiObjectPayload {
    // Edge-stick bits of m_edgeFlags.
    static constexpr std::uint8_t kLeft = 0x01;
    static constexpr std::uint8_t kTop = 0x02;
    static constexpr std::uint8_t kRight = 0x04;
    static constexpr std::uint8_t kBottom = 0x08;
    static constexpr std::uint8_t kAllEdges = 0x0F;
    // The border was hidden when saved.
    static constexpr std::uint8_t kBorderHidden = 0x10;

    // Offset of the view inside the parent view, grid units.
    float m_x = 0.0f;
    float m_y = 0.0f;
    // The module's size while the panel is shown, grid units.
    std::int32_t m_moduleWidth = 6;
    std::int32_t m_moduleHeight = 3;
    // The panel rectangle inside the module's body, grid units.
    float m_panelX = 1.0f;
    float m_panelY = 1.0f;
    float m_panelWidth = 2.0f;
    float m_panelHeight = 1.0f;
    std::uint8_t m_edgeFlags = kAllEdges;
    std::uint8_t m_visible = 1;

    // The fields a file of the format version holds. A panel GUI (Module GUI, Module Properties GUI) reads
    // nothing from files older than version 10. A panel stuck to all four edges is rebuilt from the module size.
    void LoadData(CArchive& ar, int version, bool panelGui);
    // Always the current form.
    void SaveData(CArchive& ar) const;
};

} // namespace korvane
