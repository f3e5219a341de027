/*
 * Asks whatever feeds a component's first input for the Mono kind, and does nothing without
 * inputs.
 */
#include "components/stream/MonoInput.h"

#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "registry/ConnectionKind.h"

namespace korvane {

void AskFirstInputForMono(CInstCustom& component)
{
    if (component.GetInputCount() > 0)
        component.m_inputs[0]->R2L_SetInOutType(component.NewUniqueId(), kKindMono);
}

} // namespace korvane
