/*
 * Exercises a preset manager against parameter components linked below it. PresetRig supplies the
 * manager, its input sources and helpers that link parameters; CollectParameters then flattens the
 * linked components into the sorted list on which list indexes, names and chunk columns rest, so
 * it has to run again after a change of order. Values live in two places, the stored row of each
 * program and the live row, and the tests follow values between them through chunks, program
 * changes, the lock and Save. Later tests cover the triggers and repaints of a change, automation
 * across module levels, cyclic links and the stored payload.
 */
#include "components/host/PresetRelays.h"
#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/window/HeadlessSession.h"
#include "support/ArchiveBytes.h"
#include "support/PluginEngine.h"
#include "support/PresetRig.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvane;
using namespace korvane::test;

namespace {

// The little-endian bytes of floats, written out by hand.
const Bytes kOne = {0x00, 0x00, 0x80, 0x3F};
const Bytes kTwo = {0x00, 0x00, 0x00, 0x40};
const Bytes kThree = {0x00, 0x00, 0x40, 0x40};
const Bytes kFour = {0x00, 0x00, 0x80, 0x40};
const Bytes kHalf = {0x00, 0x00, 0x00, 0x3F};
// The sign bit sits in the last byte: 1.0f is 0x3F800000 and -1.0f is 0xBF800000, so 0x3F becomes
// 0xBF.
const Bytes kMinusOne = {0x00, 0x00, 0x80, 0xBF};

// Copies the bytes out, so that a result stays comparable after a later GetChunk call. A size of 0
// gives an empty value, and the buffer itself is not freed here.
Bytes ChunkBytes(void* data, int size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

std::vector<CInstCustom*> ListOf(const CInstPresetManager& manager)
{
    // The two ends come from two separate calls, so GetParameterList has to answer a reference to
    // one container; with a fresh copy per call the iterators would not belong together.
    return {manager.GetParameterList().begin(), manager.GetParameterList().end()};
}

} // namespace

TEST(PresetManagerTest, TheParameterListIsSortedByOrderThenNameWithAnArrayTakingOnePlacePerElement)
{
    SchematicBuilder s;
    PresetRig rig(s);
    // Added first although its order 3 sorts it last, so a list left in collection order would
    // fail the comparison below.
    auto& array = rig.Array("Osc", 8, 3);
    auto& second = rig.Parameter("b", 2);
    auto& first = rig.Parameter("a", 1);
    rig.manager.CollectParameters();
    std::vector<CInstCustom*> expected{&first, &second};
    // The array appears as eight equal pointers, one per element, at places 2 to 9; its list index
    // is the first of them.
    expected.insert(expected.end(), 8, &array);
    EXPECT_EQ(ListOf(rig.manager), expected);
    EXPECT_EQ(array.GetListIndex(), 2);
    EXPECT_EQ(rig.manager.CountParameters(), 10);
    // Place 3 less the array's list index 2 is element 1, and the names count from 1, hence Osc-2.
    EXPECT_EQ(rig.manager.GetParameterName(3), "Osc-2");

    // Order -1 sorts before 1 and 2. After the new collection the array holds places 0 to 7 and
    // the parameter a follows at 8.
    array.SetOrder(-1);
    rig.manager.CollectParameters();
    EXPECT_EQ(rig.manager.GetParameterList()[0], &array);
    EXPECT_EQ(first.GetListIndex(), 8);
}

TEST(PresetManagerTest, ParametersEqualInOrderAndNameKeepTheirCollectionOrder)
{
    SchematicBuilder s;
    PresetRig rig(s);
    std::vector<CInstCustom*> linked;
    // All forty share order 5, so the name decides first and the link order after it, which calls
    // for a stable sort. A short list could pass by luck, because common std::sort implementations
    // use insertion sort on small ranges.
    for (int i = 0; i < 40; ++i)
        linked.push_back(&rig.Parameter(i % 2 ? "same" : "", 5));
    rig.manager.CollectParameters();
    std::vector<CInstCustom*> expected;
    // The even ones carry the empty name, which sorts before "same"; within each half the indexes
    // have to keep rising.
    for (int i = 0; i < 40; i += 2)
        expected.push_back(linked[static_cast<std::size_t>(i)]);
    for (int i = 1; i < 40; i += 2)
        expected.push_back(linked[static_cast<std::size_t>(i)]);
    EXPECT_EQ(ListOf(rig.manager), expected);
}

TEST(PresetManagerTest, ParametersThatAreNeitherStoredNorAutomatableTakeNoPlace)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& hidden = rig.Parameter("hidden");
    // One boolean source, left at its initial value, feeds both inputs 5 and 6 of the hidden
    // parameter, so both settings are off together.
    auto& flags = s.Add({}, {kKindBoolean});
    s.Link(flags, 0, hidden, 5);
    s.Link(flags, 0, hidden, 6);
    auto& shown = rig.Parameter("shown");
    rig.manager.CollectParameters();
    EXPECT_EQ(ListOf(rig.manager), std::vector<CInstCustom*>{&shown});
    // An index of -1 marks a parameter without a place. This one was added first, so it would
    // otherwise stand before the shown one.
    EXPECT_EQ(hidden.GetListIndex(), -1);
}

TEST(PresetManagerTest, ChunksAreRowsOfLittleEndianFloatsWithoutHeader)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& a = rig.Parameter("a", 0);
    auto& b = rig.Parameter("b", 1);
    // Three programs of two parameters make a bank of 3 * 2 * 4 = 24 bytes; a single preset is one
    // row of 8 bytes.
    rig.SetProgramCount(3);
    rig.manager.CollectParameters();
    a.SetStoredValue(0, 0, 1.0f);
    b.SetStoredValue(0, 1, 2.0f);
    a.SetStoredValue(2, 0, 3.0f);
    b.SetStoredValue(2, 1, 4.0f);
    rig.manager.SetCurrentProgram(1, true);
    a.SetHostValue(0, 0.5f); // the live values of program 1
    b.SetHostValue(1, -1.0f);

    void* data = nullptr;
    int size = rig.manager.GetChunk(false, &data);
    // The middle row shows the host values 0.5 and -1 set after program 1 became current, so a
    // bank holds the current program's latest values and not only what was stored beforehand.
    EXPECT_EQ(ChunkBytes(data, size), Concat({kOne, kTwo, kHalf, kMinusOne, kThree, kFour}));
    size = rig.manager.GetChunk(true, &data);
    EXPECT_EQ(ChunkBytes(data, size), Concat({kHalf, kMinusOne}));

    // A wrong size or no data is refused and changes nothing.
    const Bytes bank = Concat({kFour, kThree, kTwo, kOne, kHalf, kMinusOne});
    // 20 bytes are one float short of the bank, and 24 bytes offered as a single preset miss the 8
    // that one row takes. The size has to match exactly; a refusal answers 0.
    EXPECT_EQ(rig.manager.SetChunk(bank.data(), 20, false), 0);
    EXPECT_EQ(rig.manager.SetChunk(nullptr, 24, false), 0);
    EXPECT_EQ(rig.manager.SetChunk(bank.data(), 24, true), 0);
    EXPECT_EQ(a.GetStoredValue(0, 0), 1.0f);

    // An accepted chunk answers its size. The rows are now {4, 3}, {2, 1} and {0.5, -1}, and since
    // program 1 is current its row also becomes live.
    EXPECT_EQ(rig.manager.SetChunk(bank.data(), 24, false), 24);
    EXPECT_EQ(a.GetStoredValue(0, 0), 4.0f);
    EXPECT_EQ(b.GetStoredValue(2, 1), -1.0f);
    EXPECT_EQ(a.GetCurrentValue(), 2.0f); // program 1 made live
    EXPECT_EQ(b.GetCurrentValue(), 1.0f);

    const Bytes preset = Concat({kThree, kHalf});
    // A preset chunk goes into the current program alone: row 1 becomes {3, 0.5}, both live and
    // stored, while row 0 keeps its 4.
    EXPECT_EQ(rig.manager.SetChunk(preset.data(), 8, true), 8);
    EXPECT_EQ(a.GetCurrentValue(), 3.0f);
    EXPECT_EQ(b.GetStoredValue(1, 1), 0.5f);
    EXPECT_EQ(a.GetStoredValue(0, 0), 4.0f);
}

TEST(PresetManagerTest, ArrayCellsFollowTheirElements)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& array = rig.Array("Osc", 2, 0);
    rig.SetProgramCount(2);
    rig.manager.CollectParameters();
    const Bytes bank = Concat({kOne, kTwo, kThree, kFour});
    // Two programs of two elements take 2 * 2 * 4 = 16 bytes. The cells run element by element
    // within a program, so 1 and 2 belong to program 0, which is current and therefore live, and 3
    // and 4 to program 1.
    ASSERT_EQ(rig.manager.SetChunk(bank.data(), 16, false), 16);
    EXPECT_EQ(array.GetStoredRows(), (std::vector<std::vector<float>>{{1.0f, 2.0f}, {3.0f, 4.0f}}));
    EXPECT_EQ(array.GetLiveRow(), (std::vector<float>{1.0f, 2.0f}));
    void* data = nullptr;
    EXPECT_EQ(ChunkBytes(data, rig.manager.GetChunk(false, &data)), bank);
}

TEST(PresetManagerTest, WithoutParametersChunksAreEmpty)
{
    SchematicBuilder s;
    PresetRig rig(s);
    rig.manager.CollectParameters();
    void* data = nullptr;
    EXPECT_EQ(rig.manager.GetParameterCount(), 0);
    EXPECT_EQ(rig.manager.GetChunk(true, &data), 0);
    EXPECT_EQ(rig.manager.GetChunk(false, &data), 0);
}

TEST(PresetManagerTest, ProgramCountInputKeepsNamesAndClampsTheCurrentProgram)
{
    SchematicBuilder s;
    PresetRig rig(s);
    rig.SetProgramCount(4);
    rig.manager.SetProgramName("ignored later"); // program 0
    rig.manager.SetCurrentProgram(3, true);
    rig.manager.SetProgramName("Fourth");
    // Reading the triggered outputs also empties the record, so the check below sees only what the
    // two refused counts caused.
    rig.Triggered();

    // Counts out of range are ignored, not clamped: after 10000 and 0 the count is still 4 and no
    // output has triggered.
    rig.SetProgramCount(10000);
    rig.SetProgramCount(0);
    EXPECT_EQ(rig.manager.GetProgramCount(), 4);
    EXPECT_TRUE(rig.Triggered().empty());

    // Shrinking from 4 to 2 pulls the current program from 3 down to 1, the last valid index. The
    // list of names keeps its four entries, which is how "Fourth" comes back when the count grows
    // again.
    rig.SetProgramCount(2);
    EXPECT_EQ(rig.manager.GetProgramCount(), 2);
    EXPECT_EQ(rig.manager.GetCurrentProgram(), 1);
    EXPECT_EQ(rig.manager.GetProgramNames().size(), 4u);
    rig.SetProgramCount(4);
    EXPECT_EQ(rig.manager.GetProgramNames()[3], "Fourth");
    EXPECT_EQ(rig.manager.GetProgramNames()[2], "Program 3");
}

TEST(PresetManagerTest, NameInputIsCutTo24CharactersAndIgnoredWhileLocked)
{
    SchematicBuilder s;
    PresetRig rig(s);
    // 26 letters and 4 digits make 30 characters; the cut after 24 ends the name at x.
    rig.inputs.m_strings[2] = "abcdefghijklmnopqrstuvwxyz0123";
    rig.Push(2);
    EXPECT_EQ(rig.manager.GetCurrentProgramName(), "abcdefghijklmnopqrstuvwx");
    // Outputs 2 and 3 carry the current name and the list of names, the two texts a rename
    // changes. Pushing an equal name triggers neither.
    EXPECT_EQ(rig.Triggered(), (std::vector<int>{2, 3}));
    rig.Push(2); // the same name again
    EXPECT_TRUE(rig.Triggered().empty());

    // Input 3 is the lock. While it is on, a pushed name is dropped and the old one stays.
    rig.inputs.m_booleans[3] = true;
    rig.Push(3);
    rig.inputs.m_strings[2] = "locked";
    rig.Push(2);
    EXPECT_EQ(rig.manager.GetCurrentProgramName(), "abcdefghijklmnopqrstuvwx");
}

TEST(PresetManagerTest, SaveAndUnlockingStoreTheLiveValues)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& p = rig.Parameter("p");
    rig.SetProgramCount(2);
    rig.inputs.m_booleans[3] = true;
    rig.Push(3);
    EXPECT_TRUE(p.IsLocked());
    rig.sources[0]->m_floats[0] = 7.0f;
    // A new id is needed for each push, because a parameter applies a value only once per id. The
    // locked parameter takes 7 as its live value but leaves the stored 0 alone.
    p.L2R_TriggerId(s.Synth().NewUniqueId(), 1);
    EXPECT_EQ(p.GetCurrentValue(), 7.0f);
    EXPECT_EQ(p.GetStoredValue(0, 0), 0.0f);

    rig.inputs.m_booleans[3] = false;
    rig.Push(3); // unlocking saves
    EXPECT_FALSE(p.IsLocked());
    EXPECT_EQ(p.GetStoredValue(0, 0), 7.0f);

    rig.inputs.m_booleans[3] = true;
    rig.Push(3);
    rig.sources[0]->m_floats[0] = 9.0f;
    p.L2R_TriggerId(s.Synth().NewUniqueId(), 1);
    rig.inputs.m_strings[2] = "Saved with a name longer than twenty-four";
    // With the source linked to input 2, Save takes the name from there: all 41 characters, where
    // a pushed name would be cut to 24 and, under the lock, refused.
    s.Link(rig.inputs, 2, rig.manager, 2);
    rig.Push(4); // Save works whatever the lock and takes the whole name
    EXPECT_EQ(p.GetStoredValue(0, 0), 9.0f);
    EXPECT_EQ(rig.manager.GetCurrentProgramName(), "Saved with a name longer than twenty-four");
}

TEST(PresetManagerTest, NamesInputAndOutputTexts)
{
    SchematicBuilder s;
    PresetRig rig(s);
    rig.SetProgramCount(5);
    // The comma before the first line break does not become part of a name. Three lines name
    // programs 0 to 2, and programs 3 and 4 keep their default names.
    rig.inputs.m_strings[5] = "Lead,\r\nPad\r\nBass";
    rig.Push(5);
    rig.manager.SetCurrentProgram(2, true);
    // The program and the figure after the slash count from 0, so the third of five programs reads
    // 2/4, while the total counts from 1.
    EXPECT_EQ(rig.manager.R2L_GetString(1, 0, nullptr), "PRESET prog=2/4 total=5");
    EXPECT_EQ(rig.manager.R2L_GetString(1, 2, nullptr), "Bass");
    EXPECT_EQ(rig.manager.R2L_GetString(1, 3, nullptr), "Lead\r\nPad\r\nBass\r\nProgram 4\r\nProgram 5");
    EXPECT_EQ(rig.manager.R2L_GetInt(1, 1), 2);
    std::string name;
    EXPECT_TRUE(rig.manager.GetProgramNameIndexed(4, name));
    EXPECT_EQ(name, "Program 5");
    EXPECT_FALSE(rig.manager.GetProgramNameIndexed(5, name));
}

TEST(PresetManagerTest, ProgramChangesTriggerAndRecompileOnlyWhenNotified)
{
    PluginEngine engine;
    SchematicBuilder& s = engine.Schematic();
    auto& stream = engine.Stream(0, 1, "");
    auto& out = engine.AddOutput();
    engine.Link(stream, 0, out, 0);
    PresetRig rig(s);
    auto& p = rig.Parameter("p");
    auto& valueSink = s.Add({kKindFloat}, {});
    s.Link(p, 0, valueSink, 0);
    rig.SetProgramCount(3);
    rig.manager.CollectParameters();
    p.SetStoredValue(2, 0, 5.0f);
    p.SetStoredValue(1, 0, 6.0f);
    engine.Compile();
    // One compile adds this many entries to the stream's record, so a second compile doubles the
    // size; the assertion rules out that 0 equals twice 0.
    const std::size_t perCompile = stream.m_compiledStages.size();
    ASSERT_GT(perCompile, 0u);
    // Setting up has already left triggers and messages behind; both records are emptied so that
    // the counts below belong to the program change alone.
    rig.Triggered();
    valueSink.m_received.clear();

    rig.manager.SetCurrentProgram(2, true);
    // The order matters: output 4 fires before the program number and the name on outputs 1 and 2,
    // and output 5 after them.
    EXPECT_EQ(rig.Triggered(), (std::vector<int>{4, 1, 2, 5}));
    EXPECT_EQ(stream.m_compiledStages.size(), 2 * perCompile);
    EXPECT_EQ(p.GetCurrentValue(), 5.0f);
    EXPECT_EQ(valueSink.Count("L2R_TriggerId"), 1);

    // Without notification the value still changes, from 5 to 6, but nothing triggers, recompiles
    // or reaches the value sink, whose count stays at 1.
    rig.manager.SetCurrentProgram(1, false);
    EXPECT_TRUE(rig.Triggered().empty());
    EXPECT_EQ(stream.m_compiledStages.size(), 2 * perCompile);
    EXPECT_EQ(p.GetCurrentValue(), 6.0f);
    EXPECT_EQ(valueSink.Count("L2R_TriggerId"), 1);
    // Both flags have to be down again after the quiet change, or they would still be in force for
    // later changes.
    EXPECT_FALSE(s.Synth().IsQuietProgramChange());
    EXPECT_FALSE(s.Synth().m_loading);

    // With three programs the highest index is 2. The request is ignored instead of clamped, so
    // program 1 stays current.
    rig.manager.SetCurrentProgram(3, true); // out of range
    EXPECT_EQ(rig.manager.GetCurrentProgram(), 1);
}

TEST(PresetManagerTest, ANotifiedProgramChangeRepaintsTheWholeFrontPanel)
{
    HeadlessSession session;
    SchematicBuilder s;
    CSchematicWnd window;
    window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
    // Handles the messages left from creating the window, so that they do not mix with the repaint
    // looked for below.
    session.System().PumpMessages();
    s.Synth().m_pEditorWnd = &window;
    std::vector<int> kinds;
    s.Synth().SetCallback([](void* user, int kind, void*) { static_cast<std::vector<int>*>(user)->push_back(kind); },
                          &kinds);
    PresetRig rig(s);
    rig.SetProgramCount(3);

    rig.manager.SetCurrentProgram(1, false);
    EXPECT_TRUE(kinds.empty());
    rig.manager.SetCurrentProgram(2, true);
    // Checked before the messages are pumped: the notified change has presented the whole client
    // area by itself.
    EXPECT_EQ(session.System().LastPresented(), (RECT{0, 0, 400, 300}));
    session.System().PumpMessages();

    // While the host drives parameters the repaint waits for the editor's update.
    HostChangePending = true;
    rig.manager.SetCurrentProgram(0, true);
    // The flag lies outside the test's own objects, so it has to be put back before the test ends.
    HostChangePending = false;
    EXPECT_TRUE(s.Synth().IsWholeViewInvalid());
    // The vector is not cleared between the changes, so this is the one callback of all three: the
    // direct repaint sent none, the postponed one asks for a redraw.
    EXPECT_EQ(kinds, (std::vector<int>{CSynth::kEditorRedraw}));
    // The window is declared after the builder and so is destroyed before it; the synth must not
    // be left with a pointer to it.
    s.Synth().m_pEditorWnd = nullptr;
}

namespace {

struct Automation {
    std::vector<std::pair<int, float>> reports;
    static void Callback(void* user, int kind, void* data)
    {
        // The layout read below, a pointer to the index and a pointer to the value, holds for this
        // kind, so other kinds have to leave before the cast.
        if (kind != CSynth::kParameterAutomation)
            return;
        auto** pointers = static_cast<void**>(data);
        static_cast<Automation*>(user)->reports.emplace_back(*static_cast<std::int32_t*>(pointers[0]),
                                                            *static_cast<float*>(pointers[1]));
    }
};

} // namespace

TEST(PresetManagerTest, AutomationFromTwoModuleLevelsDownReachesThePluginCallback)
{
    PluginModeScope pluginMode;
    SchematicBuilder s;
    PresetRig rig(s);
    auto& first = rig.Parameter("a");
    auto& toChild = s.Create(202);
    s.Link(rig.manager, 0, toChild, 0);
    CInstModule& middle = s.AddModule();
    CInstModule& inner = s.AddModule(0, 0, &middle);
    auto& toParent = s.Create(203, 0, 0, &inner);
    auto& deep = dynamic_cast<CInstVstParameter&>(s.Create(189, 0, 0, &inner));
    auto& value = s.PlaceIn(inner, s.Record(900, {}, {{kKindFloat}, {kKindString}}));
    // The name "z" sorts after "a" at equal order, which gives the deep parameter list index 1 in
    // the reports below.
    value.m_strings[1] = "z";
    s.Link(value, 0, deep, 1);
    s.Link(value, 1, deep, 2);
    s.Link(toParent, 0, deep, 0);
    s.Root().PreparePresetManager();
    ASSERT_EQ(ListOf(rig.manager), (std::vector<CInstCustom*>{&first, &deep}));

    Automation automation;
    s.Synth().SetCallback(&Automation::Callback, &automation);
    value.m_floats[0] = 0.25f;
    deep.L2R_TriggerId(s.Synth().NewUniqueId(), 1);
    EXPECT_EQ(automation.reports, (std::vector<std::pair<int, float>>{{1, 0.25f}}));

    // A host value is not echoed back.
    s.Root().SetParameter(1, 0.75f);
    EXPECT_EQ(deep.GetCurrentValue(), 0.75f);
    EXPECT_EQ(automation.reports.size(), 1u);
    EXPECT_EQ(s.Root().GetParameter(1), 0.75f);
    EXPECT_EQ(s.Root().GetParameterName(1), "z");

    // Without the To Child Presets component automation from the child modules stops.
    toChild.DetachLinks();
    // The source still holds 0.25 while the parameter stands at 0.75, so a change does arrive;
    // only the missing route to the manager keeps the number of reports at 1.
    deep.L2R_TriggerId(s.Synth().NewUniqueId(), 1);
    EXPECT_EQ(automation.reports.size(), 1u);
}

TEST(PresetManagerTest, ACycleOfPresetLinksEnds)
{
    SchematicBuilder s;
    PresetRig rig(s);
    auto& a = s.Create(192);
    auto& b = s.Create(192);
    s.Link(rig.manager, 0, a, 0);
    s.Link(a, 0, b, 0);
    // Closes the loop from a to b and back. A walk that did not remember where it had been would
    // circle here without end.
    s.Link(b, 0, a, 0);
    auto& p = rig.Parameter("p", -1, &b);
    auto& toChild = s.Create(202);
    auto& toParent = s.Create(203);
    s.Link(toParent, 0, toChild, 0); // To Child Presets hands to this To Parent Manager, which leads back to it
    s.Link(b, 0, toChild, 0);
    rig.manager.CollectParameters();
    // The parameter hangs on b, inside the loop, and still takes a single place.
    EXPECT_EQ(ListOf(rig.manager), std::vector<CInstCustom*>{&p});
    EXPECT_TRUE(rig.manager.ReachesComponent(&toChild));
    EXPECT_FALSE(rig.manager.ReachesComponent(&toParent));
    // The program count travels down the same looped links, so this message has to end as well and
    // still reach the parameter.
    rig.SetProgramCount(3);
    EXPECT_EQ(p.GetProgramCount(), 3);
}

TEST(PresetManagerTest, ModuleForwardersAnswerEmptyWithoutAManager)
{
    SchematicBuilder s;
    CInstModule& root = s.Root();
    void* data = nullptr;
    std::string name;
    EXPECT_EQ(root.GetParameter(0), 0.0f);
    EXPECT_FALSE(root.CanBeAutomated(0));
    EXPECT_EQ(root.GetParameterName(0), "");
    EXPECT_EQ(root.GetChunk(false, &data), 0);
    EXPECT_EQ(root.SetChunk(&name, 4, true), 0);
    EXPECT_FALSE(root.GetProgramName(0, 0, name));

    // Building the rig registers its manager with the root module, which then passes the calls on;
    // DetachLinks takes the registration back and AttachLinks renews it.
    PresetRig rig(s);
    EXPECT_TRUE(root.GetProgramName(0, 0, name));
    EXPECT_EQ(name, "Program 1");
    rig.manager.DetachLinks();
    EXPECT_EQ(root.m_pPresetManager, nullptr);
    rig.manager.AttachLinks();
    EXPECT_EQ(root.m_pPresetManager, &rig.manager);
}

// ---- Payload ----

TEST(PresetManagerTest, PayloadOnBothSidesOfItsVersionGates)
{
    const Bytes names = Concat({{2, 0, 0, 0}, ArchiveString("One"), ArchiveString("Two")});
    struct Case {
        int version;
        Bytes bytes;
        bool lock;
        int programs;
    };
    // The lock byte is read from version 24 on and the program count from 64 on. Below these the
    // lock stays off and the count stays 1, even though two names were read.
    const Case cases[] = {
        {23, names, false, 1},
        {24, Concat({names, {1}}), true, 1},
        {63, Concat({names, {1}}), true, 1},
        {64, Concat({names, {1}, {3, 0, 0, 0}}), true, 3},
    };
    for (const Case& c : cases) {
        SchematicBuilder s;
        auto& manager = dynamic_cast<CInstPresetManager&>(s.Create(190));
        EXPECT_EQ(ReadBytes(c.bytes, [&](CArchive& ar) { manager.LoadData(ar, c.version); }), 0u) << c.version;
        EXPECT_EQ(manager.GetProgramNames(), (std::vector<std::string>{"One", "Two"}));
        EXPECT_EQ(manager.IsLocked(), c.lock) << c.version;
        EXPECT_EQ(manager.GetProgramCount(), c.programs) << c.version;
    }
    // Saved: min(count, names) names, the lock, the count.
    SchematicBuilder s;
    auto& manager = dynamic_cast<CInstPresetManager&>(s.Create(190));
    ReadBytes(cases[3].bytes, [&](CArchive& ar) { manager.LoadData(ar, 64); });
    // With a count of 3 and two names, min(3, 2) = 2 names are written, then the lock and the
    // count, which gives the bytes of the newest case again.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { manager.SaveData(ar); }), cases[3].bytes);
}

TEST(PresetManagerTest, ImpossibleStoredCountsFailTheLoad)
{
    SchematicBuilder s;
    auto& manager = dynamic_cast<CInstPresetManager&>(s.Create(190));
    // The count reads 0x000F4240, one million names, with only four bytes behind it.
    const Bytes tooMany = {0x40, 0x42, 0x0F, 0x00, 3, 'a', 'b', 'c'};
    EXPECT_THROW(ReadBytes(tooMany, [&](CArchive& ar) { manager.LoadData(ar, 86); }), CArchiveException);
    const Bytes negative = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_THROW(ReadBytes(negative, [&](CArchive& ar) { manager.LoadData(ar, 86); }), CArchiveException);
    // No names, lock off, then a program count of 0x2710 = 10000, the number the count input
    // refuses too.
    const Bytes hugeCount = Concat({{0, 0, 0, 0}, {0}, {0x10, 0x27, 0, 0}});
    EXPECT_THROW(ReadBytes(hugeCount, [&](CArchive& ar) { manager.LoadData(ar, 86); }), CArchiveException);
    // After three failed loads the manager still has the one name it started with.
    EXPECT_EQ(manager.GetProgramNames(), std::vector<std::string>{"Program 1"});
}
