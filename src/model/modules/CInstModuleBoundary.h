#pragma once
// The module's boundary: a pull arriving at outer output i is answered through input connector 0 of inner output
// component i, a push arriving at outer input i leaves through output connector 0 of inner input component i. The
// connector, not the inner component, takes the request, so it travels over every link inside in link order.
//
// Boundary rule (i is the low 16 bits of the connector argument read as a signed number): i at or beyond the
// number of inner components gives the empty answer; a negative i, or an inner component without its connector 0,
// is a caller error and faults like any array index; an empty entry gives the empty answer.
//
// Only the module's forwarding files include this.
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "model/modules/CInstModule.h"
#include "model/CallOrEmpty.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

#include <cstdint>
#include <type_traits>

namespace korvane {

inline int BoundaryIndex(int connector)
{
    return static_cast<std::int16_t>(connector & 0xFFFF);
}

template <typename Ask>
auto CInstModule::PullThrough(int connector, Ask&& ask)
{
    using Result = std::invoke_result_t<Ask, InputConnector&>;
    const int i = BoundaryIndex(connector);
    InputConnector* input = nullptr;
    if (i < m_innerOutputs.GetSize()) {
        if (CInstAllOut* inner = m_innerOutputs.GetAt(i))
            input = inner->m_inputs.GetAt(0).get();
    }
    return CallOrEmpty<Result>(input, ask);
}

template <typename Send>
auto CInstModule::PushThrough(int connector, Send&& send)
{
    using Result = std::invoke_result_t<Send, OutputConnector&>;
    const int i = BoundaryIndex(connector);
    OutputConnector* output = nullptr;
    if (i < m_innerInputs.GetSize()) {
        if (CInstAllIn* inner = m_innerInputs.GetAt(i))
            output = inner->m_outputs.GetAt(0).get();
    }
    return CallOrEmpty<Result>(output, send);
}

} // namespace korvane
