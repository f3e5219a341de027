#pragma once
// A schematic for data components made by the factory: value sources linked to their inputs, recording sinks
// linked to their outputs, and the count of triggers that reached a sink per output.
#include "support/TestComponent.h"

#include <stdexcept>
#include <string>

namespace korvane::test {

class DataSchematic : public SchematicBuilder {
public:
    // The factory's component of the type, placed in the root module, as its class.
    template <class T>
    T& Make(int typeId)
    {
        T* component = dynamic_cast<T*>(&Create(typeId));
        if (!component)
            throw std::logic_error("DataSchematic: type " + std::to_string(typeId) + " is not of that class");
        return *component;
    }

    // A component with one output of the kind, linked to the input: set its m_floats[0], m_ints[0], ...
    TestComponent& Source(CInstCustom& to, int input, int kind);
    // A component with one input per output of from, each linked to the output of the same index.
    TestComponent& Sink(CInstCustom& from);
    // The triggers that reached the sink's input (so left the source's output) of that index.
    static int Fires(const TestComponent& sink, int index);
    // The waves of those triggers, in order.
    static std::vector<int> FireWaves(const TestComponent& sink, int index);
};

} // namespace korvane::test
