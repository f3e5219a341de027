// The schematic window's side of the connection type chooser: the kind chosen for a connector.
#include "editor/CSchematicWnd.h"

namespace korvane {

void CSchematicWnd::RecordConnectorType(const ComponentHandle& component, int connector, int kind)
{
    if (component.IsNull())
        return;
    component.SetConnectorKind(connector, kind);
    m_modifier.SetModified(true);
    Repaint();
}

} // namespace korvane
