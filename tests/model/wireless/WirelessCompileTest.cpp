// Wireless links and data outputs in a compiled plug-in graph, run sample by sample.
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/SchematicContainer.h"
#include "registry/ConnectionKind.h"
#include "support/PluginEngine.h"
#include "support/QuietMessages.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kWirelessOutputId = 401;
constexpr int kWirelessInputId = 402;
constexpr std::int16_t kMonoOutId = 332;
// Adds in0 and in1 as four packed floats. The operands are read from memory each time the code
// runs, so a changed in1 needs no new code.
constexpr const char* kAdd = "movaps xmm0,in0; addps xmm0,in1; movaps out0,xmm0;";

// Three inputs each feed a transmitter outside the nested module, and the receiver sits inside it.
// No link joins the two sides; the shared caption "bus" does, once the relink pass has run.
TEST(WirelessCompileTest, SeveralAudioTransmittersReachAReceiverAsTheirSum)
{
    PluginEngine engine;
    SchematicBuilder& schematic = engine.Schematic();
    CInstModule& inner = schematic.AddModule();
    std::vector<CInstVstInput*> inputs;
    for (int i = 0; i < 3; ++i) {
        CInstVstInput& input = engine.AddInput();
        auto& transmitter = static_cast<CInstWirelessOut&>(schematic.Create(kWirelessOutputId));
        transmitter.SetCaption("bus");
        transmitter.m_inputs[0]->SetType(kKindMono);
        engine.Link(input, 0, transmitter, 0);
    }
    auto& receiver = static_cast<CInstWirelessIn&>(schematic.Create(kWirelessInputId, 0, 0, &inner));
    receiver.SetCaption("bus");
    receiver.m_outputs[0]->SetType(kKindMono);
    // Built by hand because the output has to live in the inner module, next to the receiver, and
    // AddOutput takes no module.
    auto output = std::make_unique<CInstMonoOut>(&engine.Synth(), &inner, GetComponentTypeRecord(kMonoOutId), 0, 0);
    // Taken before the move, which empties the unique_ptr but leaves the object where it is.
    CInstMonoOut& out = *output;
    inner.GetContainer()->AddComponent(std::move(output));
    schematic.Link(receiver, 0, out, 0);
    // Comes after all captions and kinds are set and before the compile, which builds its code
    // from the matched ends.
    engine.Synth().RelinkWireless();
    engine.Compile();

    HostBuffers in = Ramps(3, 32);
    HostBuffers result = engine.Run(in, 32);
    // The comparison is exact, so the generated sum has to round as this left-to-right float
    // addition does.
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(in[0][i] + in[1][i] + in[2][i], result[0][i]) << i;
}

TEST(WirelessCompileTest, ADataValueFeedsTheCodeAndATriggerChangesItWithoutARecompile)
{
    PluginEngine engine;
    CInstVstInput& input = engine.AddInput();
    TestComponent& value = engine.Schematic().Add({}, {kKindFloat});
    // Set before the compile, so the first run already adds 0.5 without a trigger.
    value.m_floats[0] = 0.5f;
    StreamTestComponent& add = engine.Stream(2, 1, kAdd);
    CInstMonoOut& out = engine.AddOutput();
    engine.Link(input, 0, add, 0);
    engine.Link(value, 0, add, 1);
    engine.Link(add, 0, out, 0);
    engine.Compile();

    HostBuffers in = Ramps(1, 8);
    HostBuffers first = engine.Run(in, 8);
    EXPECT_EQ(first[0][7], in[0][7] + 0.5f);
    value.m_floats[0] = 3.0f;
    // No compile follows, so the 3.0 seen by the second run can only have arrived through this
    // trigger.
    value.m_outputs[0]->L2R_TriggerId(engine.Synth().NewUniqueId());
    HostBuffers second = engine.Run(in, 8);
    EXPECT_EQ(second[0][7], in[0][7] + 3.0f);
    // While the hold is set, a trigger leaves the running code's value alone: the field says 9.0
    // but the output still adds 3.0.
    engine.Synth().m_valueWriteHold = true;
    value.m_floats[0] = 9.0f;
    value.m_outputs[0]->L2R_TriggerId(engine.Synth().NewUniqueId());
    HostBuffers held = engine.Run(in, 8);
    EXPECT_EQ(held[0][7], in[0][7] + 3.0f);
    engine.Synth().m_valueWriteHold = false;
}

} // namespace

namespace {

// Two sources of n bytes each feed two transmitters; the receiver's 21 bytes of summing code come last. With
// 8328 three-byte instructions per source everything but the summing code fits the 50,000-byte per-sample buffer.
class WirelessCodeRoomTest : public ::testing::TestWithParam<int> {};

TEST_P(WirelessCodeRoomTest, SummingCodeThatDoesNotFitStopsTheCompileWithItsMessage)
{
    const int instructions = GetParam();
    // Holds for the two instantiated sizes; it is not the exact limit, as the sizes between them
    // are not run.
    const bool fits = instructions < 8328;
    // Declared before the engine, so it is destroyed after it.
    QuietMessages quiet;
    PluginEngine engine;
    SchematicBuilder& schematic = engine.Schematic();
    std::string text;
    for (int i = 0; i < instructions; ++i)
        text += "addps xmm0,xmm1;";
    text += "movaps out0,xmm0;";
    for (int i = 0; i < 2; ++i) {
        StreamTestComponent& source = engine.Stream(0, 1, text);
        auto& transmitter = static_cast<CInstWirelessOut&>(schematic.Create(kWirelessOutputId));
        transmitter.m_inputs[0]->SetType(kKindMono);
        engine.Link(source, 0, transmitter, 0);
    }
    CInstModule& inner = schematic.AddModule();
    auto& receiver = static_cast<CInstWirelessIn&>(schematic.Create(kWirelessInputId, 0, 0, &inner));
    receiver.SetCaption("w");
    receiver.m_outputs[0]->SetType(kKindMono);
    // Names both transmitters through the engine's own list, which shows that each registered
    // itself on creation.
    for (CInstWirelessOut* transmitter : engine.Synth().GetWirelessOutputs())
        transmitter->SetCaption("w");
    auto output = std::make_unique<CInstMonoOut>(&engine.Synth(), &inner, GetComponentTypeRecord(kMonoOutId), 0, 0);
    CInstMonoOut& out = *output;
    inner.GetContainer()->AddComponent(std::move(output));
    schematic.Link(receiver, 0, out, 0);
    engine.Synth().RelinkWireless();
    engine.Compile();

    const std::vector<std::string> messages = TakeMessageTexts();
    if (fits) {
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(engine.Synth().m_outputSlots.size(), 1u);
        return;
    }
    EXPECT_EQ(messages, std::vector<std::string>({"CSynth::CompilePlugin> error: sampleCode>50000"}));
    // 0xC3 is the x86 near return, so after the failed compile both code buffers return at once
    // instead of running half-built code.
    EXPECT_EQ(engine.Synth().m_pSampleCode[0], 0xC3);
    EXPECT_EQ(engine.Synth().m_pInitCode[0], 0xC3);
    // A failed compile leaves no output slot behind, whereas the successful one above has a slot
    // for its single output.
    EXPECT_TRUE(engine.Synth().m_outputSlots.empty());
}

// 8328 instructions take 2 * 8328 * 3 = 49,968 bytes, leaving 32 for both stores to out0 and the
// 21 bytes of summing code, which is too little. 8321 take 49,926 and leave 74.
INSTANTIATE_TEST_SUITE_P(Sizes, WirelessCodeRoomTest, ::testing::Values(8321, 8328));

} // namespace
