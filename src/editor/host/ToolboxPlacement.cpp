#include "editor/host/ToolboxPlacement.h"

#include "editor/CSchematicWnd.h"
#include "model/CInstCustom.h"

#include <algorithm>

namespace korvane {

namespace {

// Every schematic spans this many grid units in each direction.
constexpr float kExtent = 255.0f;

} // namespace

bool PlaceFromToolbox(CSchematicWnd& window, std::int16_t typeId, POINT screen)
{
    CSchematicModifier& modifier = window.GetModifier();
    if (!window.IsEditingEnabled() || window.m_selectionDrag || !modifier.CanInsert(typeId))
        return false;
    const float z = modifier.GetZoom();
    const POINT client = window.ScreenToClient(screen);
    const graphics::PointF p = modifier.ToSchematicPoint(static_cast<float>(client.x), static_cast<float>(client.y));
    // Made from the type's record: the engine refreshes and the component is attached to the window at once.
    const ComponentHandle made = modifier.CreateComponentFromRecord(
        modifier.GetCurrentModule(), static_cast<int>(std::clamp(p.X, 0.0f, kExtent * z)),
        static_cast<int>(std::clamp(p.Y, 0.0f, kExtent * z)), typeId);
    if (made.IsNull())
        return false;
    // The whole block inside the schematic.
    const GridRect block = made.GetGridRect();
    const int extent = static_cast<int>(kExtent);
    made.MoveBy(std::max(0, -block.left) - std::max(0, block.left + block.width - extent),
                std::max(0, -block.top) - std::max(0, block.top + block.height - extent), 0);
    // The press counts as made on the component's own grid point, so that the component stands under the pointer
    // from the first move on.
    const CInstCustom& component = *made.GetComponent();
    const graphics::PointF at =
        modifier.ToScreenPoint(static_cast<float>(component.m_x) * z, static_cast<float>(component.m_y) * z);
    window.SetFocus();
    window.StartInsertDrag({made}, {static_cast<int>(at.X + 0.5f), static_cast<int>(at.Y + 0.5f)});
    return true;
}

} // namespace korvane
