/*
 * Builds stream graphs in an engine and runs them on plain float buffers. The usual order is to
 * add and link components, call Compile, and then Run a block, which hands both pointer arrays to
 * the engine and returns freshly zeroed outputs after processing.
 */
#include "support/PluginEngine.h"

#include "registry/ConnectionKind.h"

namespace korvane::test {

namespace {
constexpr std::int16_t kVstInputType = 207;
constexpr std::int16_t kMonoOutType = 332;
} // namespace

HostBuffers::HostBuffers(int channels, int length, float fill)
    : m_channels(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length), fill))
{
    // Pointers are gathered once all channels are allocated; resizing a channel later would leave
    // its pointer stale.
    for (std::vector<float>& channel : m_channels)
        m_pointers.push_back(channel.data());
}

HostBuffers Ramps(int channels, int length)
{
    HostBuffers buffers(channels, length);
    for (int c = 0; c < channels; ++c) {
        // Channel 1, sample 3 holds 2 * 3 + 0.25 = 6.25, so a swapped channel or shifted sample
        // shows up in the result.
        for (int i = 0; i < length; ++i)
            buffers[c][static_cast<std::size_t>(i)] = static_cast<float>((c + 1) * i) + 0.25f;
    }
    return buffers;
}

PluginEngine::PluginEngine() = default;

CInstVstInput& PluginEngine::AddInput()
{
    return m_schematic.Emplace<CInstVstInput>(GetComponentTypeRecord(kVstInputType), 0, 0);
}

CInstMonoOut& PluginEngine::AddOutput()
{
    return m_schematic.Emplace<CInstMonoOut>(GetComponentTypeRecord(kMonoOutType), 0, 0);
}

StreamTestComponent& PluginEngine::Stream(int inputs, int outputs, const std::string& text)
{
    return AddStream(m_schematic, inputs, outputs, text);
}

CLink* PluginEngine::Link(CInstCustom& from, int output, CInstCustom& to, int input)
{
    return m_schematic.Link(from, output, to, input);
}

HostBuffers PluginEngine::Run(HostBuffers& inputs, int count, bool commit)
{
    HostBuffers outputs(static_cast<int>(Synth().m_outputs.size()), count);
    // Only pointers and the count are passed, so input channels need at least count samples.
    Synth().ProcessBlock(inputs.Pointers(), outputs.Pointers(), count, 0, commit, true);
    return outputs;
}

} // namespace korvane::test
