/*
 * Exercises components that choose or hold a value: switches that follow the last pushed input,
 * selects steered by a boolean, and sample-and-holds that read their value when triggered. A test
 * changes a source's stored value, pushes with L2R_TriggerId, then pulls with an R2L call to see
 * whether the component kept an old value or read a new one. Wave numbers matter, because some
 * components ignore a repeated wave or cache a pull for it. The last test compares saved bytes and
 * loads them under two format versions.
 */
#include "components/data/Switches.h"
#include "runtime/CFloatBuffer.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// A component of the type with a source on each listed input and a sink on output 0.
template <class T>
struct Rig {
    // The reference cast throws std::bad_cast if the type id creates another class, so a wrong id
    // stops the test at once. Input i gets its own source, whose single output has index 0.
    Rig(SchematicBuilder& s, int typeId, std::vector<int> inputKinds, int outputKind)
        : component(dynamic_cast<T&>(s.Create(typeId))), sink(s.Add({outputKind}, {}))
    {
        for (std::size_t i = 0; i < inputKinds.size(); ++i) {
            sources.push_back(&s.Add({}, {inputKinds[i]}));
            s.Link(*sources[i], 0, component, static_cast<int>(i));
        }
        s.Link(component, 0, sink, 0);
    }
    int Fired() const { return sink.Count("L2R_TriggerId"); }

    T& component;
    TestComponent& sink;
    // The rig does not own these, nor the component and the sink. They were made through the
    // builder, which must outlive the rig.
    std::vector<TestComponent*> sources;
};

// Gives the bytes that SaveData writes, so that two components can be compared by their stored
// state.
Bytes Saved(CInstCustom& c)
{
    return StoredBytes([&](CArchive& ar) { c.SaveData(ar); });
}

} // namespace

TEST(SwitchesTest, AFloatSwitchHoldsTheValueOfTheLastPushedInput)
{
    SchematicBuilder s;
    Rig<CInstFloatSwitch> r(s, 97, {kKindFloat, kKindFloat}, kKindFloat);
    r.sources[0]->m_floats[0] = 1.0f;
    r.sources[1]->m_floats[0] = 2.0f;

    r.component.L2R_TriggerId(10, 1);
    EXPECT_EQ(r.Fired(), 1);
    r.sources[1]->m_floats[0] = 5.0f; // changed without a push
    // The value was read at the push, so the later 5 is not seen even though the pull has a new
    // wave.
    EXPECT_EQ(r.component.R2L_GetFloat(11, 0), 2.0f);

    r.component.L2R_TriggerId(10, 1); // the same wave again on the same input
    EXPECT_EQ(r.Fired(), 1);
    // A repeat is dropped only when both wave and input match the last push. Wave 10 therefore
    // passes again here because the input differs.
    r.component.L2R_TriggerId(10, 0); // the same wave on the other input switches back
    EXPECT_EQ(r.Fired(), 2);
    EXPECT_EQ(r.component.GetSelectedInput(), 0);
    EXPECT_EQ(r.component.R2L_GetFloat(12, 0), 1.0f);

    r.sources[0]->m_floats[0] = 3.0f;
    // Initialise reads the selected input again without a push. Input 0 is still selected, so the
    // held 1 becomes 3.
    r.component.Initialise();
    EXPECT_EQ(r.component.R2L_GetFloat(13, 0), 3.0f);
}

TEST(SwitchesTest, ASwitchNeverPushedReadsItsSelectedInputOnceAtTheFirstPull)
{
    SchematicBuilder s;
    Rig<CInstIntSwitch> r(s, 93, {kKindInt, kKindInt}, kKindInt);
    r.sources[0]->m_ints[0] = 4;
    // The first pull fixes the value. The second has a new wave and still gives 4, so this is not
    // a cache for one wave.
    EXPECT_EQ(r.component.R2L_GetInt(1, 0), 4);
    r.sources[0]->m_ints[0] = 9;
    EXPECT_EQ(r.component.R2L_GetInt(2, 0), 4);
}

TEST(SwitchesTest, AStringSwitchReadsTheSelectedInputAtEveryPull)
{
    SchematicBuilder s;
    Rig<CInstStringSwitch> r(s, 125, {kKindString, kKindString}, kKindString);
    r.sources[0]->m_strings[0] = "zero";
    r.sources[1]->m_strings[0] = "one";
    EXPECT_EQ(r.component.R2L_GetString(1, 0, nullptr), "zero");
    // This push selects input 1 but does not hold its text: the change to "uno" afterwards shows
    // up in the next pull.
    r.component.L2R_TriggerId(2, 1);
    r.sources[1]->m_strings[0] = "uno";
    EXPECT_EQ(r.component.R2L_GetString(3, 0, nullptr), "uno");
    EXPECT_EQ(r.Fired(), 1);
}

TEST(SwitchesTest, AGraphSwitchCopiesTheGraphOrArrayOfTheSelectedInput)
{
    SchematicBuilder s;
    Rig<CInstGraphSwitch> r(s, 450, {kKindGraph, kKindFloatArray}, kKindGraph);
    // Nothing selected holds anything yet: no graph.
    EXPECT_EQ(r.component.R2L_GetGraph(1, 0), nullptr);

    // The sources keep plain pointers to this buffer and to the array below, so both must live as
    // long as pulls and pushes can reach them.
    CFloatBuffer graph(3);
    graph.GetData()[0] = 1.0f;
    graph.GetData()[1] = 2.0f;
    graph.GetData()[2] = 3.0f;
    r.sources[0]->m_graphs[0] = &graph;
    FloatArrayValue values{7.0f, 8.0f};
    r.sources[1]->m_floatArrays[0] = &values;

    r.component.L2R_TriggerId(5, 1);
    EXPECT_EQ(*r.component.R2L_GetFloatArray(6, 0), (FloatArrayValue{7.0f, 8.0f}));
    values[0] = 99.0f; // a copy was taken
    // The selected input supplied an array, yet the output can be read as a graph with the same
    // values, here two points.
    CFloatBuffer* answered = r.component.R2L_GetGraph(7, 0);
    ASSERT_NE(answered, nullptr);
    EXPECT_EQ(std::vector<float>(answered->GetData(), answered->GetData() + answered->GetCount()),
              (std::vector<float>{7.0f, 8.0f}));

    r.component.L2R_TriggerId(8, 0);
    EXPECT_EQ(*r.component.R2L_GetFloatArray(9, 0), (FloatArrayValue{1.0f, 2.0f, 3.0f}));
    // A source with neither leaves the held values.
    r.sources[0]->m_graphs.clear();
    // The push still fires although there is nothing to copy. It is the third one counted below,
    // after those at inputs 1 and 0.
    r.component.L2R_TriggerId(10, 0);
    EXPECT_EQ(r.component.R2L_GetFloatArray(11, 0)->size(), 3u);
    EXPECT_EQ(r.Fired(), 3);
}

TEST(SwitchesTest, AFloatSelectPassesOnlyPushesOfTheSelectedSideAndRealChanges)
{
    SchematicBuilder s;
    Rig<CInstFloatSelect> r(s, 101, {kKindFloat, kKindFloat, kKindBoolean}, kKindFloat);
    r.sources[0]->m_floats[0] = 1.0f;
    r.sources[1]->m_floats[0] = 2.0f;
    r.sources[2]->m_booleans[0] = true;

    // The boolean is true, which chooses input 1, so a push at input 0 is not passed on.
    r.component.L2R_TriggerId(1, 0);
    EXPECT_EQ(r.Fired(), 0);
    r.component.L2R_TriggerId(2, 1);
    EXPECT_EQ(r.Fired(), 1);
    // The previous push read the boolean from its source but did not store it as the last known
    // selection. That is still false, so this push counts as a change and fires; the next one
    // finds true already stored and does not.
    r.component.L2R_TriggerId(3, 2); // false -> true
    EXPECT_EQ(r.Fired(), 2);
    r.component.L2R_TriggerId(4, 2); // still true
    EXPECT_EQ(r.Fired(), 2);

    // This pull works out 2 for wave 5 and keeps it for that wave. Turning the boolean off becomes
    // visible only with wave 6.
    EXPECT_EQ(r.component.R2L_GetFloat(5, 0), 2.0f);
    r.sources[2]->m_booleans[0] = false;
    EXPECT_EQ(r.component.R2L_GetFloat(5, 0), 2.0f); // cached for the wave
    EXPECT_EQ(r.component.R2L_GetFloat(6, 0), 1.0f);
}

TEST(SwitchesTest, AStringSelectAnswersTheChosenStringAndColour)
{
    SchematicBuilder s;
    Rig<CInstStringSelect> r(s, 94, {kKindString, kKindString, kKindBoolean}, kKindString);
    r.sources[0]->m_strings[0] = "no";
    r.sources[1]->m_strings[0] = "yes";
    EXPECT_EQ(r.component.R2L_GetString(1, 0, nullptr), "no");
    r.sources[2]->m_booleans[0] = true;
    // The same wave gives a different answer than before, so unlike the float select nothing is
    // cached for a wave.
    EXPECT_EQ(r.component.R2L_GetString(1, 0, nullptr), "yes");
}

TEST(SwitchesTest, IntSampleAndHoldSamplesOncePerWaveFloatAtEveryPush)
{
    SchematicBuilder s;
    Rig<CInstIntSampleAndHold> i(s, 90, {kKindInt, kKindTrigger}, kKindInt);
    Rig<CInstFloatSampleAndHold> f(s, 100, {kKindFloat, kKindTrigger}, kKindFloat);
    Rig<CInstStringSampleAndHold> t(s, 104, {kKindString, kKindTrigger}, kKindString);
    i.sources[0]->m_ints[0] = 1;
    f.sources[0]->m_floats[0] = 1.0f;
    t.sources[0]->m_strings[0] = "a";
    // The list holds base class pointers so that one loop can drive three different types. Input 1
    // is the trigger that samples.
    for (auto* c : std::initializer_list<CInstCustom*>{&i.component, &f.component, &t.component}) {
        c->L2R_TriggerId(3, 1);
        c->L2R_TriggerId(3, 0); // input 0 never samples
    }
    i.sources[0]->m_ints[0] = 2;
    f.sources[0]->m_floats[0] = 2.0f;
    t.sources[0]->m_strings[0] = "b";
    // Wave 3 is repeated on purpose. The int version ignores it and keeps 1 with one push fired,
    // while the float and string versions sample again and fire a second time.
    for (auto* c : std::initializer_list<CInstCustom*>{&i.component, &f.component, &t.component})
        c->L2R_TriggerId(3, 1);
    EXPECT_EQ(i.component.R2L_GetInt(4, 0), 1);
    EXPECT_EQ(i.Fired(), 1);
    EXPECT_EQ(f.component.R2L_GetFloat(4, 0), 2.0f);
    EXPECT_EQ(f.Fired(), 2);
    EXPECT_EQ(t.component.R2L_GetString(4, 0, nullptr), "b");
    EXPECT_EQ(t.Fired(), 2);
}

TEST(SwitchesTest, PayloadsAgainstHandWrittenBytesAndTheirFormatVersions)
{
    SchematicBuilder s;
    struct Case {
        int typeId;
        std::function<void(CInstCustom&)> fill; // sets the state to store
        Bytes bytes;                            // what SaveData writes
        int firstVersion;                       // the first format version that reads it
        int valueOutput;                        // the source output that feeds input 0
        std::function<bool(CInstCustom&)> loaded;
    };
    // Switches and selects store one byte. The others store the held value with its low byte
    // first: 00 00 C0 3F is 1.5 as a float and FE FF FF FF is -2. Type 94 has no loaded check and
    // is compared by its bytes alone.
    const Case cases[] = {
        {97, [](CInstCustom& c) { c.L2R_TriggerId(1, 1); }, {1}, 40, 0,
         [](CInstCustom& c) { return dynamic_cast<CInstSwitchBase&>(c).GetSelectedInput() == 1; }},
        {450, [](CInstCustom& c) { c.L2R_TriggerId(1, 1); }, {1}, 40, 0,
         [](CInstCustom& c) { return dynamic_cast<CInstSwitchBase&>(c).GetSelectedInput() == 1; }},
        {94, [&](CInstCustom& c) { c.L2R_TriggerId(1, 2); }, {1}, 75, 0, nullptr},
        {100, [](CInstCustom& c) { c.L2R_TriggerId(1, 1); }, {0x00, 0x00, 0xC0, 0x3F}, 40, 0,
         [](CInstCustom& c) { return dynamic_cast<CInstFloatSampleAndHold&>(c).GetHeld() == 1.5f; }},
        {90, [](CInstCustom& c) { c.L2R_TriggerId(1, 1); }, {0xFE, 0xFF, 0xFF, 0xFF}, 40, 2,
         [](CInstCustom& c) { return dynamic_cast<CInstIntSampleAndHold&>(c).GetHeld() == -2; }},
        {104, [](CInstCustom& c) { c.L2R_TriggerId(1, 1); }, Concat({ArchiveString("h\xC3\xA9")}), 40, 3,
         [](CInstCustom& c) { return dynamic_cast<CInstStringSampleAndHold&>(c).GetHeld() == "h\xC3\xA9"; }},
    };
    for (const Case& c : cases) {
        CInstCustom& original = s.Create(c.typeId);
        TestComponent& source = s.Add({}, {kKindFloat, kKindBoolean, kKindInt, kKindString});
        source.m_floats[0] = 1.5f;
        source.m_booleans[1] = true;
        source.m_ints[2] = -2;
        source.m_strings[3] = "h\xC3\xA9";
        s.Link(source, c.valueOutput, original, 0);
        // A component with a third input gets the source's true there, so that the push at input 2
        // stores a 1 and not the default.
        if (original.GetInputCount() > 2)
            s.Link(source, 1, original, 2);
        c.fill(original);
        EXPECT_EQ(Saved(original), c.bytes) << "type " << c.typeId;

        CInstCustom& before = s.Create(c.typeId);
        // ReadBytes gives the number of bytes left over. One version too early LoadData must read
        // nothing, so the whole payload remains; from the first version on, nothing may remain.
        EXPECT_EQ(ReadBytes(c.bytes, [&](CArchive& ar) { before.LoadData(ar, c.firstVersion - 1); }), c.bytes.size())
            << "type " << c.typeId;
        CInstCustom& after = s.Create(c.typeId);
        EXPECT_EQ(ReadBytes(c.bytes, [&](CArchive& ar) { after.LoadData(ar, c.firstVersion); }), 0u)
            << "type " << c.typeId;
        EXPECT_EQ(Saved(after), c.bytes) << "type " << c.typeId;
        if (c.loaded) {
            EXPECT_FALSE(c.loaded(before)) << "type " << c.typeId;
            EXPECT_TRUE(c.loaded(after)) << "type " << c.typeId;
        }
        // After the early load the component still saves the same bytes as a newly created one, so
        // its defaults were not touched.
        EXPECT_EQ(Saved(before), Saved(s.Create(c.typeId))) << "type " << c.typeId;
    }
}
