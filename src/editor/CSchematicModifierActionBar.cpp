#include "editor/CSchematicModifier.h"

namespace korvane {

namespace {

// Bounds at most this wide or high hold no bar.
constexpr float kEmptyExtent = 1.1920929e-7f;

} // namespace

graphics::RectF CSchematicModifier::GetActionButtonRect(const graphics::RectF& box, int index) const
{
    const float z = GetZoom();
    return {box.X + 2 * z * static_cast<float>(index) + 0.5f * z, box.Y + box.Height + 1, 2 * z, 2 * z};
}

graphics::RectF CSchematicModifier::GetActionBarButtonRect(int index) const
{
    return GetActionButtonRect(GetSelectionBounds(true), index);
}

int CSchematicModifier::GetActionButtonAt(float x, float y) const
{
    const graphics::RectF bounds = GetSelectionBounds(true);
    if (bounds.Width <= kEmptyExtent || bounds.Height <= kEmptyExtent)
        return -1;
    const int count = GetAvailableActionCount();
    for (int i = 0; i < count; ++i) {
        const graphics::RectF r = GetActionButtonRect(bounds, i);
        if (r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height)
            return i;
    }
    return -1;
}

} // namespace korvane
