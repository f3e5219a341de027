#pragma once
// SchematicContainer: the contents of one module, its components and the links between their connectors. A
// component's position in the component array is its index, the number by which the schematic stream and the
// link records refer to it.
#include "platform/Array.h"

#include <cstdint>
#include <memory>

namespace korvane {

class CInstCustom;
class CInstModule;
class CLink;

class SchematicContainer {
public:
    explicit SchematicContainer(CInstModule* owner);
    ~SchematicContainer();
    SchematicContainer(const SchematicContainer&) = delete;
    SchematicContainer& operator=(const SchematicContainer&) = delete;

    // Deletes every component in array order, then every link still held. Deleting a component removes its
    // links from both connectors and from this container.
    void DeleteAll();

    // Sets the component's index to the current count, then appends it.
    void AddComponent(std::unique_ptr<CInstCustom> component);
    // Takes the component out (not deleted: the caller holds it), detaches its links, renumbers.
    std::unique_ptr<CInstCustom> RemoveComponent(CInstCustom* component);
    // Puts the component back at its own index, reattaches its links, renumbers.
    void InsertComponent(std::unique_ptr<CInstCustom> component);
    void AddLink(std::unique_ptr<CLink> link);
    // Removes the first slot holding the link without deleting it (the caller holds it); nothing when absent.
    void RemoveLink(CLink* link);

    CInstModule* GetOwner() const { return m_pOwner; }
    int GetComponentCount() const { return m_components.GetSize(); }
    CInstCustom* GetComponent(int index) const { return m_components.GetAt(index).get(); }
    // The component at the index, or null for an index outside the array or an empty slot.
    CInstCustom* GetComponentOrNull(int index) const;
    int GetLinkCount() const { return m_links.GetSize(); }
    CLink* GetLink(int index) const { return m_links.GetAt(index).get(); }

private:
    void Renumber();

    CInstModule* m_pOwner;
    CArray<std::unique_ptr<CLink>> m_links;
    CArray<std::unique_ptr<CInstCustom>> m_components;
};

} // namespace korvane
