/*
 * Decides by plain comparison with four kind constants; no registry record is consulted.
 */
#include "model/connectors/GenericConnectorFlags.h"

#include "registry/ConnectionKind.h"

namespace korvane {

bool IsStreamAdaptiveKind(int kind)
{
    return kind == kKindStream || kind == kKindMono || kind == kKindMono4 || kind == kKindPoly;
}

} // namespace korvane
