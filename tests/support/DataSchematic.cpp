/*
 * Surrounds a component under test with helper components, one feeding an input and one recording
 * what its outputs send. After a run, the trigger counts and waves are read from the sink's
 * record.
 */
#include "support/DataSchematic.h"

namespace korvane::test {

TestComponent& DataSchematic::Source(CInstCustom& to, int input, int kind)
{
    TestComponent& source = Add({}, {kind});
    Link(source, 0, to, input);
    return source;
}

TestComponent& DataSchematic::Sink(CInstCustom& from)
{
    // The sink's inputs copy the output types in order, so input i matches output i.
    std::vector<int> kinds;
    for (int i = 0; i < from.GetOutputCount(); ++i)
        kinds.push_back(from.m_outputs[i]->GetType());
    TestComponent& sink = Add(kinds, {});
    for (int i = 0; i < from.GetOutputCount(); ++i)
        Link(from, i, sink, i);
    return sink;
}

int DataSchematic::Fires(const TestComponent& sink, int index)
{
    return static_cast<int>(FireWaves(sink, index).size());
}

std::vector<int> DataSchematic::FireWaves(const TestComponent& sink, int index)
{
    std::vector<int> waves;
    // The record can hold other operations and other inputs, so both are checked.
    for (const Received& received : sink.m_received)
        if (received.operation == "L2R_TriggerId" && ConnectorIndex(received.connector) == index)
            waves.push_back(received.wave);
    return waves;
}

} // namespace korvane::test
