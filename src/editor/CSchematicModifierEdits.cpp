// Structural edits of the module on screen: creating, moving, resizing, duplicating, removing and re-inserting
// components. Recording them for undo is the edit actions' business.
#include "editor/CSchematicModifier.h"

#include "editor/CloneSelection.h"
#include "editor/EditAction.h"
#include "editor/NavigatorStrip.h"
#include "editor/SelectionLinks.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ComponentTypeRegistry.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

// The generic module input and output are the module pins of glyph 21 (Template).
constexpr int kGenericGlyph = 21;

// The cast is valid only because IsModule is asked first. Other components give null, which
// HasRoomFor then turns down.
CInstModule* AsModule(const ComponentHandle& handle)
{
    return handle.IsModule() ? static_cast<CInstModule*>(handle.GetComponent()) : nullptr;
}

bool HasRoomFor(const CInstModule* module, int count)
{
    // A null module counts as having no room, so callers need no null test of their own.
    return module && module->GetContainer()->HasRoomFor(count);
}

} // namespace

std::int16_t ComponentSource::GetTypeId() const
{
    // The record wins over the component. A source with neither gives -1, and the holder is not
    // consulted here.
    if (record)
        return record->GetTypeId();
    if (component && component->GetTypeRecord())
        return component->GetTypeRecord()->GetTypeId();
    return -1;
}

// ---- Creation ----

ComponentHandle CSchematicModifier::CreateComponent(const ComponentHandle& module, int x, int y,
                                                    const ComponentSource& source)
{
    // A holder takes precedence over a type and is cloned. The target may still be null at this
    // point: CreateInstanceAtPoint then returns null, so the code after the check can use the
    // target freely.
    if (source.holder) {
        CInstModule* target = AsModule(module);
        CInstCustom* copy = CreateInstanceAtPoint(source.holder, target, x, y, target ? target->GetZoom() : 0.0f);
        if (!copy)
            return {};
        if (CSynth* synth = copy->GetSynth())
            synth->RelinkWireless();
        copy->InitialiseQuiet();
        target->LayoutConnectors();
        return ComponentHandle(copy);
    }
    return CreateComponentByType(module, x, y, source.GetTypeId());
}

ComponentHandle CSchematicModifier::CreateComponentByType(const ComponentHandle& module, int x, int y, int typeId)
{
    // Zooms below 1 are raised to 1 before they are passed on. The room check and the connector
    // layout come from CreateInModule.
    return CreateInModule(module, [&](CInstModule& target) {
        return target.CreateComponentAt(static_cast<float>(x), static_cast<float>(y), typeId,
                                        std::max(1.0f, target.GetZoom()));
    });
}

ComponentHandle CSchematicModifier::CreateComponentFromRecord(const ComponentHandle& module, int x, int y,
                                                              int typeId)
{
    // Unlike creation by type, this also hands over the view origin. The lambda captures by
    // reference, which holds because CreateInModule calls it before returning and does not keep
    // it.
    const POINT origin = ToPoint(GetViewOrigin());
    return CreateInModule(module, [&](CInstModule& target) {
        return target.CreateComponentFromRecord(static_cast<float>(x), static_cast<float>(y),
                                                GetComponentTypeRecord(static_cast<std::int16_t>(typeId)),
                                                std::max(1.0f, target.GetZoom()), static_cast<float>(origin.x),
                                                static_cast<float>(origin.y));
    });
}

ComponentHandle CSchematicModifier::CreateInModule(const ComponentHandle& module,
                                                   const std::function<CInstCustom*(CInstModule&)>& create)
{
    // The shared frame of both creation paths: check for room, create, then lay out the
    // connectors. Without room the callback is not called, and a null result from it skips the
    // layout.
    CInstModule* target = AsModule(module);
    if (!HasRoomFor(target, 1))
        return {};
    CInstCustom* made = create(*target);
    if (!made)
        return {};
    target->LayoutConnectors();
    return ComponentHandle(made);
}

CInstCustom* CSchematicModifier::CreateInstanceAtPoint(CInstCustom* holder, CInstModule* target, int x, int y,
                                                      float zoom)
{
    if (!holder || !HasRoomFor(target, 1))
        return nullptr;
    CInstCustom* copy = holder->Clone(target);
    if (!copy)
        return nullptr;
    const float z = std::max(1.0f, zoom);
    // Turns the point into grid units, rounded to the nearest: 47 at zoom 10 gives 4.7 + 0.5,
    // stored as 5. Coordinates are one byte, so the quotient has to stay within 0 to 255; 260
    // would be stored as 4.
    copy->m_x = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(x) / z + 0.5f));
    copy->m_y = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(y) / z + 0.5f));
    target->RelinkWirelessOutputs();
    return copy;
}

// ---- Moving and resizing ----

void CSchematicModifier::MoveComponentsBy(const std::vector<ComponentHandle>& handles, int dx, int dy)
{
    if (handles.empty())
        return;
    const float z = GetDivisorZoom();
    // The division truncates towards zero: at zoom 10 a distance of 19 moves one unit, -19 moves
    // one back and 9 moves nothing. A caller that moves in small steps has to keep the remainder
    // itself.
    const int gx = static_cast<int>(static_cast<float>(dx) / z);
    const int gy = static_cast<int>(static_cast<float>(dy) / z);
    for (const ComponentHandle& handle : handles)
        handle.MoveBy(gx, gy, 0);
    // Uses the same whole units as the components, so links inside the set keep their shape.
    OffsetInnerBendPoints(handles, gx, gy);
    // Only the first handle's parent is laid out again.
    handles.front().RelayoutParent();
}

void CSchematicModifier::MoveSelectionBy(int dx, int dy, bool refreshNavigator)
{
    if (!m_selection.empty())
        MoveComponentsBy(m_selection, dx, dy);
    // The refresh does not depend on the selection: it also happens when nothing was moved.
    if (refreshNavigator)
        RefreshNavigator(false);
}

void CSchematicModifier::ResizeComponentsBy(const std::vector<ComponentHandle>& handles, int dx, int dy)
{
    // Keeps fractions, unlike moving: 15 at zoom 10 is passed on as 1.5.
    const float z = GetDivisorZoom();
    for (const ComponentHandle& handle : handles)
        handle.ResizeBy(static_cast<float>(dx) / z, static_cast<float>(dy) / z);
}

void CSchematicModifier::ResizeSelectionBy(int dx, int dy)
{
    if (!m_selection.empty())
        ResizeComponentsBy(m_selection, dx, dy);
}

// ---- Duplicating ----

void CSchematicModifier::DuplicateSelection(int dx, int dy)
{
    // The whole set is copied or nothing: count what each parent module receives.
    std::vector<std::pair<CInstModule*, int>> arrivals;
    // Three components in one module and two in another give two entries, 3 and 2. The room check
    // needs these totals, since asking for one place per component would pass even when the sum
    // does not fit.
    for (const ComponentHandle& handle : m_selection) {
        CInstModule* parent = handle.GetComponent()->GetParent();
        const auto entry = std::find_if(arrivals.begin(), arrivals.end(), [&](auto& a) { return a.first == parent; });
        if (entry == arrivals.end())
            arrivals.emplace_back(parent, 1);
        else
            ++entry->second;
    }
    if (!std::all_of(arrivals.begin(), arrivals.end(), [](const auto& a) { return HasRoomFor(a.first, a.second); }))
        return;
    std::vector<ComponentHandle> clones;
    for (const ComponentHandle& handle : m_selection) {
        // A component whose clone comes back null is left out, and the others are still kept.
        const ComponentHandle clone = handle.CloneIntoParent();
        if (!clone.IsNull())
            clones.push_back(clone);
    }
    // The clones become the selection before the move, so the offset applies to them and the
    // originals stay where they are. If nothing was cloned the selection ends up empty.
    m_selection = clones;
    if (m_selection.empty())
        return;
    MoveComponentsBy(m_selection, dx, dy);
    RefreshNavigator(false);
}

void CSchematicModifier::OffsetInnerBendPoints(const std::vector<ComponentHandle>& handles, int gx, int gy) const
{
    for (const LinkHandle& link : CollectInternalLinks(handles))
        link.OffsetBendPoints(static_cast<float>(gx), static_cast<float>(gy));
}

// ---- Removing and re-inserting ----

void CSchematicModifier::RemoveComponents(const std::vector<ComponentHandle>& handles)
{
    for (const ComponentHandle& handle : handles) {
        if (handle.IsModule()) {
            // A removed module on the open path takes everything below it along. With a path of
            // root, A, B, removing A gives index 1 and leaves only root. The index must be
            // computed before the erase, which invalidates the iterator.
            const auto found = std::find(m_path.begin(), m_path.end(), handle.GetComponent());
            if (m_pNavigator && found != m_path.end()) {
                m_pNavigator->Truncate(static_cast<int>(found - m_path.begin()));
                m_path.erase(found, m_path.end());
            }
            RemoveBookmarks(handle);
            // Drops the remembered module so that it does not refer to one taken out of the tree.
            if (m_previousModule == handle)
                m_previousModule = {};
        }
        handle.RemoveFromParent();
    }
    // Clears the whole selection, not just the removed components, and does so even for an empty
    // list.
    ClearSelection(true);
}

void CSchematicModifier::ReinsertComponents(const std::vector<ComponentHandle>& handles)
{
    if (handles.empty())
        return;
    {
        // The optional makes the lock conditional while letting it live to the end of the block.
        // It is released before the layout below.
        std::optional<CEngineLock> lock;
        if (m_pSynth)
            lock.emplace();
        // Runs backwards to mirror RemoveComponents: A, B, C are removed in that order and return
        // as C, B, A, so each finds its container as its own removal left it.
        for (auto it = handles.rbegin(); it != handles.rend(); ++it)
            it->ReinsertIntoParent();
    }
    handles.front().RelayoutParent();
}

// Builds a new module in the parent of the first handle, fills it with clones, and gives each
// crossing link a pin inside the module and a link outside it. The originals are not removed here.
// A null handle comes back for an empty list, too many components, or a parent that cannot take
// the module.
ComponentHandle CSchematicModifier::MakeModule(const std::vector<ComponentHandle>& handles)
{
    if (handles.empty())
        return {};
    const ComponentHandle parent = handles.front().GetParent();
    const float z = parent.GetZoom();
    const graphics::RectF b = GetBounds(handles, false, false);
    // Gathered before anything is created, so the links made below do not join the list being
    // walked.
    const std::vector<LinkHandle> boundary = CollectBoundaryLinks(handles);
    // The module record counts its components in a byte: the copies and one pin per crossing link must fit.
    if (static_cast<int>(handles.size() + boundary.size()) > SchematicContainer::kMaxComponents)
        return {};
    // Placed relative to the centre of the selection: with X = 100, a width of 200 and z = 10, x
    // becomes 200 - 40 = 160.
    const ComponentHandle module = CreateComponentByType(
        parent, static_cast<int>(b.X + b.Width / 2 - 4 * z), static_cast<int>(b.Y + b.Height / 2 - 1.5f * z),
        kModuleTypeId);
    if (module.IsNull())
        return {};
    const std::vector<ComponentHandle> clones = CloneSelection(handles, module);
    // Relies on the clones being in the same order as the handles. An original outside the list
    // gives a default handle.
    const auto cloneOf = [&](const ComponentHandle& original) {
        const int i = IndexInSelection(original.GetComponent(), handles);
        return i >= 0 && i < static_cast<int>(clones.size()) ? clones[i] : ComponentHandle();
    };
    // Input pins go 32z left of the selection but not below z, output pins 16z right of it but not
    // beyond 100z. At z = 10 a left edge of 500 gives 180, while 200 would give -120 and is raised
    // to 10.
    const int xi = static_cast<int>(std::max(b.X - 32 * z, z));
    const int xo = static_cast<int>(std::min(b.X + b.Width + 16 * z, 100 * z));
    const int y0 = static_cast<int>(4 * z);
    int inputs = 0;
    int outputs = 0;
    for (const LinkHandle& link : boundary) {
        const LinkKey ends = LinkKey::FromLink(link);
        bool startInside = false;
        LinkEndsInSelection(link, handles, &startInside);
        // Inputs and outputs count their rows separately, each 4z apart: 40, 80, 120 at z = 10.
        const int row = static_cast<int>(4 * static_cast<float>(startInside ? outputs : inputs) * z + y0);
        if (!startInside) {
            const ComponentHandle pin = CreateComponent(module, xi, row, {GetModuleInputTypeRecord(kGenericGlyph)});
            // Connector numbers run through the inputs first, so the input count is the number of
            // the pin's first output.
            pin.CreateLink(pin.GetInputCount(), cloneOf(ends.end), ends.endIndex, true);
            // The counter is raised only after this link, because the pin just made supplies the
            // module's input of that number.
            ends.start.CreateLink(ends.startIndex, module, inputs, true);
            ++inputs;
        } else {
            const ComponentHandle pin = CreateComponent(module, xo, row, {GetModuleOutputTypeRecord(kGenericGlyph)});
            cloneOf(ends.start).CreateLink(ends.startIndex, pin, 0, true);
            // Outputs are numbered after the inputs: with two inputs so far, the first output is
            // connector 2. The input count is read anew for each link, as input pins may have been
            // added in between.
            module.CreateLink(module.GetInputCount() + outputs, ends.end, ends.endIndex, true);
            ++outputs;
        }
    }
    // The width is read after the loop, when the clones and pins are in place.
    module.GetComponent()->SetSize(static_cast<float>(static_cast<CInstModule*>(module.GetComponent())->GetWidth() + 2),
                                   0.0f);
    return module;
}

// ---- Synchronised copies ----

namespace {

// The modules synced with the source below the module, depth first in container order; the source's own subtree
// is not walked.
void CollectSyncedModules(CInstModule& module, const ComponentHandle& source, std::vector<ComponentHandle>& found)
{
    // Tests the children of the given module, not the module itself.
    SchematicContainer& container = *module.GetContainer();
    for (int i = 0; i < container.GetComponentCount(); ++i) {
        const ComponentHandle inner(container.GetComponent(i));
        if (!inner.IsModule() || inner == source)
            continue;
        // A match is recorded before its own children are walked, so outer modules precede the
        // ones inside them. The descent goes on below a match as well.
        if (inner.IsSyncedWith(source))
            found.push_back(inner);
        CollectSyncedModules(*static_cast<CInstModule*>(inner.GetComponent()), source, found);
    }
}

} // namespace

std::vector<std::unique_ptr<EditAction>> CSchematicModifier::CollectSyncedActions(const EditAction& action,
                                                                                  const ComponentHandle& source) const
{
    std::vector<ComponentHandle> targets;
    if (m_pSynth && m_pSynth->GetRootModule())
        CollectSyncedModules(*m_pSynth->GetRootModule(), source, targets);
    // The walk is over before any copy is made: a copy may add components to the tree.
    std::vector<std::unique_ptr<EditAction>> copies;
    for (const ComponentHandle& target : targets) {
        // CloneFor may return null, and such a target is skipped. The result holds the copies in
        // walk order, without the action itself, and is empty when there is no synth or root
        // module.
        if (std::unique_ptr<EditAction> copy = action.CloneFor(source, target)) {
            copy->MarkAsContinuation();
            copies.push_back(std::move(copy));
        }
    }
    return copies;
}

} // namespace korvane
