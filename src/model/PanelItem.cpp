/*
 * Finds a component's front-panel side by a run-time cast across to PanelItem, which CInstCustom
 * does not itself derive from.
 */
#include "model/PanelItem.h"

#include "model/CInstCustom.h"

namespace korvane {

PanelItem* PanelItem::Of(CInstCustom* component)
{
    return dynamic_cast<PanelItem*>(component);
}

} // namespace korvane
