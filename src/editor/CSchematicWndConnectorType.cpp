// The schematic window's side of the connection type chooser: the kind chosen for a connector.
#include "editor/CSchematicWnd.h"

#include "editor/LinkActions.h"

namespace korvane {

void CSchematicWnd::RecordConnectorType(const ComponentHandle& component, int connector, int kind)
{
    if (component.IsNull())
        return;
    ExecuteEditAction(std::make_unique<ConnectorTypeAction>(&m_modifier, component, connector, kind));
    Repaint();
}

} // namespace korvane
