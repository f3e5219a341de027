#include "model/SchematicContainer.h"

#include "model/CInstCustom.h"
#include "model/CLink.h"

#include <algorithm>

namespace korvane {

SchematicContainer::SchematicContainer(CInstModule* owner) : m_pOwner(owner) {}

SchematicContainer::~SchematicContainer()
{
    DeleteAll();
}

void SchematicContainer::DeleteAll()
{
    // A component's links leave this container while it is deleted, so the links array may shrink meanwhile.
    for (int i = 0; i < m_components.GetSize(); ++i)
        m_components[i].reset();
    m_components.RemoveAll();
    m_links.RemoveAll();
}

void SchematicContainer::Renumber()
{
    for (int i = 0; i < m_components.GetSize(); ++i) {
        if (m_components[i])
            m_components[i]->m_index = static_cast<std::int16_t>(i);
    }
}

void SchematicContainer::AddComponent(std::unique_ptr<CInstCustom> component)
{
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
    component->DetachLinks();
    Renumber();
    return removed;
}

void SchematicContainer::InsertComponent(std::unique_ptr<CInstCustom> component)
{
    CInstCustom* inserted = component.get();
    const int index = inserted->m_index;
    m_components.InsertAt(index, std::move(component));
    inserted->AttachLinks();
    Renumber();
}

void SchematicContainer::AddLink(std::unique_ptr<CLink> link)
{
    m_links.Add(std::move(link));
}

void SchematicContainer::RemoveLink(CLink* link)
{
    auto& items = m_links.Items();
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& l) { return l.get() == link; });
    if (found == items.end())
        return;
    found->release();
    items.erase(found);
}

CInstCustom* SchematicContainer::GetComponentOrNull(int index) const
{
    if (index < 0 || index >= m_components.GetSize())
        return nullptr;
    return m_components[index].get();
}

} // namespace korvane
