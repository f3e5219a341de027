// The schematic window's entry points for changes that components make outside the window's own gestures.
#include "editor/CSchematicWnd.h"

#include "model/CInstCustom.h"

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

} // namespace korvane
