/*
 * Hosts small test plug-ins in the component and looks at both sides: the pins, the generated
 * program and the payload on the component, and the log and exported functions on the plug-in. A
 * test gets its component loaded from Loaded or empty from Plugin. Sound tests then attach inputs
 * and outputs, compile and run, and samples go through rings that the plug-in handles in blocks of
 * 256. A test that reads the log opens the same library through FixturePlugin, which shares its
 * state with the hosted one. The last tests store and load the payload, also with the plug-in's
 * file absent.
 */
#include "components/host/CInstVstPlugin.h"

#include "drawing/MouseMessage.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"
#include "runtime/AddressText.h"
#include "runtime/EngineLock.h"
#include "support/ArchiveBytes.h"
#include "support/FixturePlugins.h"
#include "support/QuietMessages.h"
#include "support/VstPluginFixture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace korvane {
namespace {

using test::Bytes;
using test::Channel;
using test::FixturePlugin;

// A pin's kind with its grid column and row. The defaulted comparison lets whole pin lists be
// compared at once, order included.
struct Pin {
    int kind;
    int x;
    int y;
    bool operator==(const Pin&) const = default;
};

std::vector<Pin> InputPins(CInstCustom& component)
{
    std::vector<Pin> pins;
    for (auto& input : component.m_inputs)
        pins.push_back({input->GetType(), input->GetGridX(), input->GetGridY()});
    return pins;
}

std::vector<Pin> OutputPins(CInstCustom& component)
{
    std::vector<Pin> pins;
    for (auto& output : component.m_outputs)
        pins.push_back({output->GetType(), output->GetGridX(), output->GetGridY()});
    return pins;
}

std::string Address(const void* address)
{
    // Written by the same function as the program text uses, so the expected text matches wherever
    // the rings happen to lie in memory.
    return streamtext::AddressText(address);
}

using test::VstPluginTest;

TEST_F(VstPluginTest, AStereoEffectGetsMonoPinsAndItsRingProgram)
{
    CInstVstPlugin& plugin = Loaded("passthrough.so");
    EXPECT_EQ((std::vector<Pin>{{kKindMono, 0, 3}, {kKindMono, 0, 5}}), InputPins(plugin));
    EXPECT_EQ((std::vector<Pin>{{kKindMono, 14, 3}, {kKindMono, 14, 5}}), OutputPins(plugin));
    // Turns the running counter into a byte offset in a ring of 4096 floats: the mask wraps it and
    // the shift multiplies by 4. A counter of 4097 gives position 1, byte 4.
    std::string expected = "mov eax,%P;\r\nmov eax,[eax];\r\nand eax,4095;\r\nshl eax,2;\r\n";
    // The push and pop keep the offset in eax for the next channel, since adding the ring's
    // address overwrites it.
    for (int i = 0; i < 2; ++i)
        expected += "push eax;\r\nadd eax," + Address(plugin.InputRing(i)) + ";\r\nfld in" + std::to_string(i) +
                    "[0];\r\nfstp [eax];\r\npop eax;\r\n";
    for (int i = 0; i < 2; ++i)
        expected += "push eax;\r\nadd eax," + Address(plugin.OutputRing(i)) + ";\r\nfld [eax];\r\nfstp out" +
                    std::to_string(i) + "[0];\r\npop eax;\r\n";
    // The counter moves on after the last channel, so inputs and outputs of one sample share a
    // position.
    expected += "mov eax,%P;\r\ninc [eax];\r\n";
    // The ring position counter's address, as the first line gives it.
    const std::string text = plugin.m_text;
    const std::size_t at = text.find(',') + 1;
    const std::string p = text.substr(at, text.find(';') - at);
    EXPECT_EQ(Address(nullptr).size() > 0, !p.empty());
    // Puts the address in for both marks. The loop ends because an address contains no %P itself.
    for (std::size_t found; (found = expected.find("%P")) != std::string::npos;)
        expected.replace(found, 2, p);
    EXPECT_EQ(expected, text);
    EXPECT_NE(nullptr, plugin.m_pCode);
}

TEST_F(VstPluginTest, ASynthWithMidiOutGetsMidiPinsFirst)
{
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    EXPECT_EQ((std::vector<Pin>{{kKindMidi, 0, 3}}), InputPins(plugin));
    // The MIDI output takes index 0 and pushes the sound outputs to 1 and 2. The program text
    // numbers them by pin, so it must name out1 and out2 but never out0.
    EXPECT_EQ((std::vector<Pin>{{kKindMidi, 14, 3}, {kKindMono, 14, 5}, {kKindMono, 14, 7}}), OutputPins(plugin));
    const std::string& text = plugin.m_text;
    EXPECT_EQ(std::string::npos, text.find("in0"));
    EXPECT_EQ(std::string::npos, text.find("out0"));
    EXPECT_NE(std::string::npos, text.find("fstp out1[0];\r\n"));
    EXPECT_NE(std::string::npos, text.find("fstp out2[0];\r\n"));
}

TEST_F(VstPluginTest, RefusedNamesAndFailedLoadsLeaveTheComponentEmpty)
{
    // The first four names are refused for their path: up a folder, absolute, with a drive, and up
    // a folder in the middle. The others are plain names whose load fails.
    for (const char* name : {"../passthrough.so", "/passthrough.so", "C:\\passthrough.so", "plugins\\..\\x.so",
                             "noentry.so", "badmagic.so", "missing.so", ""}) {
        SCOPED_TRACE(name);
        // A fresh component for each name, so that nothing left by one case can hide in the next.
        CInstVstPlugin& plugin = Plugin();
        EXPECT_FALSE(plugin.LoadHostedPlugin(name));
        EXPECT_EQ(nullptr, plugin.GetHost());
        EXPECT_EQ(0, plugin.GetInputCount());
        EXPECT_EQ(0, plugin.GetOutputCount());
    }
}

// The pass-through's output is its input 256 samples later, every sample once and in order, however the host
// splits its blocks; the first 256 samples are silence (the input rings start at 0).
TEST_F(VstPluginTest, APassThroughReturnsItsInputExactly256SamplesLater)
{
    CInstVstPlugin& plugin = Loaded("passthrough.so");
    m_schematic.Input(plugin, 0);
    m_schematic.Input(plugin, 1);
    m_schematic.Output(plugin, 0);
    m_schematic.Output(plugin, 1);
    m_schematic.Compile();
    const int total = 100 + 412 + 256 + 5000;
    Channel left(total), right(total);
    // Left counts 1, 2, 3 and right -0.5, -1.5, -2.5. No value is 0 or occurs twice, so a lost,
    // repeated or swapped sample shows, and floats hold these values exactly, so no tolerance is
    // needed.
    std::iota(left.begin(), left.end(), 1.0f);
    for (int i = 0; i < total; ++i)
        right[static_cast<std::size_t>(i)] = -static_cast<float>(i) - 0.5f;
    Channel outLeft, outRight;
    int done = 0;
    // 100 stops inside a block, 412 fills up to 512, 256 is one whole block, and 5000 is longer
    // than the ring's 4096 positions, so it has to wrap.
    for (const int piece : {100, 412, 256, 5000}) {
        const std::vector<Channel> out = m_schematic.Run(
            piece, {Channel(left.begin() + done, left.begin() + done + piece),
                    Channel(right.begin() + done, right.begin() + done + piece)});
        outLeft.insert(outLeft.end(), out[0].begin(), out[0].end());
        outRight.insert(outRight.end(), out[1].begin(), out[1].end());
        done += piece;
    }
    for (int i = 0; i < total; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Output sample 256 is the first to carry input: left[0], which is 1.
        const float wantLeft = i < 256 ? 0.0f : left[k - 256];
        const float wantRight = i < 256 ? 0.0f : right[k - 256];
        ASSERT_EQ(wantLeft, outLeft[k]) << "sample " << i;
        ASSERT_EQ(wantRight, outRight[k]) << "sample " << i;
    }
    // The position counts on without wrapping; the mask is applied where the ring is accessed.
    EXPECT_EQ(total, plugin.RingPosition());
    // The plug-in's time moves by whole blocks: 5768 / 256 is 22 in integers, so 5632.
    EXPECT_EQ(256.0 * (total / 256), plugin.GetHost()->GetTimeInfo().samplePos);
}

TEST_F(VstPluginTest, TheQueueKeeps64EventsWithoutTheirChannel)
{
    FixturePlugin fixture("fixturesynth.so");
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    m_schematic.Output(plugin, 1);
    m_schematic.Compile();
    // Drops what the load logged, so the searches below see just this run.
    fixture.ClearLog();
    // The key doubles as a serial number: keys 0 to 63 are kept and 64 to 69 are dropped. Channel
    // 5 is passed in, yet the logged status stays 90.
    for (int i = 0; i < 70; ++i)
        plugin.L2R_MidiEvent(1 + i, 0x90, 5, i, 100, 0);
    EXPECT_EQ(64, plugin.QueuedEventCount());
    // 257 samples are the fewest that complete a block and also play the first sample of its
    // result.
    const std::vector<Channel> out = m_schematic.Run(256 + 1);
    EXPECT_EQ(0, plugin.QueuedEventCount());
    const std::string log = fixture.Log();
    EXPECT_NE(std::string::npos, log.find("event 90 0 100 size 24\n"));
    EXPECT_NE(std::string::npos, log.find("event 90 63 100 size 24\n"));
    EXPECT_EQ(std::string::npos, log.find("event 90 64 100"));
    // The synth's outputs hold the number of events it was given, heard from sample 256 on.
    EXPECT_EQ(0.0f, out[0][255]);
    EXPECT_EQ(64.0f, out[0][256]);
}

TEST_F(VstPluginTest, MidiFromThePluginLeavesOnItsMidiOutputWithChannelPlusOne)
{
    FixturePlugin fixture("fixturesynth.so");
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    test::TestComponent& sink = m_schematic.Schematic().Add({kKindMidi}, {});
    m_schematic.Link(plugin, 0, sink, 0);
    auto send = reinterpret_cast<vst::VstIntPtr (*)(int, int, int)>(fixture.Symbol("FixtureSendMidi"));
    ASSERT_NE(nullptr, send);
    {
        // Sent as from the plug-in's process call, which runs under the engine lock: it leaves at once.
        CEngineLock lock;
        EXPECT_EQ(1, send(0x93, 60, 0xFF));
    }
    ASSERT_EQ(1u, sink.m_midiEvents.size());
    // Status 0x93 is split into 0x90 and channel 3 + 1 = 4, and the data byte 0xFF is cut to seven
    // bits, 0x7F.
    EXPECT_EQ((std::array<int, 4>{0x90, 4, 60, 0x7F}), sink.m_midiEvents[0]);
}

TEST_F(VstPluginTest, ParameterInformationAndCapabilities)
{
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    const struct {
        int index;
        const char* name;
        const char* display;
        const char* label;
        float value;
    } cases[] = {
        {3, "Level", "75", "%", 0.75f},
        {0, "Gain", "10", "%", 0.1f},
        // No label: the buffer keeps the display text.
        {2, "Pan", "30", "30", 0.3f},
        {4, "Out of range", "Out of range", "Out of range", 0.0f},
        {-1, "Out of range", "Out of range", "Out of range", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const VstParameterInfo* info = plugin.R2L_GetVstParamInfo(1, c.index, 0);
        // An index out of range still gets a record, with the text in its three fields and the
        // value 0. Null is the answer of a component without a plug-in, as checked at the end.
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(c.name, info->name);
        EXPECT_EQ(c.display, info->display);
        EXPECT_EQ(c.label, info->label);
        EXPECT_EQ(c.value, info->value);
    }
    EXPECT_TRUE(plugin.R2L_GetVstCanDo(1, "receiveVstMidiEvent", 0));
    EXPECT_FALSE(plugin.R2L_GetVstCanDo(1, "receiveVstTimeInfo", 0));
    CInstVstPlugin& empty = Plugin();
    EXPECT_EQ(nullptr, empty.R2L_GetVstParamInfo(1, 0, 0));
    EXPECT_FALSE(empty.R2L_GetVstCanDo(1, "receiveVstMidiEvent", 0));
}

TEST_F(VstPluginTest, TheEngineRateReachesThePlugin)
{
    FixturePlugin fixture("passthrough.so");
    // Set before the load, so the plug-in has to be told the current rate while it is being
    // opened.
    ASSERT_TRUE(m_schematic.Synth().SetSampleRate(48000));
    CInstVstPlugin& plugin = Loaded("passthrough.so");
    EXPECT_NE(std::string::npos, fixture.Log().find("10 48000\n"));
    ASSERT_TRUE(m_schematic.Synth().SetSampleRate(96000));
    // The order matters: the plug-in is switched off (12 0), given the new rate and switched on
    // again (12 1), so the rate does not change while it runs.
    EXPECT_NE(std::string::npos, fixture.Log().find("12 0\n10 96000\n12 1\n"));
    EXPECT_EQ(96000.0, plugin.GetHost()->GetTimeInfo().sampleRate);
    // The same rate, this time asked by the plug-in through its host callback.
    EXPECT_EQ(96000, fixture.CallHost(vst::audioMasterGetSampleRate));
}

TEST_F(VstPluginTest, TheCompileListsEachHostedPluginOnce)
{
    CInstVstPlugin& first = Loaded("passthrough.so");
    CInstVstPlugin& second = Loaded("passthrough.so");
    m_schematic.Input(first, 0);
    m_schematic.Link(first, 0, second, 0);
    m_schematic.Link(first, 1, second, 1);
    m_schematic.Output(second, 0);
    m_schematic.Output(second, 1);
    ComponentList list;
    // The two walks start at different synth outputs but go back through the same two plug-ins and
    // share one list. Each plug-in is entered once, the one nearer the input first.
    m_schematic.Synth().m_outputs[0]->m_inputs[0]->R2L_GetHostedPlugins(77, &list);
    m_schematic.Synth().m_outputs[1]->m_inputs[0]->R2L_GetHostedPlugins(77, &list);
    EXPECT_EQ((ComponentList{&first, &second}), list);
}

// ---- Payload ----

Bytes SynthPayload(const Bytes& chunk, const std::string& file, int inputs, int outputs)
{
    // The chunk's length in four bytes, lowest first, then the chunk, the file name as an archive
    // string and one byte each for the input and output counts.
    return test::Concat({test::Le32(static_cast<std::uint32_t>(chunk.size())), chunk, test::ArchiveString(file),
                         Bytes{static_cast<std::uint8_t>(inputs), static_cast<std::uint8_t>(outputs)}});
}

TEST_F(VstPluginTest, ThePayloadHoldsTheBankChunkFileNameAndCounts)
{
    FixturePlugin fixture("fixturesynth.so");
    CInstVstPlugin& plugin = Loaded("fixturesynth.so");
    const Bytes chunk = {'f', 'i', 'x', 0, 1, 2, 0xFF};
    // Spelled out by hand: length 7 and the chunk, then 15 as the length of the file name, the
    // name, and 1 input and 3 outputs. The check of SynthPayload against these bytes lets later
    // tests build payloads with it.
    const Bytes expected = {7, 0, 0, 0, 'f', 'i', 'x', 0, 1, 2, 0xFF, 15, 'f', 'i', 'x', 't', 'u', 'r', 'e', 's',
                            'y', 'n', 't', 'h', '.', 's', 'o', 1, 3};
    EXPECT_EQ(expected, test::StoredBytes([&](CArchive& ar) { plugin.SaveData(ar); }));
    EXPECT_EQ(expected, SynthPayload(chunk, "fixturesynth.so", 1, 3));

    // Another chunk comes back into the plug-in through a load.
    const Bytes other = {9, 8, 7};
    CInstVstPlugin& reloaded = Plugin();
    EXPECT_EQ(0u, test::ReadBytes(SynthPayload(other, "fixturesynth.so", 1, 3),
                                  [&](CArchive& ar) { reloaded.LoadData(ar, 86); }));
    int size = 0;
    // The exported function returns the chunk the plug-in now holds and writes its size through
    // the pointer, which shows that the load handed the bytes over.
    auto chunkOf = reinterpret_cast<const char* (*)(int*)>(fixture.Symbol("FixtureChunk"));
    const char* bytes = chunkOf(&size);
    EXPECT_EQ(other, Bytes(bytes, bytes + size));
    EXPECT_FALSE(reloaded.LoadFailed());
    EXPECT_EQ(1, reloaded.GetInputCount());
    EXPECT_EQ(3, reloaded.GetOutputCount());
    EXPECT_EQ(SynthPayload(other, "fixturesynth.so", 1, 3),
              test::StoredBytes([&](CArchive& ar) { reloaded.SaveData(ar); }));
}

TEST_F(VstPluginTest, AMissingPluginKeepsPlaceholdersItsChunkAndSaysSoOnAClick)
{
    test::QuietMessages quiet;
    const Bytes payload = SynthPayload({1, 2, 3}, "sub\\gone.so", 2, 1);
    CInstVstPlugin& plugin = Plugin();
    EXPECT_EQ(0u, test::ReadBytes(payload, [&](CArchive& ar) { plugin.LoadData(ar, 86); }));
    EXPECT_TRUE(plugin.LoadFailed());
    // With no plug-in to ask, the pin counts come from the payload: 2 inputs and 1 output of the
    // template kind. They start at row 1, where a loaded plug-in's pins start at 3.
    EXPECT_EQ((std::vector<Pin>{{kKindTemplate, 0, 1}, {kKindTemplate, 0, 3}}), InputPins(plugin));
    EXPECT_EQ((std::vector<Pin>{{kKindTemplate, 8, 1}}), OutputPins(plugin));
    // Storing gives back the very bytes that were read, so a design saved while the plug-in is
    // absent keeps its settings.
    EXPECT_EQ(payload, test::StoredBytes([&](CArchive& ar) { plugin.SaveData(ar); }));
    // The load itself stays silent, and the message waits for the click below.
    EXPECT_TRUE(test::TakeMessageTexts().empty());
    MouseMessage click;
    click.m_type = MouseMessage::kLeftDown;
    plugin.OnMouse(click);
    const std::string folder = test::FixturePluginFolder();
    EXPECT_EQ((std::vector<std::string>{"Failed to load the VST plugin:\n " + folder + "\\sub\\gone.so" +
                                        "\n\nCopy sub\\gone.so to the VST folder and restart KV."}),
              test::TakeMessageTexts());
}

TEST_F(VstPluginTest, ATruncatedOrImpossiblePayloadIsAFormatError)
{
    // The first promises 5 chunk bytes and has 2, the second claims a length of 0xFFFFFFFF with
    // one byte behind it, and the third ends inside the length field.
    for (const Bytes& payload : {Bytes{5, 0, 0, 0, 1, 2}, Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0}, Bytes{0, 0}}) {
        CInstVstPlugin& plugin = Plugin();
        EXPECT_THROW(test::ReadBytes(payload, [&](CArchive& ar) { plugin.LoadData(ar, 86); }), CArchiveException);
        // The exception must leave no half-loaded plug-in in the component.
        EXPECT_EQ(nullptr, plugin.GetHost());
    }
}

} // namespace
} // namespace korvane
