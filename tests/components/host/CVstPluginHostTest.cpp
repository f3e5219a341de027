/*
 * Loads small fixture plug-ins into CVstPluginHost and checks both directions of the talk between
 * them. What the host sends to the plug-in is read back from the fixture's text log, one line per
 * call with the opcode first and a value after it. What the plug-in asks of the host goes through
 * CallHost, which needs a host that has loaded the same fixture file. Exact log comparisons make
 * the order of calls part of the contract, so tests clear the log before the step they measure.
 */
#include "components/host/CVstPluginHost.h"

#include "support/FixturePlugins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace korvane {
namespace {

using test::FixturePlugin;
using test::FixturePluginPath;

// The opening sequence and the name question, as the pass-through logs them.
constexpr const char* kOpening = "0 0\n10 44100\n11 11025\n12 1\n11 256\n12 1\n45 0\n";

TEST(VstPluginHostTest, LoadResults)
{
    // The first four files stop at different stages of loading, from a file that cannot be opened
    // to an entry whose returned record is unusable; the last two load fully.
    const struct {
        const char* file;
        int result;
    } cases[] = {
        {"missing.so", CVstPluginHost::kNotLoadable},  {"noentry.so", CVstPluginHost::kNoEntry},
        {"nullrecord.so", CVstPluginHost::kNoPlugin}, {"badmagic.so", CVstPluginHost::kNoPlugin},
        {"passthrough.so", CVstPluginHost::kLoaded},   {"fixturesynth.so", CVstPluginHost::kLoaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CVstPluginHost host(nullptr);
        EXPECT_EQ(c.result, host.Load(FixturePluginPath(c.file)));
        EXPECT_EQ(c.result == CVstPluginHost::kLoaded, host.IsLoaded());
        EXPECT_EQ(c.result == CVstPluginHost::kLoaded, host.GetEffect() != nullptr);
        if (!host.IsLoaded()) {
            // A host whose load failed must still accept Dispatch and answer 0, since there is no
            // effect to forward the opcode to.
            EXPECT_EQ(0, host.Dispatch(vst::effGetVendorVersion));
        }
    }
}

TEST(VstPluginHostTest, RecordsAHostCannotDriveCountAsNoPlugin)
{
    // The fixture's record spoiled as FIXTURE_FAULT says when its entry runs.
    const struct {
        const char* fault;
        int result;
    } cases[] = {
        {"nodispatcher", CVstPluginHost::kNoPlugin}, {"noprocess", CVstPluginHost::kNoPlugin},
        {"inputs", CVstPluginHost::kNoPlugin},       {"outputs", CVstPluginHost::kNoPlugin},
        {"parameters", CVstPluginHost::kNoPlugin},   {"programs", CVstPluginHost::kNoPlugin},
        {"noreplacing", CVstPluginHost::kLoaded},    {"", CVstPluginHost::kLoaded},
    };
    // The variable has to be set before Load, because the plug-in's entry reads it while Load
    // runs. Of the named faults only "noreplacing" still loads, so a missing replacing function is
    // no reason to refuse a plug-in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ::setenv("FIXTURE_FAULT", c.fault, 1);
        CVstPluginHost host(nullptr);
        EXPECT_EQ(c.result, host.Load(FixturePluginPath("faulty.so")));
        EXPECT_EQ(c.result == CVstPluginHost::kLoaded, host.IsLoaded());
    }
    ::unsetenv("FIXTURE_FAULT");
}

TEST(VstPluginHostTest, OpensWithTheFixedSequenceAndClosesSuspended)
{
    // Declared outside the inner block so that the log can still be read after the host is
    // destroyed; the closing calls are made by the host's destructor.
    FixturePlugin plugin("passthrough.so");
    {
        CVstPluginHost host(nullptr);
        ASSERT_EQ(CVstPluginHost::kLoaded, host.Load(FixturePluginPath("passthrough.so")));
        EXPECT_EQ(kOpening, plugin.Log());
        // The static callback is handed an effect, not a host, and this back pointer leads from
        // the one to the other.
        EXPECT_EQ(host.GetEffect()->user, &host);
        EXPECT_EQ(2, host.GetNumInputs());
        EXPECT_EQ(2, host.GetNumOutputs());
        EXPECT_FALSE(host.IsSynth());
        plugin.ClearLog();
    }
    EXPECT_EQ("12 0\n1 0\n", plugin.Log());
}

TEST(VstPluginHostTest, TheNameComesFromThePluginElseFromTheFile)
{
    // The synth fixture reports a name of its own. The pass-through gives none, so its host falls
    // back to the file name without folder and extension.
    CVstPluginHost named(nullptr), unnamed(nullptr);
    ASSERT_EQ(0, named.Load(FixturePluginPath("fixturesynth.so")));
    ASSERT_EQ(0, unnamed.Load(FixturePluginPath("passthrough.so")));
    EXPECT_EQ("Fixture Synth", named.GetName());
    EXPECT_TRUE(named.IsSynth());
    EXPECT_EQ("passthrough", unnamed.GetName());
    // Both separators count on every platform: the backslash path is cut here in the same run as
    // the slash path.
    EXPECT_EQ("My Synth", PluginNameFromPath("C:\\Plugins\\My Synth.dll"));
    EXPECT_EQ("Kars-vst", PluginNameFromPath("/usr/lib/vst/Kars-vst.so"));
    // The name ends at the first dot, not the last; cutting at the last one would give "x.y".
    EXPECT_EQ("x", PluginNameFromPath("x.y.z"));
}

TEST(VstPluginHostTest, HostCallbackAnswersByOpcode)
{
    FixturePlugin plugin("passthrough.so");
    CVstPluginHost host(nullptr);
    ASSERT_EQ(0, host.Load(FixturePluginPath("passthrough.so")));
    const struct {
        std::int32_t opcode;
        vst::VstIntPtr answer;
    } cases[] = {
        {0, 0},  {1, 7},        {2, 0x616F6678}, {3, 0},  {4, 0},  {6, 0},   {10, 960000}, {11, 0},
        {12, 1001}, {13, 0},    {16, 44100},     {17, 256}, {22, 0}, {34, 90}, {35, 0},      {38, 1},
        {42, 1}, {99, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opcode);
        EXPECT_EQ(c.answer, plugin.CallHost(c.opcode));
    }
    // Still false after the whole table, so none of those opcodes raises the idle flag. The idle
    // request is tested apart because it changes the host's state as well as answering 1.
    EXPECT_FALSE(host.NeedsIdle());
    EXPECT_EQ(1, plugin.CallHost(vst::audioMasterNeedIdle));
    EXPECT_TRUE(host.NeedsIdle());
    // The answer is the address of the host's own time record, not of a copy, so the plug-in may
    // use it only while the host lives.
    EXPECT_EQ(reinterpret_cast<vst::VstIntPtr>(&host.GetTimeInfo()), plugin.CallHost(vst::audioMasterGetTime));
}

TEST(VstPluginHostTest, HostCallbackCanDoAndNames)
{
    FixturePlugin plugin("passthrough.so");
    CVstPluginHost host(nullptr);
    ASSERT_EQ(0, host.Load(FixturePluginPath("passthrough.so")));
    // Known abilities give 1 and others -1. The whole text must match: "sendVstEventsX" begins
    // with a known ability and is still refused.
    for (const auto& [text, answer] : std::vector<std::pair<std::string, int>>{
             {"sendVstEvents", 1}, {"sendVstMidiEvent", 1}, {"receiveVstTimeInfo", -1}, {"sendVstEventsX", -1},
             {"", -1}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(answer, plugin.CallHost(vst::audioMasterCanDo, 0, 0, const_cast<char*>(text.c_str())));
    }
    for (const std::int32_t opcode : {vst::audioMasterGetVendorString, vst::audioMasterGetProductString}) {
        char text[64];
        // Filling the buffer with 'x' shows where writing stops. The nine compared bytes are seven
        // letters, the terminator and one 'x' that must be untouched; the text is written although
        // the call answers 0.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(0, plugin.CallHost(opcode, 0, 0, text));
        EXPECT_EQ(0, std::memcmp(text, "Korvane\0x", 9));
    }
}

// A plug-in may call back from inside its entry, before the host has a record to attach itself to,
// so a null effect must be accepted. The version is a constant and is still answered with 7, while
// the block size, 256 with a host attached, becomes 0.
TEST(VstPluginHostTest, WithoutAWrapperTheCallbackAnswersOnlyTheFixedValues)
{
    EXPECT_EQ(7, CVstPluginHost::HostAudioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f));
    EXPECT_EQ(0, CVstPluginHost::HostAudioMaster(nullptr, vst::audioMasterGetTime, 0, 0, nullptr, 0.0f));
    EXPECT_EQ(0, CVstPluginHost::HostAudioMaster(nullptr, vst::audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f));
    EXPECT_EQ(0, CVstPluginHost::HostAudioMaster(nullptr, vst::audioMasterGetBlockSize, 0, 0, nullptr, 0.0f));
}

TEST(VstPluginHostTest, TimeInformationBytes)
{
    FixturePlugin plugin("passthrough.so");
    CVstPluginHost host(nullptr);
    ASSERT_EQ(0, host.Load(FixturePluginPath("passthrough.so")));
    // Moves the sample position from 0 to 256. The musical position ppqPos is expected to stay at
    // 0.0 all the same.
    host.AdvanceTime(256);
    const auto* time = reinterpret_cast<const std::uint8_t*>(plugin.CallHost(vst::audioMasterGetTime));
    // samplePos 256.0, sampleRate 44100.0, nanoSeconds, ppqPos 0.0, tempo 120.0, bar start, cycle start and end
    // 0.0, time signature 4/4, time-code offset 0, frame rate 1, samples to next clock 0, flags 0.
    const std::vector<std::uint8_t> expected = {
        0, 0, 0, 0, 0, 0, 0x70, 0x40,    0, 0, 0, 0, 0x80, 0x88, 0xE5, 0x40, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0,    0,       0, 0, 0, 0, 0,    0,    0x5E, 0x40, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0,    0,       0, 0, 0, 0, 0,    0,    0,    0,    4, 0, 0, 0, 4, 0, 0, 0,
        0, 0, 0, 0, 1, 0, 0,    0,       0, 0, 0, 0, 0,    0,    0,    0,
    };
    // This has to stop the test on a mismatch, because the next line reads expected.size() bytes
    // from the record and would run past a shorter one.
    ASSERT_EQ(sizeof(vst::VstTimeInfo), expected.size());
    EXPECT_EQ(expected, std::vector<std::uint8_t>(time, time + expected.size()));
}

TEST(VstPluginHostTest, ASampleRateChangeReachesThePluginAndTheAnswers)
{
    FixturePlugin plugin("passthrough.so");
    CVstPluginHost host(nullptr);
    // Set before Load, the rate is only remembered and then used in the opening sequence.
    host.SetSampleRate(48000.0);
    ASSERT_EQ(0, host.Load(FixturePluginPath("passthrough.so")));
    // The first line "0 0" and its newline take four characters, so offset 4 and length 8 cover
    // exactly "10 44100". The 11025 line stays as it is and does not follow the rate.
    EXPECT_EQ(std::string(kOpening).replace(4, 8, "10 48000"), plugin.Log());
    plugin.ClearLog();
    host.SetSampleRate(96000.0);
    // On a loaded plug-in the new rate is sent between "12 0" and "12 1", so that it arrives while
    // the plug-in is suspended.
    EXPECT_EQ("12 0\n10 96000\n12 1\n", plugin.Log());
    EXPECT_EQ(96000, plugin.CallHost(vst::audioMasterGetSampleRate));
    EXPECT_EQ(96000.0, host.GetTimeInfo().sampleRate);
    plugin.ClearLog();
    host.SetSampleRate(96000.0);
    // Setting the rate already in force sends nothing, which spares the plug-in a needless suspend
    // and resume.
    EXPECT_EQ("", plugin.Log());
}

} // namespace
} // namespace korvane
