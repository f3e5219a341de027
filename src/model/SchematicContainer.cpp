/*
 * Owns the components and links of one module level and keeps each component's m_index equal to
 * its place in the array. Editing takes objects out and puts them back at their old index, while
 * deletion goes through Destroy, which stops threads, takes the tree out of the engine and frees
 * it when no push or thread can still be using it. The walks further down recurse through the
 * containers of nested modules, and some through attached modules, each with its own rule for
 * where to stop.
 */
#include "model/SchematicContainer.h"

#include "model/CListSelectorBase.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/persistence/SchematicStatistics.h"
#include "runtime/CEnginePushes.h"
#include "runtime/EngineLock.h"

#include <algorithm>

namespace korvane {

namespace {

constexpr std::int16_t kMidiInTypeId = 144;
// The "PC Keyboard" entry of a MIDI In's list.
constexpr int kPcKeyboardItem = 0;

} // namespace

SchematicContainer::SchematicContainer(CInstModule* owner) : m_pOwner(owner) {}

SchematicContainer::~SchematicContainer()
{
    DeleteAll();
}

void SchematicContainer::DeleteAll()
{
    // A component's links leave this container while it is deleted, so the links array may shrink meanwhile.
    for (int i = 0; i < m_components.GetSize(); ++i)
        Destroy(std::move(m_components[i]));
    // The slots are already null here, since Destroy took each component over; this drops the
    // empty slots, and the next line frees the links that remain.
    m_components.RemoveAll();
    m_links.RemoveAll();
}

void SchematicContainer::Renumber()
{
    for (int i = 0; i < m_components.GetSize(); ++i) {
        // A slot can be null while DeleteAll is moving components out one by one.
        if (m_components[i])
            m_components[i]->m_index = static_cast<std::int16_t>(i);
    }
}

void SchematicContainer::AddComponent(std::unique_ptr<CInstCustom> component)
{
    // The size before the insertion is the new last index. Unlike InsertComponent, this does not
    // attach links.
    component->m_index = static_cast<std::int16_t>(m_components.GetSize());
    m_components.Add(std::move(component));
}

std::unique_ptr<CInstCustom> SchematicContainer::RemoveComponent(CInstCustom* component)
{
    std::unique_ptr<CInstCustom> removed;
    auto& items = m_components.Items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& c) { return c.get() == component; });
    if (found != items.end()) {
        removed = std::move(*found);
        items.erase(found);
    }
    // The component has left the array but is still alive, held by the local pointer. Renumber no
    // longer reaches it, so it keeps its old m_index: taking out index 2 of five moves 3 and 4 to
    // 2 and 3, and InsertComponent can later put it back at 2.
    component->DetachLinks();
    Renumber();
    return removed;
}

namespace {

// Tells the threads of the component, of every component inside it and of its attached module to stop; answers
// whether any still runs.
bool StopThreadsWithin(CInstCustom& component)
{
    // The recursive calls stand to the left of "|| running" so that they are made even when a
    // running thread was already found; the other way round, short-circuiting would leave the
    // remaining threads unstopped.
    bool running = component.StopThreads();
    if (CAttachedModule* holder = component.GetAttachedModuleHolder(); holder && holder->GetModule())
        running = StopThreadsWithin(*holder->GetModule()) || running;
    if (auto* module = dynamic_cast<CInstModule*>(&component)) {
        const SchematicContainer& inside = *module->GetContainer();
        for (int i = 0; i < inside.GetComponentCount(); ++i)
            running = StopThreadsWithin(*inside.GetComponent(i)) || running;
    }
    return running;
}

} // namespace

void SchematicContainer::Destroy(std::unique_ptr<CInstCustom> component)
{
    if (!component)
        return;
    // Part of a tree that has left already, which is being freed: it goes with it.
    if (component->HasLeftEngine()) {
        // The enclosing tree has already been through the steps below, so repeating them for a
        // part of it is not needed.
        component.reset();
        return;
    }
    // Fetched now because the component pointer is empty once it has been moved into the closure
    // below.
    CEnginePushes& pushes = component->GetEnginePushes();
    CEngineLock lock;
    // Stopped first, so that none of its threads begins a push from here on; then the tree leaves the engine, and
    // only the pushes under way now can still be inside it.
    const bool running = StopThreadsWithin(*component);
    component->LeaveEngineOnce();
    // A shared_ptr capture keeps the closure copyable, which a unique_ptr capture would not; the
    // lambda is mutable so that it can reset its own pointer.
    auto ending = [tree = std::shared_ptr<CInstCustom>(std::move(component))]() mutable { tree.reset(); };
    // Three endings: with a push under way, or a thread still running while this call is itself
    // inside a push, the tree is freed after the pushes; with only a thread still running, the
    // freeing is handed to AfterEngineUnlock, as this function holds the lock; otherwise it is
    // freed at once.
    if (pushes.AnyUnderWay() || (running && CEnginePushes::InPushHere()))
        pushes.FreeAfterPushes(std::move(ending));
    else if (running)
        AfterEngineUnlock(std::move(ending));
    else
        ending();
}

void SchematicContainer::InsertComponent(std::unique_ptr<CInstCustom> component)
{
    CInstCustom* inserted = component.get();
    // The index must still be the place it was removed from and lie within the array. It is put in
    // before its links are attached, and the components behind it are renumbered last.
    const int index = inserted->m_index;
    m_components.InsertAt(index, std::move(component));
    inserted->AttachLinks();
    Renumber();
}

void SchematicContainer::AddLink(std::unique_ptr<CLink> link)
{
    m_links.Add(std::move(link));
}

void SchematicContainer::InsertLink(std::unique_ptr<CLink> link, int index)
{
    // An index of -1, as RemoveLink gives for a link it did not find, appends the link.
    if (index < 0 || index > m_links.GetSize())
        m_links.Add(std::move(link));
    else
        m_links.InsertAt(index, std::move(link));
}

int SchematicContainer::RemoveLink(CLink* link)
{
    auto& items = m_links.Items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& l) { return l.get() == link; });
    if (found == items.end())
        return -1;
    const auto index = static_cast<int>(found - items.begin());
    // Ownership passes to the caller, who already has the pointer; without the release, erasing
    // the slot would delete the link. When the link is not found, nothing changes hands.
    found->release();
    items.erase(found);
    return index;
}

CInstCustom* SchematicContainer::GetComponentOrNull(int index) const
{
    if (index < 0 || index >= m_components.GetSize())
        return nullptr;
    return m_components[index].get();
}

// ---- Broadcasts ----

void SchematicContainer::NotifyViewLeave()
{
    for (auto& component : m_components)
        component->OnViewLeave();
}

void SchematicContainer::NotifyViewEnter()
{
    for (auto& component : m_components)
        component->OnViewEnter();
}

void SchematicContainer::AttachToWindow(SchematicWindow* window, float zoom, float scrollX, float scrollY)
{
    for (auto& component : m_components)
        component->AttachToWindow(window, zoom, scrollX, scrollY);
}

void SchematicContainer::DetachFromWindow()
{
    for (auto& component : m_components)
        component->DetachFromWindow();
}

// ---- Walks ----

CInstCustom* SchematicContainer::FindComponentByControlId(int windowId)
{
    for (auto& component : m_components) {
        if (component->OwnsControlId(windowId))
            return component.get();
    }
    return nullptr;
}

void SchematicContainer::CollectToParentManagers(ComponentList& out)
{
    for (auto& component : m_components) {
        if (component->IsToParentManager()) {
            out.push_back(component.get());
        } else if (component->IsModule()) {
            auto* module = static_cast<CInstModule*>(component.get());
            // A module with its own preset manager ends the descent, so to-parent managers below
            // it are not collected for this level.
            if (!module->m_pPresetManager)
                module->GetContainer()->CollectToParentManagers(out);
        }
    }
}

void SchematicContainer::CollectToParentMGuis(ComponentList& out)
{
    for (auto& component : m_components) {
        CInstModule* module = nullptr;
        if (component->IsModule())
            module = static_cast<CInstModule*>(component.get());
        else if (component->HasAttachedModule() && component->GetAttachedModuleHolder())
            module = component->GetAttachedModuleHolder()->GetModule();
        if (!module)
            continue;
        // The module's own to-parent GUI is added even if the descent stops next; a child GUI
        // linker only keeps the walk out of the module's contents.
        if (CInstCustom* toParent = module->GetToParentMGui())
            out.push_back(toParent);
        if (!module->GetChildMguiLinker())
            module->GetContainer()->CollectToParentMGuis(out);
    }
}

bool SchematicContainer::EnablePcKeyboardInput()
{
    for (auto& component : m_components) {
        if (component->IsModule()) {
            if (static_cast<CInstModule*>(component.get())->GetContainer()->EnablePcKeyboardInput())
                return true;
            continue;
        }
        auto* list = component->GetTypeId() == kMidiInTypeId ? dynamic_cast<CListSelectorBase*>(component.get())
                                                             : nullptr;
        // Toggling a selected item would deselect it, so a list that already has the entry is
        // passed over and the search goes on to the next one.
        if (!list || list->IsSelected(kPcKeyboardItem))
            continue;
        list->ToggleItem(kPcKeyboardItem);
        // ToggleItem leaves a disabled item unselected, so the result is checked before success is
        // reported.
        if (list->IsSelected(kPcKeyboardItem))
            return true;
    }
    return false;
}

CInstCustom* SchematicContainer::FindSubModulePresetManager()
{
    for (auto& component : m_components) {
        if (!component->IsModule())
            continue;
        auto* module = static_cast<CInstModule*>(component.get());
        CInstCustom* manager = module->m_pPresetManager;
        // Depth first: a manager nested inside the first module is found before the second
        // module's own manager.
        if (!manager)
            manager = module->GetContainer()->FindSubModulePresetManager();
        if (manager)
            return manager;
    }
    return nullptr;
}

void SchematicContainer::CountStatistics(SchematicStatistics& record)
{
    using S = SchematicStatistics;
    // kLevel is the current depth, raised on entry and lowered on exit. A module inside a module
    // of the top level gives levels 1, 2 and 3; kDeepestLevel keeps 3 while kLevel returns to its
    // starting value.
    record[S::kLevel] += 1;
    record[S::kDeepestLevel] = std::max(record[S::kDeepestLevel], record[S::kLevel]);
    // Read once for the whole loop, which is sound because each attached module restores
    // kAttachedLevel after its walk.
    const bool attached = record[S::kAttachedLevel] > 0;
    for (auto& component : m_components) {
        if (component->IsModule()) {
            auto* module = static_cast<CInstModule*>(component.get());
            if (module->HasSyncedCopies())
                record[S::kSyncedModules] += 1;
            record[attached ? S::kAttachedModules : S::kModules] += 1;
            module->GetContainer()->CountStatistics(record);
        } else {
            record[attached ? S::kAttachedPrimitives : S::kPrimitives] += 1;
        }
        CAttachedModule* holder = component->HasAttachedModule() ? component->GetAttachedModuleHolder() : nullptr;
        if (holder && holder->GetModule()) {
            // Everything below an attached module counts as attached, at any depth. The attached
            // module itself is not counted, only its contents; its holder was counted above.
            record[S::kAttachedLevel] += 1;
            holder->GetModule()->GetContainer()->CountStatistics(record);
            record[S::kAttachedLevel] -= 1;
        }
    }
    record[attached ? S::kAttachedLinks : S::kLinks] += m_links.GetSize();
    record[S::kLevel] -= 1;
}

} // namespace korvane
