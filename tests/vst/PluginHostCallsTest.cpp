// The plug-in's parameter, program, chunk, naming, pin and capability calls, made through its dispatcher as a host
// makes them, on a module with a Preset Manager of three programs and two parameters.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "support/ArchiveBytes.h"
#include "support/PresetPlugin.h"
#include "support/QuietMessages.h"
#include "support/StreamTestComponent.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace korvane;
using namespace korvane::test;

namespace {

// Stored values as the chunk holds them: little-endian float bits, written out by hand.
const Bytes k01 = {0xCD, 0xCC, 0xCC, 0x3D};
// The two digits of each name are the value in tenths: k02 is 0.2f, whose bits 0x3E4CCCCD are
// stored lowest byte first.
const Bytes k02 = {0xCD, 0xCC, 0x4C, 0x3E};
const Bytes k03 = {0x9A, 0x99, 0x99, 0x3E};
const Bytes k05 = {0x00, 0x00, 0x00, 0x3F};
const Bytes k06 = {0x9A, 0x99, 0x19, 0x3F};
const Bytes k07 = {0x33, 0x33, 0x33, 0x3F};
const Bytes k09 = {0x66, 0x66, 0x66, 0x3F};

// GoogleTest builds a new fixture for each test, so the host's counters and the schematic start
// afresh. The tests make their plug-ins as locals, which are destroyed before the fixture's host
// and schematic.
class PluginHostCallsTest : public ::testing::Test {
protected:
    // A host text call into a buffer that holds "untouched" before the call.
    std::string Text(CPluginEffect& plugin, std::int32_t opcode, std::int32_t index = 0, vst::VstIntPtr* answer = nullptr)
    {
        char buffer[256];
        // The x's behind the text make a result copied without its closing zero run on into them
        // and fail the comparison.
        std::memset(buffer, 'x', sizeof buffer);
        std::strcpy(buffer, "untouched");
        const vst::VstIntPtr result = Dispatch(plugin, opcode, index, 0, buffer);
        // The call's result goes out separately, because a text left as "untouched" does not tell
        // what the call answered.
        if (answer)
            *answer = result;
        return buffer;
    }
    Bytes Chunk(CPluginEffect& plugin, bool preset)
    {
        void* data = nullptr;
        // The index selects the content: 1 for the current program alone, 0 for the whole bank.
        // The plug-in answers the size and sets the pointer.
        const auto size = Dispatch(plugin, vst::effGetChunk, preset ? 1 : 0, 0, &data);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The bytes are copied out at once, so a chunk kept for a later comparison does not change
        // with the plug-in's memory. A size of 0 or less, or no pointer, reads as an empty chunk.
        return size > 0 && bytes ? Bytes(bytes, bytes + size) : Bytes();
    }
    float Parameter(CPluginEffect& plugin, int index)
    {
        // Parameter values go through the function pointers of the effect structure, not through
        // the dispatcher.
        return plugin.getAeffect()->getParameter(plugin.getAeffect(), index);
    }
    void SetParameter(CPluginEffect& plugin, int index, float value)
    {
        plugin.getAeffect()->setParameter(plugin.getAeffect(), index, value);
    }

    // Members are destroyed in reverse order, so the plug-in mode, the silenced messages and the
    // host stay in place until the schematic is gone.
    PluginModeScope m_mode;
    QuietMessages m_quiet;
    FakeVstHost m_host;
    PresetPlugin m_schematic;
};

} // namespace

TEST_F(PluginHostCallsTest, ParameterTextsAreCutTo24CharactersAndAnEmptyOneLeavesTheBuffer)
{
    const auto plugin = m_schematic.Plugin();
    struct Case {
        std::int32_t opcode;
        int index;
        std::string expected;
    };
    // The first name is cut after its 24th character, which is the space behind "the". The second
    // parameter's label, the first one's display and index 7, beyond the two parameters, leave the
    // buffer alone.
    const Case cases[] = {
        {vst::effGetParamName, 0, "Cutoff frequency of the "},
        {vst::effGetParamName, 1, "Gain"},
        {vst::effGetParamLabel, 0, "Hz"},
        {vst::effGetParamLabel, 1, "untouched"},
        {vst::effGetParamDisplay, 0, "untouched"},
        {vst::effGetParamName, 7, "untouched"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(*plugin, c.opcode, c.index), c.expected) << c.opcode << " " << c.index;
}

TEST_F(PluginHostCallsTest, NamesAreCutTo31And63CharactersAndEmptyOnesAnswerFalse)
{
    PluginExportSettings settings;
    // Forty characters exceed the effect name's limit of 31 but fit the product string's 63, so
    // the same name comes back cut by one call and whole by the other. The vendor's 70 exceed 63.
    settings.name = std::string(40, 'n');
    settings.vendor = std::string(70, 'v');
    settings.versionText = "1203";
    const auto plugin = m_schematic.Plugin(settings);
    vst::VstIntPtr answer = 0;
    EXPECT_EQ(Text(*plugin, vst::effGetEffectName, 0, &answer), std::string(31, 'n'));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(Text(*plugin, vst::effGetProductString, 0, &answer), std::string(40, 'n'));
    EXPECT_EQ(Text(*plugin, vst::effGetVendorString, 0, &answer), std::string(63, 'v'));
    EXPECT_EQ(Dispatch(*plugin, vst::effGetVendorVersion), 1203);

    // Made without settings, this instance has neither name nor vendor, so the calls write nothing
    // and answer 0.
    const auto unnamed = m_schematic.Plugin();
    for (std::int32_t opcode : {vst::effGetEffectName, vst::effGetProductString, vst::effGetVendorString}) {
        EXPECT_EQ(Text(*unnamed, opcode, 0, &answer), "untouched");
        EXPECT_EQ(answer, 0);
    }
}

TEST_F(PluginHostCallsTest, ParameterPropertiesAreFixedBesideTheNameAsLabelAndTheOtherFieldsUntouched)
{
    const auto plugin = m_schematic.Plugin();
    // The label is the parameter's name (hosts show it on the parameter's control), "Param" where there is none.
    const std::pair<int, std::string> cases[] = {
        {0, "Cutoff frequency of the main filter"}, {1, "Gain"}, {99, "Param"}};
    for (const auto& [index, label] : cases) {
        vst::VstParameterProperties properties;
        // The 0xAB pattern marks every byte the call leaves alone, including the rest of the label
        // field behind its closing zero.
        std::memset(&properties, 0xAB, sizeof properties);
        EXPECT_EQ(Dispatch(*plugin, vst::effGetParameterProperties, index, 0, &properties), 1);
        // Written out by hand: steps 0.01, 0.002 and 0.01, the label and its zero, flags 4, four zero integers.
        Bytes expected = Concat({{0x0A, 0xD7, 0x23, 0x3C}, {0x6F, 0x12, 0x03, 0x3B}, {0x0A, 0xD7, 0x23, 0x3C},
                                 Bytes(label.begin(), label.end()), {0}});
        // Three steps of 4 bytes come before a label field of 64. For "Gain" the call writes 12 +
        // 5 = 17 bytes, and the pattern stays from there up to byte 76.
        expected.resize(12 + 64, 0xAB);
        expected = Concat({expected, Le32(4), Le32(0), Le32(0), Le32(0), Le32(0)});
        // The flags and the four zeros end at byte 96; whatever the structure holds after that
        // must keep the pattern.
        expected.resize(sizeof properties, 0xAB);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&properties);
        EXPECT_EQ(Bytes(bytes, bytes + sizeof properties), expected) << index;
    }
}

TEST_F(PluginHostCallsTest, CapabilitiesFollowTheTableAndTheMidiPins)
{
    const auto plugin = m_schematic.Plugin();
    struct Case {
        const char* text;
        int answer;
    };
    // Without MIDI pins both MIDI texts answer -1 while the general event texts answer 1. Texts
    // must match exactly: a trailing space is enough for -1.
    const Case cases[] = {{"receiveVstEvents", 1},     {"receiveVstMidiEvent", -1}, {"sendVstMidiEvent", -1},
                          {"sendVstEvents", 1},        {"receiveVstTimeInfo", 1},   {"receiveVstEvents ", -1},
                          {"bypass", -1},              {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Dispatch(*plugin, vst::effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
    EXPECT_EQ(Dispatch(*plugin, vst::effCanDo, 0, 0, nullptr), -1);

    // With a MIDI input and a MIDI output.
    CInstCustom& midiIn = m_schematic.Source().Create(73, 1, 50, &m_schematic.Module());
    m_schematic.Source().Link(midiIn, 0, m_schematic.Source().Create(74, 40, 50, &m_schematic.Module()), 0);
    // The pins are added to the source module first and a second instance is made from it, as the
    // first was built from the module without them.
    const auto midi = m_schematic.Plugin();
    EXPECT_EQ(Dispatch(*midi, vst::effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 1);
    EXPECT_EQ(Dispatch(*midi, vst::effCanDo, 0, 0, const_cast<char*>("sendVstMidiEvent")), 1);
}

TEST_F(PluginHostCallsTest, PinLabelsAreTheInnerCaptionsWithStereoFlagsFromTwoPinsOn)
{
    const auto plugin = m_schematic.Plugin();
    struct Case {
        std::int32_t opcode;
        int index;
        bool answer;
        std::string label;
        int flags;
    };
    // A lone input has flags 1; each pin of the output pair has 3, which adds the stereo bit 2. An
    // index below 0 or past the last pin answers 0.
    const Case cases[] = {
        {vst::effGetInputProperties, 0, true, "Audio in", 1}, {vst::effGetInputProperties, 1, false, "", 0},
        {vst::effGetOutputProperties, 0, true, "Left", 3},    {vst::effGetOutputProperties, 1, true, "Right", 3},
        {vst::effGetOutputProperties, 2, false, "", 0},       {vst::effGetOutputProperties, -1, false, "", 0},
    };
    for (const Case& c : cases) {
        // The structure starts zeroed, so a refused index shows as an empty label and flags 0.
        vst::VstPinProperties pin{};
        EXPECT_EQ(Dispatch(*plugin, c.opcode, c.index, 0, &pin), c.answer ? 1 : 0);
        EXPECT_EQ(std::string(pin.label), c.label);
        EXPECT_EQ(pin.flags, c.flags);
    }
}

// The program number travels in the value argument and counts from 0, so setting 1 selects "Beta"
// with its row of 0.2 and 0.6. The suspended and the resumed part share one instance, so their
// order matters.
TEST_F(PluginHostCallsTest, ProgramsAreNamedSwitchedQuietlyWhileSuspendedAndRenamed)
{
    const auto plugin = m_schematic.Plugin();
    EXPECT_EQ(plugin->getAeffect()->numPrograms, 3);
    EXPECT_EQ(plugin->getAeffect()->numParams, 2);
    EXPECT_EQ(Dispatch(*plugin, vst::effGetProgram), 0);
    vst::VstIntPtr answer = 0;
    const std::string names[] = {"Alpha", "Beta", "Program 3"};
    for (int i = 0; i < 3; ++i) {
        char text[64] = {};
        EXPECT_EQ(Dispatch(*plugin, vst::effGetProgramNameIndexed, i, 0, text), 1);
        EXPECT_EQ(std::string(text), names[i]);
    }
    EXPECT_EQ(Text(*plugin, vst::effGetProgramNameIndexed, 3, &answer), "untouched");
    EXPECT_EQ(answer, 0);

    // Suspended (as constructed): the program changes without a word to the host.
    const int displays = m_host.updateDisplays;
    Dispatch(*plugin, vst::effSetProgram, 0, 1);
    EXPECT_EQ(Dispatch(*plugin, vst::effGetProgram), 1);
    EXPECT_FLOAT_EQ(Parameter(*plugin, 0), 0.2f);
    EXPECT_FLOAT_EQ(Parameter(*plugin, 1), 0.6f);
    EXPECT_EQ(Text(*plugin, vst::effGetProgramName), "Beta");
    EXPECT_EQ(m_host.updateDisplays, displays);

    // Resumed: the change is announced once.
    Dispatch(*plugin, vst::effMainsChanged, 0, 1);
    Dispatch(*plugin, vst::effSetProgram, 0, 2);
    EXPECT_EQ(Dispatch(*plugin, vst::effGetProgram), 2);
    EXPECT_FLOAT_EQ(Parameter(*plugin, 1), 0.7f);
    EXPECT_EQ(m_host.updateDisplays, displays + 1);
    Dispatch(*plugin, vst::effSetProgram, 0, 5); // out of range
    EXPECT_EQ(Dispatch(*plugin, vst::effGetProgram), 2);

    // Renaming applies to the current program, 2 at this point; a null text leaves the name as it
    // is.
    Dispatch(*plugin, vst::effSetProgramName, 0, 0, const_cast<char*>("Renamed"));
    EXPECT_EQ(Text(*plugin, vst::effGetProgramName), "Renamed");
    Dispatch(*plugin, vst::effSetProgramName, 0, 0, nullptr);
    EXPECT_EQ(Text(*plugin, vst::effGetProgramName), "Renamed");
}

TEST_F(PluginHostCallsTest, ChunksAreTheManagersRowsAndRestoreAFreshInstance)
{
    const auto plugin = m_schematic.Plugin();
    // A bank holds one row per program, cutoff then gain, 4 bytes each: 3 * 2 * 4 = 24 bytes. A
    // preset is the current program's row, 8 bytes.
    EXPECT_EQ(Chunk(*plugin, false), Concat({k01, k05, k02, k06, k03, k07}));
    EXPECT_EQ(Chunk(*plugin, true), Concat({k01, k05}));

    // A bank written by hand restores a fresh instance; a wrong size is refused and changes nothing.
    const auto fresh = m_schematic.Plugin();
    Bytes bank = Concat({k09, k07, k06, k05, k03, k02});
    // The size must match exactly: 20 is refused even though the buffer holds 24 bytes, and so is
    // the right size with a null pointer. The chunk read next shows that no cell was taken over.
    EXPECT_EQ(Dispatch(*fresh, vst::effSetChunk, 0, 20, bank.data()), 0);
    EXPECT_EQ(Dispatch(*fresh, vst::effSetChunk, 0, 24, nullptr), 0);
    EXPECT_EQ(Chunk(*fresh, false), Concat({k01, k05, k02, k06, k03, k07}));
    EXPECT_EQ(Dispatch(*fresh, vst::effSetChunk, 0, 24, bank.data()), 24);
    EXPECT_EQ(Chunk(*fresh, false), bank);
    // Loading a bank also updates the live values, here from the first row, as program 0 is
    // current.
    EXPECT_FLOAT_EQ(Parameter(*fresh, 0), 0.9f);

    // A preset replaces the current program only.
    Bytes preset = Concat({k03, k01});
    EXPECT_EQ(Dispatch(*fresh, vst::effSetChunk, 1, 8, preset.data()), 8);
    EXPECT_EQ(Chunk(*fresh, true), preset);
    // Only the first 8 bytes differ from the bank loaded before; the rows of programs 1 and 2 are
    // kept.
    EXPECT_EQ(Chunk(*fresh, false), Concat({k03, k01, k06, k05, k03, k02}));

    // A round trip from one instance to another.
    const auto copy = m_schematic.Plugin();
    Bytes saved = Chunk(*fresh, false);
    EXPECT_EQ(Dispatch(*copy, vst::effSetChunk, 0, static_cast<vst::VstIntPtr>(saved.size()), saved.data()), 24);
    EXPECT_EQ(Chunk(*copy, false), saved);
}

TEST_F(PluginHostCallsTest, NonFiniteChunkCellsLoadAsTheParametersDefault)
{
    m_schematic.SetGainDefault(0.25f);
    const auto plugin = m_schematic.Plugin();
    const auto bits = [](float value) {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Cutoff and gain of programs 0, 1 and 2: NaN, infinities and a signalling NaN among finite values, one of them
    // as large as a float goes.
    Bytes bank = Concat({bits(nan), bits(inf), k02, bits(-inf), bits(3.4e38f),
                         Bytes{0x01, 0x00, 0x80, 0x7F}});
    // Cells that are no finite number do not cause a refusal: the whole bank is taken and answers
    // 24.
    ASSERT_EQ(Dispatch(*plugin, vst::effSetChunk, 0, 24, bank.data()), 24);
    // The cutoff has no Def input (0), the gain's is 0.25.
    EXPECT_EQ(Chunk(*plugin, false), Concat({bits(0.0f), bits(0.25f), k02, bits(0.25f), bits(3.4e38f), bits(0.25f)}));
    EXPECT_EQ(Parameter(*plugin, 0), 0.0f);
    EXPECT_EQ(Parameter(*plugin, 1), 0.25f);
    // Switching to program 2 shows that the replaced cells also reach the live values, not only
    // the chunk.
    Dispatch(*plugin, vst::effSetProgram, 0, 2);
    EXPECT_EQ(Parameter(*plugin, 0), 3.4e38f);
    EXPECT_EQ(Parameter(*plugin, 1), 0.25f);

    // One program's preset alike; its finite cell loads as it is.
    Bytes preset = Concat({k09, bits(-nan)});
    ASSERT_EQ(Dispatch(*plugin, vst::effSetChunk, 1, 8, preset.data()), 8);
    EXPECT_EQ(Chunk(*plugin, true), Concat({k09, bits(0.25f)}));
    EXPECT_FLOAT_EQ(Parameter(*plugin, 0), 0.9f);
    EXPECT_EQ(Parameter(*plugin, 1), 0.25f);
}

TEST_F(PluginHostCallsTest, HostValuesThatAreNoNumberSetTheDefaultAndSuchTextsAreRefused)
{
    m_schematic.SetGainDefault(0.25f);
    const auto plugin = m_schematic.Plugin();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cutoff has no Def input (0), the gain's is 0.25.
    for (float value : {nan, inf, -inf, -nan}) {
        // Both parameters go back to 0.5 in each round; otherwise the defaults set by the round
        // before would hide a value that was simply ignored.
        SetParameter(*plugin, 0, 0.5f);
        SetParameter(*plugin, 1, 0.5f);
        SetParameter(*plugin, 0, value);
        SetParameter(*plugin, 1, value);
        EXPECT_EQ(Parameter(*plugin, 0), 0.0f) << value;
        EXPECT_EQ(Parameter(*plugin, 1), 0.25f) << value;
    }
    // The current program's stored row holds the defaults too: four zero bytes for the cutoff and
    // 0x3E800000, which is 0.25, for the gain.
    EXPECT_EQ(Chunk(*plugin, true), Concat({Bytes(4, 0), Le32(0x3E800000)}));

    // A text that reads as no finite float is refused and changes nothing; "3e38" is finite and taken.
    SetParameter(*plugin, 1, 0.5f);
    // 1e39 is a proper number but lies above the largest float, about 3.4e38, so it is refused
    // like the infinities; 3e38 below still fits.
    for (const char* text : {"nan", "inf", "-INF", "infinity", "1e39", "-1e39", "nan(0x1)"}) {
        EXPECT_EQ(Dispatch(*plugin, vst::effString2Parameter, 1, 0, const_cast<char*>(text)), 0) << text;
        EXPECT_EQ(Parameter(*plugin, 1), 0.5f) << text;
    }
    EXPECT_EQ(Dispatch(*plugin, vst::effString2Parameter, 1, 0, const_cast<char*>("3e38")), 1);
    EXPECT_EQ(Parameter(*plugin, 1), 3e38f);
}

TEST_F(PluginHostCallsTest, StoredValuesThatAreNoNumberLoadAsTheDefault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    m_schematic.SetGainDefault(0.25f);
    // The gain of programs 0 and 2 and its live value (that of program 0) as a damaged schematic holds them.
    m_schematic.StoreGain({nan, 0.6f, -inf});
    const auto plugin = m_schematic.Plugin();
    EXPECT_EQ(Parameter(*plugin, 1), 0.25f);
    // Only the gains of programs 0 and 2 turn into 0.25; program 1 keeps its 0.6, and the cutoffs
    // stay as they were.
    EXPECT_EQ(Chunk(*plugin, false), Concat({k01, Le32(0x3E800000), k02, k06, k03, Le32(0x3E800000)}));
    Dispatch(*plugin, vst::effSetProgram, 0, 1);
    EXPECT_FLOAT_EQ(Parameter(*plugin, 1), 0.6f);
    Dispatch(*plugin, vst::effSetProgram, 0, 2);
    EXPECT_EQ(Parameter(*plugin, 1), 0.25f);
}

TEST_F(PluginHostCallsTest, HostValuesNeverEchoAndModuleChangesAreReportedOnce)
{
    const auto plugin = m_schematic.Plugin();
    Dispatch(*plugin, vst::effMainsChanged, 0, 1);
    EXPECT_FALSE(plugin->IsHostChangePending());
    // A value set by the host marks a change as pending, in the plug-in and in the global flag,
    // but is not sent back to the host as automation.
    SetParameter(*plugin, 1, 0.25f);
    EXPECT_FLOAT_EQ(Parameter(*plugin, 1), 0.25f);
    EXPECT_TRUE(m_host.automated.empty());
    EXPECT_TRUE(plugin->IsHostChangePending());
    EXPECT_TRUE(HostChangePending);
    EXPECT_EQ(Dispatch(*plugin, vst::effCanBeAutomated, 1), 1);

    // The leading number is taken and the rest ignored. A null text also answers 1 but leaves the
    // value alone.
    EXPECT_EQ(Dispatch(*plugin, vst::effString2Parameter, 0, 0, const_cast<char*>("0.625xyz")), 1);
    EXPECT_FLOAT_EQ(Parameter(*plugin, 0), 0.625f);
    EXPECT_EQ(Dispatch(*plugin, vst::effString2Parameter, 0, 0, nullptr), 1);
    EXPECT_FLOAT_EQ(Parameter(*plugin, 0), 0.625f);
    EXPECT_TRUE(m_host.automated.empty());

    // The Float component on the cutoff's Value input changes inside the schematic.
    CInstCustom* knob = plugin->GetTopModule()->FindComponentByType(PresetPlugin::kFloatType);
    ASSERT_NE(knob, nullptr);
    knob->SetEditText("0.75");
    // Three host-side settings came before without a report, so this single entry, parameter 0 at
    // 0.75, stems from the edit alone.
    ASSERT_EQ(m_host.automated.size(), 1u);
    EXPECT_EQ(m_host.automated[0].first, 0);
    EXPECT_FLOAT_EQ(m_host.automated[0].second, 0.75f);
    EXPECT_FLOAT_EQ(Parameter(*plugin, 0), 0.75f);
    // Clearing resets the plug-in's mark and the global flag together.
    plugin->ClearHostChange();
    EXPECT_FALSE(plugin->IsHostChangePending());
    EXPECT_FALSE(HostChangePending);
}

TEST_F(PluginHostCallsTest, WithoutProgramsEveryProgramAndChunkCallAnswersItsDefault)
{
    // This module has no Preset Manager, only one pin linked to another, so it is built here
    // instead of taken from the fixture's schematic.
    SchematicBuilder source;
    CInstModule& module = source.AddModule(10, 10);
    source.Link(source.Create(75, 1, 1, &module), 0, source.Create(76, 40, 1, &module), 0);
    module.UpdateInputConnectorKinds();
    module.UpdateOutputConnectorKinds();
    const std::vector<std::uint8_t> bytes = BuildPluginEntry(module, {}, false);
    // The buffer and the stream over it are declared before the plug-in, so both outlive it.
    CMemFile stream(bytes.data(), bytes.size());
    CPluginEffect plugin(&FakeVstHost::Master, 0, 0, stream, "");

    // The effect still reports one program and one parameter, though the calls below find neither
    // a name nor a value to change.
    EXPECT_EQ(plugin.getAeffect()->numPrograms, 1);
    EXPECT_EQ(plugin.getAeffect()->numParams, 1);
    EXPECT_EQ(Chunk(plugin, false), Bytes());
    Bytes bank = Concat({k01});
    EXPECT_EQ(Dispatch(plugin, vst::effSetChunk, 0, 4, bank.data()), 0);
    EXPECT_EQ(Text(plugin, vst::effGetProgramName), "<no programs>");
    // Starting at 1 shows that the 0 comes from the call: it writes "<no programs>" and still
    // answers 0.
    vst::VstIntPtr answer = 1;
    EXPECT_EQ(Text(plugin, vst::effGetProgramNameIndexed, 0, &answer), "<no programs>");
    EXPECT_EQ(answer, 0);
    // The request for program 1 is ignored and the current program stays 0.
    Dispatch(plugin, vst::effSetProgram, 0, 1);
    EXPECT_EQ(Dispatch(plugin, vst::effGetProgram), 0);
    EXPECT_EQ(Parameter(plugin, 0), 0.0f);
    EXPECT_EQ(Text(plugin, vst::effGetParamName), "untouched");
    EXPECT_EQ(Dispatch(plugin, vst::effCanBeAutomated, 0), 0);
}
