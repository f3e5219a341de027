#pragma once
// An engine that compiles as an exported plug-in's does, with helpers to build stream graphs of host inputs, test
// stream components and host outputs, and host channel buffers to run them into.
#include "components/stream/CInstMonoOut.h"
#include "components/stream/CInstVstInput.h"
#include "support/StreamTestComponent.h"
#include "support/TestComponent.h"

#include <string>
#include <vector>

namespace korvane::test {

// Host channels: one float buffer per channel and the pointer array a host passes.
class HostBuffers {
public:
    HostBuffers(int channels, int length, float fill = 0.0f);
    float** Pointers() { return m_pointers.data(); }
    std::vector<float>& operator[](int channel) { return m_channels.at(static_cast<std::size_t>(channel)); }

private:
    std::vector<std::vector<float>> m_channels;
    std::vector<float*> m_pointers;
};

// Host input channels holding ramps: channel c, sample i = (c + 1) * i + 0.25.
HostBuffers Ramps(int channels, int length);

class PluginEngine {
public:
    PluginEngine();

    CSynth& Synth() { return m_schematic.Synth(); }
    SchematicBuilder& Schematic() { return m_schematic; }

    CInstVstInput& AddInput();
    CInstMonoOut& AddOutput();
    // A stream test component with Mono pins running the text.
    StreamTestComponent& Stream(int inputs, int outputs, const std::string& text);
    CLink* Link(CInstCustom& from, int output, CInstCustom& to, int input);
    // The graph compiled as a plug-in after a load.
    void Compile() { Synth().Recompile(true); }

    // Runs one block piece of count samples from the host inputs into the host outputs (as many channels as the
    // engine has outputs), returning the outputs.
    HostBuffers Run(HostBuffers& inputs, int count, bool commit = true);

private:
    PluginModeScope m_pluginMode;
    SchematicBuilder m_schematic;
};

} // namespace korvane::test
