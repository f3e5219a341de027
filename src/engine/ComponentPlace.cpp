/*
 * Tells whether a component's stored index leads back to it in its parent's container; without a
 * parent or container the answer is no.
 */
#include "engine/ComponentPlace.h"

#include "model/CInstCustom.h"
#include "model/modules/CInstModule.h"
#include "model/SchematicContainer.h"

namespace korvane {

bool StandsAtOwnIndex(CInstCustom& component)
{
    CInstModule* parent = component.GetParent();
    if (!parent || !parent->GetContainer())
        return false;
    SchematicContainer& container = *parent->GetContainer();
    const int index = component.GetIndex();
    return index >= 0 && index < container.GetComponentCount() && container.GetComponent(index) == &component;
}

} // namespace korvane
