// Structural edits of the module on screen: creating, moving, resizing, duplicating, removing and re-inserting
// components. Recording them for undo is the edit actions' business.
#include "editor/CSchematicModifier.h"

#include "editor/NavigatorStrip.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "registry/ComponentTypeRecord.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <optional>

namespace korvane {

namespace {

CInstModule* AsModule(const ComponentHandle& handle)
{
    return handle.IsModule() ? static_cast<CInstModule*>(handle.GetComponent()) : nullptr;
}

} // namespace

std::int16_t ComponentSource::GetTypeId() const
{
    if (record)
        return record->GetTypeId();
    if (component && component->GetTypeRecord())
        return component->GetTypeRecord()->GetTypeId();
    return -1;
}

bool HasRoomFor(const CInstModule* module, int count)
{
    return module && module->GetContainer()->GetComponentCount() + count <= kMaxComponentsPerModule;
}

// ---- Creation ----

ComponentHandle CSchematicModifier::CreateComponent(const ComponentHandle& module, int x, int y,
                                                    const ComponentSource& source)
{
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
    CInstModule* target = AsModule(module);
    if (!HasRoomFor(target, 1))
        return {};
    CInstCustom* made = target->CreateComponentAt(static_cast<float>(x), static_cast<float>(y), typeId,
                                                  std::max(1.0f, target->GetZoom()));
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
    const int gx = static_cast<int>(static_cast<float>(dx) / z);
    const int gy = static_cast<int>(static_cast<float>(dy) / z);
    for (const ComponentHandle& handle : handles)
        handle.MoveBy(gx, gy, 0);
    OffsetInnerBendPoints(handles, gx, gy);
    handles.front().RelayoutParent();
}

void CSchematicModifier::MoveSelectionBy(int dx, int dy, bool refreshNavigator)
{
    if (!m_selection.empty())
        MoveComponentsBy(m_selection, dx, dy);
    if (refreshNavigator)
        RefreshNavigator(false);
}

void CSchematicModifier::ResizeComponentsBy(const std::vector<ComponentHandle>& handles, int dx, int dy)
{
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
        const ComponentHandle clone = handle.CloneIntoParent();
        if (!clone.IsNull())
            clones.push_back(clone);
    }
    m_selection = clones;
    if (m_selection.empty())
        return;
    MoveComponentsBy(m_selection, dx, dy);
    RefreshNavigator(false);
}

void CSchematicModifier::OffsetInnerBendPoints(const std::vector<ComponentHandle>& handles, int gx, int gy) const
{
    CInstModule* parent = handles.front().GetComponent()->GetParent();
    if (!parent)
        return;
    const auto listed = [&](const auto* connector) {
        return connector && std::find(handles.begin(), handles.end(), ComponentHandle(connector->GetOwner())) !=
                                handles.end();
    };
    const SchematicContainer& container = *parent->GetContainer();
    for (int i = 0; i < container.GetLinkCount(); ++i) {
        CLink* link = container.GetLink(i);
        if (link->GetPoints() && listed(link->GetStart()) && listed(link->GetEnd()))
            link->GetPoints()->Offset(gx, gy);
    }
}

// ---- Removing and re-inserting ----

std::vector<std::unique_ptr<CInstCustom>> CSchematicModifier::RemoveComponents(
    const std::vector<ComponentHandle>& handles)
{
    std::vector<std::unique_ptr<CInstCustom>> removed;
    for (const ComponentHandle& handle : handles) {
        CInstCustom* component = handle.GetComponent();
        CInstModule* parent = component ? component->GetParent() : nullptr;
        if (!parent)
            continue;
        if (handle.IsModule()) {
            const auto found = std::find(m_path.begin(), m_path.end(), component);
            if (m_pNavigator && found != m_path.end()) {
                m_pNavigator->Truncate(static_cast<int>(found - m_path.begin()));
                m_path.erase(found, m_path.end());
            }
            RemoveBookmarks(handle);
            if (m_previousModule == handle)
                m_previousModule = {};
        }
        removed.push_back(parent->GetContainer()->RemoveComponent(component));
        parent->LayoutConnectors();
        parent->SetSize(static_cast<float>(parent->GetWidth() + 2), static_cast<float>(parent->GetHeight()));
    }
    ClearSelection(true);
    return removed;
}

void CSchematicModifier::ReinsertComponents(std::vector<std::unique_ptr<CInstCustom>>& components)
{
    if (components.empty())
        return;
    CInstModule* parent = components.front()->GetParent();
    {
        std::optional<CEngineLock> lock;
        if (m_pSynth)
            lock.emplace();
        for (auto it = components.rbegin(); it != components.rend(); ++it) {
            CInstModule* home = (*it)->GetParent();
            home->GetContainer()->InsertComponent(std::move(*it));
            home->LayoutConnectors();
        }
    }
    components.clear();
    if (parent)
        parent->LayoutConnectors();
}

} // namespace korvane
