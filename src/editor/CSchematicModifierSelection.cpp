// The selection and its queries, hit testing, bounds, the action list and the traversal of value editors.
#include "editor/CSchematicModifier.h"

#include "editor/CSchematicWnd.h"
#include "editor/NavigatorStrip.h"
#include "editor/SelectionLinks.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/WindowMessages.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <array>

namespace korvane {

namespace {

// Keeps the ordered list of components selected in the schematic and answers questions about it:
// what lies at a point or in a rectangle, how far it extends, which actions it offers and which
// value is edited next. Point and rectangle queries read the shown module's container afresh
// through GetAllComponents, and what they find is toggled or set into m_selection. The predicates,
// the action list and EditValue then read that list. Its order matters, since hit testing tries
// the latest selected component first while value editing takes the earliest suitable one.
// Replacing a selection goes through ClearSelection, which also resets the owner's panel editor.
bool HasFrontPanelGuis(const ComponentHandle& handle)
{
    // The module test must stay first: the static_cast is valid only for a module, and the &&
    // skips it for any other component.
    return handle.IsModule() && static_cast<CInstModule*>(handle.GetComponent())->FindFrontPanelGui();
}

// The block rectangle contains the point: left and top inclusive, right and bottom exclusive.
bool BlockContains(const graphics::RectF& r, float x, float y)
{
    // The half-open range gives a shared edge to one block only: a block at X 10 with width 20
    // holds 10 up to just under 30, and a neighbour starting at 30 holds 30.
    return r.X <= x && x < r.X + r.Width && r.Y <= y && y < r.Y + r.Height;
}

// Equal edges count as enclosed. With an outer rectangle from 0 to 100, an inner one at 60 with
// width 40 ends at 100 and passes, while width 41 fails.
bool Encloses(const graphics::RectF& outer, const graphics::RectF& inner)
{
    return outer.X <= inner.X && outer.Y <= inner.Y && inner.X + inner.Width <= outer.X + outer.Width &&
           inner.Y + inner.Height <= outer.Y + outer.Height;
}

} // namespace

// ---- Selection ----

bool CSchematicModifier::IsSelected(const ComponentHandle& handle) const
{
    return std::find(m_selection.begin(), m_selection.end(), handle) != m_selection.end();
}

// Deselecting a handle that is not in the list changes nothing, and the order of the remaining
// handles is kept.
void CSchematicModifier::SetSelected(const ComponentHandle& handle, bool selected)
{
    if (selected)
        Select(handle);
    else
        std::erase(m_selection, handle);
}

void CSchematicModifier::ToggleSelected(const ComponentHandle& handle)
{
    SetSelected(handle, !IsSelected(handle));
}

// With notify, and if the setting asks for it, open properties panels are closed first, except
// those whose editor flag is set. The panel editor loses its module in either case.
void CSchematicModifier::ClearSelection(bool notify)
{
    // The flag is up only while the properties close, and m_selection is still full then. The loop
    // walks that list directly, so nothing that ToggleProperties sets off may add or remove
    // entries.
    m_clearing = true;
    if (notify && GetEditorSettings().m_autoCloseProperties) {
        for (const ComponentHandle& handle : m_selection) {
            if (handle.IsPropertiesShown() && !handle.GetEditorFlag())
                handle.ToggleProperties();
        }
    }
    m_clearing = false;
    m_selection.clear();
    if (m_owner)
        m_owner->GetPanelEditor().SetModule(ComponentHandle());
}

// Answers whether a component was hit, not whether it ends up selected: a toggle that deselects it
// also gives true. A miss leaves the selection as it was, so clearing on empty space is the
// caller's decision.
bool CSchematicModifier::SelectAt(int x, int y, bool toggle)
{
    ComponentHandle hit;
    if (!HitTestComponent(x, y, hit))
        return false;
    if (toggle) {
        ToggleSelected(hit);
    } else {
        ClearSelection(true);
        Select(hit);
    }
    return true;
}

// The rectangle must be in schematic pixels at the current zoom, without the view origin, because
// it is compared with GetPixelRect at that zoom. Results come in container order.
std::vector<ComponentHandle> CSchematicModifier::CollectInRect(const graphics::RectF& rect, bool enclose) const
{
    std::vector<ComponentHandle> found;
    const float z = GetZoom();
    for (CInstCustom* component : GetAllComponents()) {
        const ComponentHandle handle(component);
        const graphics::RectF block = handle.GetPixelRect(z);
        if (enclose ? Encloses(rect, block) : RectsOverlap(rect, block))
            found.push_back(handle);
    }
    return found;
}

void CSchematicModifier::SelectEnclosed(int left, int top, int right, int bottom, bool keep)
{
    ToggleSelection(CollectInRect(ToRectF(left, top, right, bottom), true), keep);
}

void CSchematicModifier::SelectTouching(int left, int top, int right, int bottom, bool keep)
{
    ToggleSelection(CollectInRect(ToRectF(left, top, right, bottom), false), keep);
}

// With keep, handles already selected drop out and the others join. Without it the list is empty
// before the loop, so distinct handles are all added; a handle given twice would be toggled twice.
void CSchematicModifier::ToggleSelection(const std::vector<ComponentHandle>& handles, bool keep)
{
    if (!keep)
        ClearSelection(true);
    for (const ComponentHandle& handle : handles)
        ToggleSelected(handle);
}

// The handles must come from a list other than m_selection, which is emptied before the loop reads
// them.
void CSchematicModifier::SetSelection(const std::vector<ComponentHandle>& handles)
{
    ClearSelection(true);
    for (const ComponentHandle& handle : handles)
        Select(handle);
}

// Appends in selection order without emptying the output first. The pointers are borrowed from the
// handles.
void CSchematicModifier::GetSelectionPtrArray(std::vector<CInstCustom*>& out) const
{
    for (const ComponentHandle& handle : m_selection)
        out.push_back(handle.GetComponent());
}

bool CSchematicModifier::AnySelectedIsModule() const
{
    return std::any_of(m_selection.begin(), m_selection.end(), [](const auto& h) { return h.IsModule(); });
}

// True for an empty selection, as all_of is, so a caller that needs at least one module must check
// that as well.
bool CSchematicModifier::AllSelectedAreModules() const
{
    return std::all_of(m_selection.begin(), m_selection.end(), [](const auto& h) { return h.IsModule(); });
}

bool CSchematicModifier::AnySelectedHasFrontPanelGuis() const
{
    return std::any_of(m_selection.begin(), m_selection.end(), HasFrontPanelGuis);
}

bool CSchematicModifier::AnySelectedShowsPanel() const
{
    return std::any_of(m_selection.begin(), m_selection.end(), [](const auto& h) { return h.IsPanelShown(); });
}

// Components whose panel is hidden are ignored, so a selection without shown panels answers false.
bool CSchematicModifier::AnySelectedPanelEditOff() const
{
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [](const auto& h) { return h.IsPanelShown() && h.IsPanelEditOff(); });
}

bool CSchematicModifier::AnySelectedPanelGuiFlag() const
{
    return std::any_of(m_selection.begin(), m_selection.end(), [](const auto& h) { return h.GetPanelGuiFlag() != 0; });
}

bool CSchematicModifier::IsSinglePropertiesShown() const
{
    // The size test guards front(), which is undefined on an empty vector.
    return m_selection.size() == 1 && m_selection.front().IsPropertiesShown();
}

// Each component flips on its own, so a mixed selection stays mixed, unlike in
// ToggleSelectedEditPanels.
void CSchematicModifier::ToggleSelectedProperties()
{
    for (const ComponentHandle& handle : m_selection) {
        if (handle.HasPropertiesGui())
            handle.ToggleProperties();
    }
}

void CSchematicModifier::SetSelectedEditorFlag(bool on)
{
    for (const ComponentHandle& handle : m_selection) {
        if (handle.HasPropertiesGui())
            handle.SetEditorFlag(on);
    }
}

// Brings a mixed selection to one state. If one of three shown panels has editing off, only that
// one is toggled and all three are on; the next call finds none off and toggles all three.
void CSchematicModifier::ToggleSelectedEditPanels()
{
    // Must be read before the loop, since each toggle can change the answer.
    const bool off = AnySelectedPanelEditOff();
    for (const ComponentHandle& handle : m_selection) {
        if (handle.IsPanelShown() && handle.IsPanelEditOff() == off)
            handle.TogglePanelEdit();
    }
}

// Mixed selections lean the other way here: if any flag is set, only the set ones are toggled,
// which clears them; if none is, every component with front panel GUIs is toggled.
void CSchematicModifier::ToggleSelectedPanelGuiFlags()
{
    const bool on = AnySelectedPanelGuiFlag();
    for (const ComponentHandle& handle : m_selection) {
        if (handle.HasFrontPanelGuis() && (handle.GetPanelGuiFlag() != 0) == on)
            handle.TogglePanelGuiFlag();
    }
}

// ---- Hit testing and bounds ----

bool CSchematicModifier::HitTestComponent(int x, int y, ComponentHandle& hit) const
{
    if (!m_pSynth)
        return false;
    // The first hit wins, so this order is the priority: selected components from the latest back,
    // then the whole container from its last component to its first. Selected ones appear twice,
    // which only repeats a failed test.
    std::vector<ComponentHandle> order(m_selection.rbegin(), m_selection.rend());
    const std::vector<CInstCustom*> all = GetAllComponents();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        order.emplace_back(*it);
    const float z = GetZoom();
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    const bool plugin = IsPluginMode();
    const bool control = GetKeyState(VK_CONTROL) < 0;
    for (const ComponentHandle& handle : order) {
        // In plug-in mode only modules can be hit by their block, but the caption test below still
        // applies to every component.
        const bool byBlock = (!plugin || handle.IsModule()) && BlockContains(handle.GetPixelRect(z), px, py);
        // A component with an empty caption can be hit at its caption box only while Ctrl is held.
        // The box is tested only when the block was missed.
        const bool byCaption = !byBlock && (!handle.GetCaption().empty() || control) &&
                               handle.HitCaptionBox(m_owner, px, py, z);
        if (byBlock || byCaption) {
            hit = handle;
            return true;
        }
    }
    return false;
}

graphics::RectF CSchematicModifier::GetBounds(const std::vector<ComponentHandle>& handles, bool withLinks,
                                              bool withCaptions) const
{
    if (handles.empty())
        return {};
    const float z = GetZoom();
    // Starts from a real block because a zero rectangle would pull the union towards the origin.
    // An empty list has returned a zero rectangle before this.
    graphics::RectF bounds = handles.front().GetPixelRect(z);
    for (const ComponentHandle& handle : handles) {
        bounds = UnionRect(bounds, handle.GetPixelRect(z));
        if (withCaptions && !handle.GetCaption().empty())
            bounds = UnionRect(bounds, handle.GetCaptionBox(m_owner, z));
    }
    if (withLinks) {
        for (const LinkHandle& link : CollectInternalLinks(handles))
            bounds = UnionRect(bounds, link.GetBounds(z));
    }
    return bounds;
}

graphics::RectF CSchematicModifier::GetSelectionBounds(bool withLinks) const
{
    return GetBounds(m_selection, withLinks, false);
}

// Builds a new list in container index order on each call, empty when no module is shown.
// HitTestComponent relies on this order for its priority.
std::vector<CInstCustom*> CSchematicModifier::GetAllComponents() const
{
    std::vector<CInstCustom*> all;
    if (CInstModule* module = CurrentModule()) {
        const SchematicContainer& container = *module->GetContainer();
        for (int i = 0; i < container.GetComponentCount(); ++i)
            all.push_back(container.GetComponent(i));
    }
    return all;
}

// The null handle means there is no other component to go to, including when the container's order
// comes back to the one given.
ComponentHandle CSchematicModifier::GetNextInReadingOrder(const ComponentHandle& handle) const
{
    CInstModule* module = CurrentModule();
    CInstCustom* next = module ? module->GetContainer()->NextInColumnOrder(handle.GetComponent(), false) : nullptr;
    return ComponentHandle(next == handle.GetComponent() ? nullptr : next);
}

ComponentHandle CSchematicModifier::GetPreviousInReadingOrder(const ComponentHandle& handle) const
{
    CInstModule* module = CurrentModule();
    CInstCustom* previous =
        module ? module->GetContainer()->PreviousInColumnOrder(handle.GetComponent(), false) : nullptr;
    return ComponentHandle(previous == handle.GetComponent() ? nullptr : previous);
}

// ---- Actions ----

std::vector<std::int16_t> CSchematicModifier::GetAvailableActions() const
{
    const std::size_t n = m_selection.size();
    // Stays a null handle unless exactly one component is selected, so the rows that query it
    // count on a null handle answering false.
    const ComponentHandle single = n == 1 ? m_selection.front() : ComponentHandle();
    const bool panels = AnySelectedHasFrontPanelGuis();
    // The row order is the button order that ActionAt indexes. With one component selected index 1
    // is Set Name, with two it is Make Module, because rows not offered leave no gap.
    const std::array<std::pair<SchematicAction, bool>, 13> rows{{
        {kActionDelete, true},
        {kActionSetName, n == 1},
        {kActionMoveIntoModule, single.IsModule() && single.IsEditableInBasicMode()},
        {kActionMakeModule, n >= 1},
        {kActionLinkSelected, n >= 2},
        {kActionAddToToolbox, AnySelectedIsModule()},
        {kActionProperties, single.CanEditProperties()},
        {kActionToggleFrontPanel, single.CanEditFrontPanel()},
        {kActionToggleMinimize, panels && n == 1},
        {kActionToggleShowInParent, panels},
        {kActionToggleEditPanel, AnySelectedShowsPanel()},
        {kActionCreateVstOrVsti, single.HasOnlyMonoOrMidiConnectors()},
        {kActionCreateStandalone, single.IsModule()},
    }};
    std::vector<std::int16_t> actions;
    for (const auto& [code, offered] : rows) {
        if (offered)
            actions.push_back(code);
    }
    return actions;
}

int CSchematicModifier::GetAvailableActionCount() const
{
    return static_cast<int>(GetAvailableActions().size());
}

// The list is rebuilt from the current selection, so an index holds only until the selection
// changes. Out of range gives -1, for which GetActionName returns an empty string.
int CSchematicModifier::ActionAt(int index) const
{
    const std::vector<std::int16_t> actions = GetAvailableActions();
    return index >= 0 && index < static_cast<int>(actions.size()) ? actions[index] : -1;
}

std::string CSchematicModifier::GetActionName(int code)
{
    // Indexed by action code, not by button position. Names that have no row in
    // GetAvailableActions, such as Toggle Auto Sync, must keep their place or the later codes
    // would shift.
    static constexpr const char* kNames[] = {"Delete",
                                             "Set Name",
                                             "Move Into Module",
                                             "Make Module",
                                             "Link Selected",
                                             "Add to Toolbox",
                                             "Toggle Edit Panel",
                                             "Toggle Show in Parent",
                                             "Properties",
                                             "Create VST",
                                             "Create VST/VSTi",
                                             "Toggle Auto Sync",
                                             "Toggle Front Panel",
                                             "Toggle Minimize",
                                             "Create Standalone"};
    return code >= 0 && code < static_cast<int>(std::size(kNames)) ? kNames[code] : std::string();
}

// ---- Value editors ----

void CSchematicModifier::EditValue(CInstCustom* component, bool forward)
{
    CInstModule* module = CurrentModule();
    if (!module)
        return;
    ComponentHandle target;
    if (!component) {
        const auto editable = std::find_if(m_selection.begin(), m_selection.end(),
                                           [](const auto& h) { return h.HasValueEdit(); });
        if (editable != m_selection.end())
            target = *editable;
    }
    SchematicContainer& container = *module->GetContainer();
    if (target.IsNull())
        target = ComponentHandle(forward ? container.NextInColumnOrder(component, true)
                                         : container.PreviousInColumnOrder(component, true));
    if (target.IsNull())
        return;
    // Going forward, coming back to the same component ends the editing with a redraw. Going
    // backward has no such stop, so the same component is opened again.
    if (forward && target.GetComponent() == component) {
        RedrawViewsExcept(nullptr);
        return;
    }
    // A target that is already selected keeps the whole selection; any other target replaces it.
    if (!IsSelected(target)) {
        ClearSelection(true);
        Select(target);
    }
    if (!component)
        RedrawViewsExcept(nullptr);
    target.BeginValueEdit();
}

void CSchematicModifier::EditNextValue(CInstCustom* component)
{
    EditValue(component, true);
}

void CSchematicModifier::EditPreviousValue(CInstCustom* component)
{
    EditValue(component, false);
}

} // namespace korvane
