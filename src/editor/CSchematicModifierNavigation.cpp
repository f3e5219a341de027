// Module navigation, function-key bookmarks and the insert restrictions of new components.
#include "editor/CSchematicModifier.h"

#include "editor/CSchematicWnd.h"
#include "editor/NavigatorStrip.h"
#include "editor/ZoomSlider.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"

#include <algorithm>
#include <initializer_list>

namespace korvane {

namespace {

// The number shown for bookmark key k is k - 111 (F1 shows 1).
constexpr int kBookmarkKeyBase = 111;

// Module inputs and outputs and the Module Wireless Output: only inside a module.
constexpr int kBoundaryTypes[] = {2,   3,   4,   5,   23,  24,  60,  61,  73,  74,  75,  76,  80,  81,
                                  82,  83,  91,  92,  112, 113, 114, 115, 122, 123, 135, 136, 138, 139, 419};

// Types the design holds once, and the registration that tells whether it holds one.
constexpr int kXMidiIn = 6;
constexpr int kXLeftOut = 9;
constexpr int kXRightOut = 10;
constexpr int kModuleGui = 16;
constexpr int kAsioIn = 158;
constexpr int kAsioOut = 160;
constexpr int kDirectSoundOut = 169;
constexpr int kTooltipHelp = 170;
constexpr int kToChildMguis = 187;
constexpr int kToParentMgui = 188;
constexpr int kPresetManager = 190;
constexpr int kToChildPresets = 202;
constexpr int kModulePropertiesGui = 400;
constexpr int kVstPluginInfo = 427;
constexpr int kDelayCompensation = 453;

// Turns a condition into the count GetInsertRestriction reports: 1 while the type may still be
// inserted, 0 when it may not.
int AllowedWhen(bool condition)
{
    return condition ? 1 : 0;
}

} // namespace

// ---- Showing modules ----

void CSchematicModifier::ShowModule(CInstModule* module)
{
    // The zoom and origin are read before the switch, so the engine receives those of the view
    // being left. m_pSynth must be set; ShowHandle, EnterModule and GoToPathIndex test it before
    // they come here.
    const POINT origin = ToPoint(GetViewOrigin());
    m_pSynth->ShowModule(module, m_owner, GetZoom(), origin.x, origin.y);
}

// Shows a module directly, or the module a reference points to. A module handle gives true even if
// it was on show already, while a reference gives true only if the shown module changed.
bool CSchematicModifier::ShowHandle(const ComponentHandle& handle)
{
    if (!m_pSynth)
        return false;
    if (handle.IsModule()) {
        ShowModule(static_cast<CInstModule*>(handle.GetComponent()));
        return true;
    }
    if (!handle.IsModuleReference())
        return false;
    // Success of the reference is read from the current module before and after the call, so a
    // reference to the module already shown counts as failure and OpenModule then leaves the
    // selection alone.
    const CInstModule* before = CurrentModule();
    const POINT origin = ToPoint(GetViewOrigin());
    m_pSynth->ShowReferencedModule(handle.GetComponent(), m_owner, GetZoom(), origin.x, origin.y);
    return CurrentModule() != before;
}

void CSchematicModifier::Select(const ComponentHandle& handle)
{
    // Null handles and repeats are dropped, so a component is not entered twice. It does not
    // repaint; that is left to the caller.
    if (!handle.IsNull() && !IsSelected(handle))
        m_selection.push_back(handle);
}

// Climbs from the current module through its parents and puts each one in front, so the path runs
// from the outermost module to the current one. For B inside A inside the root, the path becomes
// root, A, B with index 2 as current.
void CSchematicModifier::RebuildPath()
{
    m_path.clear();
    for (CInstModule* module = CurrentModule(); module; module = module->GetParent())
        m_path.insert(m_path.begin(), module);
    // Without a current module the path is empty and the index passed is -1.
    if (m_pNavigator)
        m_pNavigator->SetPath(m_path, static_cast<int>(m_path.size()) - 1);
}

// Goes straight to a module, as GoToBookmark does. A module already on the path only moves the
// navigator's position, which keeps the deeper levels for GoForward; one outside the path makes a
// new path.
void CSchematicModifier::EnterModule(const ComponentHandle& module)
{
    if (!m_pSynth || !module.IsModule() || module == GetCurrentModule())
        return;
    CInstModule* target = static_cast<CInstModule*>(module.GetComponent());
    // The switch has to come first, because RebuildPath starts from the current module.
    ShowModule(target);
    const auto found = std::find(m_path.begin(), m_path.end(), target);
    if (m_pNavigator && found != m_path.end())
        m_pNavigator->SetCurrent(static_cast<int>(found - m_path.begin()), true);
    else if (found == m_path.end())
        RebuildPath();
    m_selection.clear();
    RepaintOwner();
}

bool CSchematicModifier::OpenModule(const ComponentHandle& module)
{
    if (!ShowHandle(module))
        return false;
    // The selection is dropped only after the switch succeeded, so a handle that cannot be opened
    // leaves it untouched.
    ClearSelection(false);
    if (m_pNavigator) {
        m_pNavigator->Visit(CurrentModule(), true);
        // The navigator decides what remains of the path after a visit, so the path is copied back
        // from it rather than worked out here.
        m_path = m_pNavigator->GetPath();
        const int position = m_pNavigator->GetCurrent();
        // If the path goes on below the shown module, the next module on it gets selected. With
        // root, A, B and position 1, A is shown and B is selected.
        if (position + 1 < static_cast<int>(m_path.size()))
            Select(ComponentHandle(m_path[position + 1]));
    }
    return true;
}

bool CSchematicModifier::GoUp()
{
    // Kept before the switch, since afterwards CurrentModule gives the parent. It is needed to
    // select the module just left.
    CInstModule* left = CurrentModule();
    CInstModule* parent = left ? left->GetParent() : nullptr;
    if (!parent)
        return false;
    ShowModule(parent);
    ClearSelection(false);
    Select(ComponentHandle(left));
    // Only the navigator's position moves. The path is not shortened here, so GoForward can lead
    // back down.
    if (m_pNavigator)
        m_pNavigator->StepBack(true);
    return true;
}

// Shows a module of the existing path and selects the next one below it, if there is one. The
// navigator's position is not moved here: GoForward moves it before this call and GoToPathLevel
// after it.
void CSchematicModifier::GoToPathIndex(int index)
{
    if (!m_pNavigator || !m_pSynth || index < 0 || index >= static_cast<int>(m_path.size()))
        return;
    ShowModule(m_path[index]);
    ClearSelection(true);
    if (index + 1 < static_cast<int>(m_path.size()))
        Select(ComponentHandle(m_path[index + 1]));
    if (m_owner) {
        m_owner->Repaint();
        m_owner->RedrawToolbox();
    }
    ShowZoomOnSlider();
}

bool CSchematicModifier::GoForward()
{
    // The navigator moves first, and its refusal ends the step before any module is switched.
    if (!m_pNavigator || !m_pNavigator->SetCurrent(m_pNavigator->GetCurrent() + 1, true))
        return false;
    if (CSchematicModifier* controller = m_pNavigator->GetController())
        controller->GoToPathIndex(m_pNavigator->GetCurrent());
    return true;
}

void CSchematicModifier::GoToPathLevel(int index)
{
    // An index past the end means the deepest level: with three modules, 7 becomes 2. An empty
    // path gives -1 and is refused by the next check.
    index = std::min(index, static_cast<int>(m_path.size()) - 1);
    if (index < 0 || !m_pNavigator)
        return;
    GoToPathIndex(index);
    m_pNavigator->SetCurrent(index, true);
}

// ---- Bookmarks ----

void CSchematicModifier::SetBookmark(int key, const ComponentHandle& module)
{
    // Works as a toggle: setting a key again for the module it already holds removes the bookmark.
    // In the other cases the old binding of the key goes and the new one is made below.
    if (const auto bound = m_bookmarks.find(key); bound != m_bookmarks.end()) {
        // Compared before the erase, which makes the iterator invalid.
        const bool same = bound->second == module;
        m_bookmarks.erase(bound);
        if (same) {
            RefreshNavigator(false);
            return;
        }
    }
    // The module may still sit under another key. Removing that entry keeps one key per module,
    // which RemoveBookmarks and GetBookmarkNumber rely on when they stop at the first match.
    const auto other = std::find_if(m_bookmarks.begin(), m_bookmarks.end(),
                                    [&](const auto& entry) { return entry.second == module; });
    if (other != m_bookmarks.end())
        m_bookmarks.erase(other);
    // emplace does not overwrite an existing key; it works here because the key's old entry was
    // erased above.
    m_bookmarks.emplace(key, module);
    RefreshNavigator(false);
}

void CSchematicModifier::BookmarkCurrentModule(int key)
{
    SetBookmark(key, GetCurrentModule());
}

void CSchematicModifier::RemoveBookmarks(const ComponentHandle& module)
{
    // One erase is enough, since SetBookmark leaves a module under a single key. The navigator is
    // refreshed even if there was no bookmark.
    const auto found = std::find_if(m_bookmarks.begin(), m_bookmarks.end(),
                                    [&](const auto& entry) { return entry.second == module; });
    if (found != m_bookmarks.end())
        m_bookmarks.erase(found);
    RefreshNavigator(false);
}

// Jumps to the module of a key, or back again if that module is already on show. From A, the key
// of B shows B and remembers A; the same key once more shows A and remembers B.
void CSchematicModifier::GoToBookmark(int key)
{
    const auto bound = m_bookmarks.find(key);
    if (bound == m_bookmarks.end())
        return;
    ComponentHandle target = bound->second;
    if (target == GetCurrentModule() && !m_previousModule.IsNull())
        target = m_previousModule;
    // Has to be stored before EnterModule changes the current module, and after the target was
    // chosen from the old value.
    m_previousModule = GetCurrentModule();
    EnterModule(target);
}

int CSchematicModifier::GetBookmarkNumber(const ComponentHandle& module) const
{
    for (const auto& [key, bound] : m_bookmarks) {
        // The key codes of F1 to F12 are 112 to 123, which gives 1 to 12. That leaves 0 free to
        // mean no bookmark.
        if (bound == module)
            return key - kBookmarkKeyBase;
    }
    return 0;
}

// ---- Insert restrictions ----

int CSchematicModifier::GetInsertRestriction(int typeId) const
{
    // The result is 0 for a type that may not be inserted now, 1 for a restricted type that still
    // may, and -1 where no limit applies. Without an engine nothing may be inserted.
    if (!m_pSynth)
        return 0;
    CInstModule* module = CurrentModule();
    // Stays null in the root module as well as without a current one, so each rule below that asks
    // for inside refuses the type there.
    CInstModule* inside = module && module != m_pSynth->GetRootModule() ? module : nullptr;
    if (std::find(std::begin(kBoundaryTypes), std::end(kBoundaryTypes), typeId) != std::end(kBoundaryTypes))
        return inside ? -1 : 0;
    switch (typeId) {
    case kXMidiIn:
        // These types are unique in the whole design: the engine's pointer is set while one
        // exists, and where the user stands does not matter.
        return AllowedWhen(!m_pSynth->m_pHostMidiIn);
    case kXLeftOut:
        return AllowedWhen(!m_pSynth->m_pLeftOut);
    case kXRightOut:
        return AllowedWhen(!m_pSynth->m_pRightOut);
    case kAsioIn:
        return AllowedWhen(!m_pSynth->m_pAsioIn);
    case kAsioOut:
        return AllowedWhen(!m_pSynth->m_pAsioOut);
    case kDirectSoundOut:
        return AllowedWhen(!m_pSynth->m_pDirectSoundOut);
    case kModuleGui:
        // A module takes one such component, but while recording is on a further one is accepted
        // although the first exists. The properties type below follows the same rule with its own
        // record state.
        return AllowedWhen(inside && (!inside->FindFrontPanelGui() || inside->IsFrontPanelRecordOn()));
    case kModulePropertiesGui:
        return AllowedWhen(inside && (!inside->FindPropertiesGui() || inside->IsPropertiesRecordOn()));
    case kTooltipHelp:
        // From here on the limit is one per module rather than one per design, so another module
        // may still take its own.
        return AllowedWhen(inside && !inside->FindTooltipHelp());
    case kToChildMguis:
        return AllowedWhen(inside && !inside->m_pToChildMGuis);
    case kToParentMgui:
        return AllowedWhen(inside && !inside->m_pToParentMGui);
    case kPresetManager:
        return AllowedWhen(inside && !inside->m_pPresetManager);
    case kToChildPresets:
        return AllowedWhen(inside && !inside->m_pToChildPresets);
    case kVstPluginInfo:
    case kDelayCompensation:
        // No pointer is kept for these two types, so the module is searched for a component of the
        // type itself.
        return AllowedWhen(inside && !inside->FindComponentByType(static_cast<std::int16_t>(typeId)));
    default:
        return -1;
    }
}

bool CSchematicModifier::CanInsert(int typeId) const
{
    // Both 1 and -1 count as permission; only 0 refuses.
    return GetInsertRestriction(typeId) != 0;
}

} // namespace korvane
