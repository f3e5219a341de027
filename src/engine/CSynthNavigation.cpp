// What the editor's module navigation asks of the engine root.
#include "engine/CSynth.h"

#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/CInstModule.h"

namespace korvane {

void CSynth::EnterModule(CInstCustom* reference)
{
    InputConnector* input = reference ? reference->GetInputConnector(0) : nullptr;
    CInstCustom* seen = input ? input->R2L_GetInstCustom(NewUniqueId()) : nullptr;
    if (!seen || !seen->IsModule())
        return;
    m_pCurrentModule = static_cast<CInstModule*>(seen);
    m_pVarTarget = reference;
    m_varBase = 0;
}

} // namespace korvane
