// Stand-in until the shared geometry lands.
#include "editor/CSchematicWnd.h"

#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"

#include <algorithm>

namespace korvane {

void CSchematicWnd::SnapToGrid(POINT& point) const
{
    const float z = m_modifier.GetZoom();
    const auto round = [](float v) { return static_cast<int>(v + 0.5f); };
    const graphics::PointF o = m_modifier.GetViewOrigin();
    const graphics::PointF p = m_modifier.ToSchematicPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    const RECT client = GetClientRect();
    point.x = std::max(0, std::min(round(z * static_cast<float>(round(p.X / z)) - o.X),
                                   std::min(static_cast<int>(client.right), round(255 * z - o.X))));
    point.y = std::max(0, std::min(round(z * static_cast<float>(round(p.Y / z)) - o.Y),
                                   std::min(static_cast<int>(client.bottom), round(255 * z - o.Y))));
}

bool CSchematicWnd::FindLinkAt(POINT point, LinkHandle& link) const
{
    const auto* module = static_cast<CInstModule*>(m_modifier.GetCurrentModule().GetComponent());
    if (!module)
        return false;
    const float z = m_modifier.GetZoom();
    const graphics::PointF p = m_modifier.ToSchematicPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    const SchematicContainer& container = *module->GetContainer();
    for (int i = 0; i < container.GetLinkCount(); ++i) {
        const LinkHandle candidate(container.GetLink(i));
        if (candidate.HitTest(p.X, p.Y, z / 8.0f + 4.0f, z)) {
            link = candidate;
            return true;
        }
    }
    return false;
}

} // namespace korvane
