#pragma once
// The arrays in which a component owns its connectors; a connector's position in its array is its index.
#include "platform/Array.h"

#include <memory>

namespace korvane {

class InputConnector;
class OutputConnector;

using InputConnectorArray = CArray<std::unique_ptr<InputConnector>>;
using OutputConnectorArray = CArray<std::unique_ptr<OutputConnector>>;

} // namespace korvane
