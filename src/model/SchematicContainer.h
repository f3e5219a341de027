#pragma once
// SchematicContainer: the contents of one module, its components and the links between their connectors. A
// component's position in the component array is its index, the number by which the schematic stream and the
// link records refer to it.
#include "model/InterfaceTypes.h"
#include "platform/Archive.h"
#include "platform/Array.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane {

namespace graphics {
class Graphics;
struct RectF;
} // namespace graphics

class CInstCustom;
class CInstModule;
class CLink;
struct SchematicStatistics;

class SchematicContainer {
public:
    // A module record counts its components in one byte: no container holds more.
    static constexpr int kMaxComponents = 255;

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
    // Destroys a component that no container holds, with everything inside it. Under the engine lock the threads
    // of the whole tree are told to stop and the tree leaves the engine at once (CInstCustom::LeaveEngine); then it
    // is freed as a whole, at once when nothing of it runs. While a push into its engine is under way (one may be
    // inside it; see CComponentPush) the engine's reaper frees it once that push has ended; while only its own
    // threads still run, it is freed, its threads joined, once the calling thread holds the engine lock no more.
    // A component inside a tree that has left goes at once, with that tree.
    static void Destroy(std::unique_ptr<CInstCustom> component);
    // Puts the component back at its own index, reattaches its links, renumbers.
    void InsertComponent(std::unique_ptr<CInstCustom> component);
    void AddLink(std::unique_ptr<CLink> link);
    // Puts the link at the index of the link array; appended for an index outside it.
    void InsertLink(std::unique_ptr<CLink> link, int index);
    // Removes the first slot holding the link without deleting it (the caller holds it) and answers the slot's
    // index; -1 and nothing done when absent.
    int RemoveLink(CLink* link);

    // ---- Broadcasts, in array order ----
    void NotifyViewLeave();
    void NotifyViewEnter();
    void AttachToWindow(SchematicWindow* window, float zoom, float scrollX, float scrollY);
    void DetachFromWindow();

    // ---- Walks ----
    // The first component owning the in-place control window of the id, or null.
    CInstCustom* FindComponentByControlId(int windowId);
    // Depth first in array order: the first MIDI In whose "PC Keyboard" entry is not selected toggles it; true when
    // that selected it. A MIDI In whose toggle selects nothing (the engine lets one input at a time play the PC
    // keyboard) is passed by.
    bool EnablePcKeyboardInput();
    // Appends the To Parent Manager components, entering the modules without a Preset Manager of their own.
    void CollectToParentManagers(ComponentList& out);
    // Appends, for every module (or module attached to a component) in array order, the To Parent MGUI feeding
    // its front panel, and walks on into it unless its front panel gathers its own children.
    void CollectToParentMGuis(ComponentList& out);
    // The Preset Manager of the first inner module that has one, depth first, or null.
    CInstCustom* FindSubModulePresetManager();
    // Adds the counts of this container and of every module and attached module below it.
    void CountStatistics(SchematicStatistics& record);

    // ---- Geometry (SchematicContainerGeometry.cpp): every component's block rectangle at scale 1 ----
    // The largest right and bottom edge of the blocks; both 0 for an empty container.
    void GetExtent(int& right, int& bottom);
    // Merges into the list the components right (left) of the component's block that overlap it vertically (edges
    // touching count) with a gap below the maximum: nearest first, a column top to bottom. True when the list holds
    // any component afterwards; false at once without a component.
    bool FindRightNeighbours(CInstCustom* component, ComponentList& out, int maxGap);
    bool FindLeftNeighbours(CInstCustom* component, ComponentList& out, int maxGap);
    // Merges the components (only those with a value edit, when asked) into the list column by column from left
    // to right, each column top to bottom. Two blocks share a column when their spans overlap by more than three
    // quarters of their mean width.
    void CollectInColumnOrder(ComponentList& out, bool valueEditsOnly);
    // The component after (before) the given one in column order, wrapping; the first one for none; null
    // when the order is empty or does not hold the component.
    CInstCustom* NextInColumnOrder(CInstCustom* component, bool valueEditsOnly);
    CInstCustom* PreviousInColumnOrder(CInstCustom* component, bool valueEditsOnly);

    // ---- Painting (SchematicContainerPainting.cpp) ----
    // Paints the components (those of the draw list, else all but the skip list's, in stacking order) and the
    // links (none with the no-links flag; with the link filter only those touching the draw list, or with both ends
    // outside the skip list), the components first when asked, else the links first. With the panel flag a module
    // whose panel leaves its body free paints only its connectors. drawAt and clip go to each component's Draw; links
    // that lie wholly outside the clip are left out.
    // In an exported plug-in only modules paint.
    void PaintAll(graphics::Graphics* graphics, float scale, const ComponentList& drawList, const ComponentList& skipList,
                  bool linkFilter, CInstCustom* drawAt, const graphics::RectF* clip, bool panelFlag,
                  bool componentsFirst, bool noLinks);

    // ---- The container record: the components, each introduced by its type id, then the links ----
    // A module with more components or links than the record can count is refused with a message and an archive
    // exception before anything of it is written.
    void SaveBin(CArchive& ar);
    // Reads into an empty container. A type id the factory does not create, a count larger than the rest of the
    // stream can hold, or modules nested beyond reason abandon the load with an archive exception; the container
    // (and its module's outer connectors) are then left empty. A cancelled progress counter stops the load the same
    // way, without an exception.
    void LoadBin(CArchive& ar, int version);

    CInstModule* GetOwner() const { return m_pOwner; }
    int GetComponentCount() const { return m_components.GetSize(); }
    // The container can take that many more components.
    bool HasRoomFor(int count) const { return GetComponentCount() + count <= kMaxComponents; }
    CInstCustom* GetComponent(int index) const { return m_components.GetAt(index).get(); }
    // The component at the index, or null for an index outside the array or an empty slot.
    CInstCustom* GetComponentOrNull(int index) const;
    int GetLinkCount() const { return m_links.GetSize(); }
    CLink* GetLink(int index) const { return m_links.GetAt(index).get(); }

private:
    void Renumber();
    void LoadRecords(CArchive& ar, int version);
    // Creates and reads the components; false when the progress counter was cancelled.
    bool LoadComponents(CArchive& ar, int version, std::vector<int>& placeholders);
    void LoadLinks(CArchive& ar, int version);

    CInstModule* m_pOwner;
    CArray<std::unique_ptr<CLink>> m_links;
    CArray<std::unique_ptr<CInstCustom>> m_components;
};

} // namespace korvane
