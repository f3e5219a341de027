#pragma once
// Forwarding to a connector that may be missing: the call's answer, or the empty answer of its type (0, 0.0,
// false, null, an empty string) without a connector.
#include <type_traits>

namespace korvane {

template <typename Result, typename Connector, typename Call>
Result CallOrEmpty(Connector* connector, Call&& call)
{
    if constexpr (std::is_void_v<Result>) {
        if (connector)
            call(*connector);
    } else {
        return connector ? call(*connector) : Result{};
    }
}

} // namespace korvane
