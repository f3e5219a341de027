/*
 * Chooses the kind a generic connector takes from the other end of its links, turning "no kind"
 * into Template so that an unlinked connector stays generic.
 */
#include "components/data/LinkedKinds.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

namespace {

int ConcreteOrTemplate(int kind)
{
    return kind == kKindNone ? kKindTemplate : kind;
}

} // namespace

int KindFromSource(const InputConnector& input, int wave)
{
    return ConcreteOrTemplate(input.GetSourceType(wave));
}

int KindFromConsumers(OutputConnector& output, int wave)
{
    return ConcreteOrTemplate(output.L2R_GetLinkedType(wave));
}

} // namespace korvane
