#include "editor/host/EditorClipboard.h"

#include "editor/CSchematicWnd.h"
#include "editor/CloneSelection.h"
#include "editor/ComponentActions.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

namespace {

// Grid positions run from 0 to 255 on each axis.
constexpr int kGridLimit = 255;

// The grid rectangle around the components' blocks.
GridRect GridBounds(const std::vector<ComponentHandle>& handles)
{
    int left = std::numeric_limits<int>::max(), top = left;
    int right = std::numeric_limits<int>::min(), bottom = right;
    for (const ComponentHandle& handle : handles) {
        const GridRect r = handle.GetGridRect();
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.left + r.width);
        bottom = std::max(bottom, r.top + r.height);
    }
    return {left, top, right - left, bottom - top};
}

// The offset (grid units) that brings the near edge to the target, unless the far edge would leave the grid.
int Offset(int target, int near, int size)
{
    return std::clamp(target, 0, std::max(0, kGridLimit - size)) - near;
}

} // namespace

EditorClipboard::~EditorClipboard()
{
    Clear();
}

void EditorClipboard::Clear()
{
    if (!m_module)
        return;
    CEngineLock lock;
    m_module.reset();
}

bool EditorClipboard::IsEmpty() const
{
    return !m_module || m_module->GetContainer()->GetComponentCount() == 0;
}

bool EditorClipboard::Copy(CSchematicWnd& window)
{
    const std::vector<ComponentHandle>& selection = window.GetModifier().GetSelection();
    if (selection.empty())
        return false;
    Clear();
    m_module = std::make_unique<CInstModule>(&m_synth, m_synth.GetRootModule(),
                                             GetComponentTypeRecord(kModuleTypeId), 0, 0);
    CloneSelection(selection, ComponentHandle(m_module.get()));
    return true;
}

bool EditorClipboard::Paste(CSchematicWnd& window)
{
    if (IsEmpty())
        return false;
    CSchematicModifier& modifier = window.GetModifier();
    const SchematicContainer& held = *m_module->GetContainer();
    std::vector<ComponentHandle> sources;
    for (int i = 0; i < held.GetComponentCount(); ++i)
        sources.emplace_back(held.GetComponent(i));
    // What the module on screen may not take (a module input at the top, a second sound output) is not pasted.
    if (!std::ranges::all_of(sources, [&](const ComponentHandle& h) { return modifier.CanInsert(h.GetTypeId()); }))
        return false;
    std::vector<ComponentHandle> clones = CloneSelection(sources, modifier.GetCurrentModule());
    std::erase_if(clones, [](const ComponentHandle& clone) { return clone.IsNull(); });
    if (clones.empty())
        return false;
    const float z = modifier.GetDivisorZoom();
    const graphics::PointF pointer = modifier.ToSchematicPoint(static_cast<float>(window.m_lastPoint.x),
                                                               static_cast<float>(window.m_lastPoint.y));
    const GridRect bounds = GridBounds(clones);
    const int dx = Offset(static_cast<int>(std::lround(pointer.X / z)), bounds.left, bounds.width);
    const int dy = Offset(static_cast<int>(std::lround(pointer.Y / z)), bounds.top, bounds.height);
    // Whole grid units in pixels, rounded so that the controller's division gives them back.
    modifier.MoveComponentsBy(clones, static_cast<int>(std::lround(static_cast<float>(dx) * z)),
                              static_cast<int>(std::lround(static_cast<float>(dy) * z)));
    window.ExecuteEditAction(std::make_unique<InsertComponentsAction>(&modifier, 0, 0, clones));
    modifier.ClearSelection(false);
    for (const ComponentHandle& clone : clones)
        modifier.SetSelected(clone, true);
    window.Repaint();
    return true;
}

} // namespace korvane
