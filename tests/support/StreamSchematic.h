#pragma once
// A plug-in engine with real stream components made by the factory, compiled and run the way a host runs it: VST
// inputs take host channels, Mono Outs give host channels, one ProcessBlock per piece. Four host channels can be
// packed into the four lanes of one signal (Pack) and a four-lane signal unpacked to four host outputs (Unpack), so
// that poly programs are tested lane by lane through real components.
#include "support/PluginEngine.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::test {

using Channel = std::vector<float>;

// Builds the sine tables and both wavetables once per process, in this thread, in a temporary folder that lives as
// long as the process: the wavetable oscillators built afterwards find their tables started and ready.
void StartWaveTablesForTests();

class StreamSchematic : public PluginEngine {
public:
    // The factory's component for the type id, placed in the root module; null when the factory makes none.
    CInstCustom* Create(int typeId);
    // The same, for a type whose class is known.
    template <class T>
    T& Add(int typeId)
    {
        T* component = dynamic_cast<T*>(Create(typeId));
        if (!component)
            throw std::logic_error("StreamSchematic: type " + std::to_string(typeId) + " is not of that class");
        return *component;
    }

    // A VST input (the next host input channel) linked to the component's input.
    CInstVstInput& Input(CInstCustom& to, int input);
    // A Mono Out (the next host output channel) fed by the component's output.
    CInstMonoOut& Output(CInstCustom& from, int output);
    // Four VST inputs packed into lane 0 to 3 of the component's input.
    void LaneInputs(CInstCustom& to, int input);
    // The four lanes of the component's output unpacked to four Mono Outs.
    void LaneOutputs(CInstCustom& from, int output);

    // One host block piece of count samples: inputs[i] is host input channel i (missing channels are silent);
    // answers the host output channels.
    std::vector<Channel> Run(int count, const std::vector<Channel>& inputs = {}, bool commit = true);
};

} // namespace korvane::test
