// Finding a component's counterpart in another copy of a module: the copy path up from the component and down
// again from the copy, through the components of the modules' implicit panel records and across attached modules.
#include "editor/ComponentHandle.h"

#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/CInstModule.h"

#include <array>
#include <vector>

namespace korvane {

namespace {

// The components a module keeps in its implicit panel records, numbered as copy paths number them after the
// container's components: front-panel record GUI, properties record GUI, the front-panel record's second and third
// items, the properties record's second item. The records hold no components yet: every place is empty.
std::array<ComponentHandle, 5> RecordComponents(const ComponentHandle& module)
{
    return {module.GetFrontPanelRecordGui(), module.GetPropertiesRecordGui(), module.GetFrontPanelRecordItem2(),
            module.GetFrontPanelRecordItem3(), module.GetPropertiesRecordItem2()};
}

// k of a record component of the module, else -1.
int RecordIndex(const ComponentHandle& module, const ComponentHandle& component)
{
    const std::array<ComponentHandle, 5> records = RecordComponents(module);
    for (std::size_t k = 0; k < records.size(); ++k)
        if (!records[k].IsNull() && records[k] == component)
            return static_cast<int>(k);
    return -1;
}

SchematicContainer* ContainerOf(const ComponentHandle& module)
{
    return module.IsModule() ? static_cast<CInstModule*>(module.GetComponent())->GetContainer() : nullptr;
}

// The holder of the attachment whose module is the given one, searched through the module tree below the root.
CAttachedModule* FindHolderIn(CInstModule& root, const CInstModule* attached)
{
    SchematicContainer* container = root.GetContainer();
    for (int i = 0; container && i < container->GetComponentCount(); ++i) {
        CInstCustom* component = container->GetComponent(i);
        CAttachedModule* holder = component->GetAttachedModuleHolder();
        CInstModule* inner = component->IsModule() ? static_cast<CInstModule*>(component)
                                                   : (holder ? holder->GetModule() : nullptr);
        if (holder && holder->GetModule() == attached)
            return holder;
        if (CAttachedModule* found = inner ? FindHolderIn(*inner, attached) : nullptr)
            return found;
    }
    return nullptr;
}

// The holder when the module at the top of a tree is attached to a component; null otherwise.
CAttachedModule* AttachmentOf(CInstModule* top)
{
    CSynth* synth = top ? top->GetSynth() : nullptr;
    CInstModule* root = synth ? synth->GetRootModule() : nullptr;
    return root && root != top ? FindHolderIn(*root, top) : nullptr;
}

// The module at the top of the component's tree of modules.
CInstModule* TopModule(CInstCustom* component)
{
    CInstCustom* top = component;
    while (top && top->GetParent())
        top = top->GetParent();
    return top && top->IsModule() ? static_cast<CInstModule*>(top) : nullptr;
}

void MarkChanged(CAttachedModule& holder)
{
    holder.m_keepModule = 1;
}

// The owner's attached module, built when the holder has none yet; null without a holder.
CInstModule* EnterAttachedModule(CInstCustom& owner)
{
    CAttachedModule* holder = owner.GetAttachedModuleHolder();
    if (!holder)
        return nullptr;
    if (!holder->GetModule()) {
        owner.EnsureAttachedModule();
        MarkChanged(*holder);
    }
    return holder->GetModule();
}

} // namespace

ComponentHandle ComponentHandle::MapToCopy(const ComponentHandle& fromRoot, const ComponentHandle& toRoot) const
{
    if (!component)
        return {};
    // Up: one entry per module level, innermost first.
    ComponentHandle current = *this;
    std::vector<int> path;
    bool reached = current == fromRoot;
    while (!reached && !current.GetParent().IsNull()) {
        const ComponentHandle parent = current.GetParent();
        const SchematicContainer* container = ContainerOf(parent);
        const int count = container ? container->GetComponentCount() : 0;
        if (container && container->GetComponentOrNull(current.component->GetIndex()) == current.component)
            path.push_back(current.component->GetIndex());
        if (const int k = RecordIndex(parent, current); k >= 0)
            path.push_back(count + k);
        if (parent == fromRoot) {
            reached = true;
            continue;
        }
        current = parent;
        if (current.GetParent().IsNull()) {
            if (CAttachedModule* holder = AttachmentOf(static_cast<CInstModule*>(current.component))) {
                MarkChanged(*holder);
                current = ComponentHandle(holder->m_pOwner);
            }
        }
    }
    if (!reached)
        return {};

    // Down from the copy.
    current = toRoot;
    for (auto entry = path.rbegin(); entry != path.rend(); ++entry) {
        if (current.IsNull())
            return {};
        if (!current.IsModule() && current.component->HasAttachedModule())
            current = ComponentHandle(EnterAttachedModule(*current.component));
        const SchematicContainer* container = ContainerOf(current);
        if (!container)
            return {};
        const int count = container->GetComponentCount();
        if (*entry < count)
            current = ComponentHandle(container->GetComponent(*entry));
        else if (*entry - count < 5)
            current = RecordComponents(current)[static_cast<std::size_t>(*entry - count)];
        else
            return {};
    }
    return current;
}

bool ComponentHandle::MarkAttachedOwner() const
{
    CAttachedModule* holder = AttachmentOf(TopModule(component));
    if (!holder)
        return false;
    MarkChanged(*holder);
    return true;
}

} // namespace korvane
