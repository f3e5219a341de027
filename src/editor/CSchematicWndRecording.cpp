// The schematic window's entry points for changes that components make outside the window's own gestures.
#include "editor/CSchematicWnd.h"

#include "model/CInstCustom.h"
#include "model/values/StateValueText.h"

namespace korvane {

void CSchematicWnd::RecordComponentText(CInstCustom* component, const std::string&, const std::string& newText,
                                        std::uint8_t)
{
    if (!component)
        return;
    CStringArray values;
    values.Add(newText);
    component->ApplyUndoValue(values);
    Repaint();
}

void CSchematicWnd::RecordComponentState(CInstCustom* component, std::uint32_t, std::uint32_t newValue, std::uint8_t)
{
    RecordComponentText(component, {}, StateValueText(newValue), 0);
}

} // namespace korvane
