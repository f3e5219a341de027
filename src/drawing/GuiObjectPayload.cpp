/*
 * Reads and writes the stored placement fields; on loading, the version decides which fields are
 * present and the edge flags whether a panel rectangle follows them.
 */
#include "drawing/GuiObjectPayload.h"

namespace korvane {

void GuiObjectPayload::LoadData(CArchive& ar, int version, bool panelGui)
{
    if (panelGui && version < 10)
        return;
    ar >> m_x >> m_y;
    // Fields that an older version lacks keep the values they had before the call.
    if (version >= 53)
        ar >> m_moduleWidth >> m_moduleHeight;
    if (version >= 55) {
        ar >> m_edgeFlags;
        if ((m_edgeFlags & kAllEdges) == kAllEdges) {
            // For a 6 x 3 module, a hidden border gives a 4 x 3 panel at (-1, 0); a shown one
            // gives 2 x 1 and leaves the position alone.
            if (m_edgeFlags & kBorderHidden) {
                m_panelX = -1.0f;
                m_panelY = 0.0f;
                m_panelWidth = static_cast<float>(m_moduleWidth - 2);
                m_panelHeight = static_cast<float>(m_moduleHeight);
            } else {
                m_panelWidth = static_cast<float>(m_moduleWidth - 4);
                m_panelHeight = static_cast<float>(m_moduleHeight - 2);
            }
        } else {
            ar >> m_panelX >> m_panelY >> m_panelWidth >> m_panelHeight;
        }
    }
    if (version >= 56)
        m_visible = ar.ReadByte() != 0 ? 1 : 0;
}

void GuiObjectPayload::SaveData(CArchive& ar) const
{
    ar << m_x << m_y << m_moduleWidth << m_moduleHeight << m_edgeFlags;
    // Must mirror the test in LoadData, or the reader would take the wrong bytes for the
    // visibility.
    if ((m_edgeFlags & kAllEdges) != kAllEdges)
        ar << m_panelX << m_panelY << m_panelWidth << m_panelHeight;
    ar << static_cast<std::uint8_t>(m_visible != 0 ? 1 : 0);
}

} // namespace korvane
