// Array stores, the older Float Array, Get At and the float array arithmetic with its pull cache, driven through
// linked sources and sinks as in a schematic; payloads against bytes written out by hand.
#include "components/data/ArrayComponents.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Bytes;
using test::DataSchematic;
using test::TestComponent;

// Input numbers of the array stores; input 0 takes the value and input 1 the index, as StoreRig
// links them.
constexpr int kSet = 2, kClear = 3;

// An array store with its value and index sources and a sink on its outputs.
template <class Store>
struct StoreRig {
    // store is declared before the other members and so is set first, as they need it to link to.
    // The rig only refers into the schematic, which must outlive it.
    StoreRig(DataSchematic& schematic, int typeId, int valueKind)
        : store(schematic.Make<Store>(typeId)), value(schematic.Source(store, 0, valueKind)),
          index(schematic.Source(store, 1, kKindInt)), sink(schematic.Sink(store))
    {
    }
    void Set(int at)
    {
        // The store asks the source for the index when it is triggered, so the number must be in
        // place before the push. The new id keeps the push from being taken for a repeat of an
        // earlier one.
        index.m_ints[0] = at;
        store.L2R_TriggerId(store.NewUniqueId(), kSet);
    }
    // Counts since the rig was built, for outputs 0 (the array), 1 (Done) and 2 (Size), so each
    // expectation builds on the one before.
    std::vector<int> Fired() const { return {DataSchematic::Fires(sink, 0), DataSchematic::Fires(sink, 1), DataSchematic::Fires(sink, 2)}; }
    Store& store;
    TestComponent& value;
    TestComponent& index;
    TestComponent& sink;
};

TEST(ArrayComponentsTest, StoresGrowOnSetRefuseBadIndicesAndClear)
{
    DataSchematic schematic;
    StoreRig<CInstFloatArray2> floats(schematic, 350, kKindFloat);
    StoreRig<CInstIntArray> ints(schematic, 336, kKindInt);
    StoreRig<CInstStringArray> strings(schematic, 338, kKindString);
    floats.value.m_floats[0] = 2.5f;
    ints.value.m_ints[0] = -7;
    strings.value.m_strings[0] = "x";

    // Index 5 in an empty store grows it to six elements and fills the five before it with zero or
    // the empty string.
    floats.Set(5);
    ints.Set(5);
    strings.Set(5);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 0, 2.5f}), floats.store.Values());
    EXPECT_EQ((std::vector<std::int32_t>{0, 0, 0, 0, 0, -7}), ints.store.Values());
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", "", "x"}), strings.store.Values());
    EXPECT_EQ(6, floats.store.R2L_GetInt(0, 2));
    EXPECT_EQ(0, floats.store.R2L_GetInt(0, 1));
    // Float and Int fire the array and Done; String fires Size as well.
    EXPECT_EQ((std::vector<int>{1, 1, 0}), floats.Fired());
    EXPECT_EQ((std::vector<int>{1, 1, 0}), ints.Fired());
    EXPECT_EQ((std::vector<int>{1, 1, 1}), strings.Fired());
    // The link delivers the store's own sequence.
    EXPECT_EQ(&floats.store.Values(), floats.sink.m_inputs[0]->R2L_GetFloatArray(floats.store.NewUniqueId()));

    // A negative index, or one at the element limit, changes nothing and fires nothing; the limit minus one grows.
    for (int bad : {-1, 1 << 24}) {
        // The value sources still hold 2.5 and "x", so an accepted Set would show in the size or
        // the fire counts checked below.
        floats.Set(bad);
        strings.Set(bad);
    }
    EXPECT_EQ(6u, floats.store.Values().size());
    EXPECT_EQ((std::vector<int>{1, 1, 0}), floats.Fired());
    EXPECT_EQ((std::vector<int>{1, 1, 1}), strings.Fired());

    // Clear fires the array and Size but not Done: the float counts go from 1, 1, 0 to 2, 1, 1.
    floats.store.L2R_TriggerId(floats.store.NewUniqueId(), kClear);
    strings.store.L2R_TriggerId(strings.store.NewUniqueId(), kClear);
    EXPECT_TRUE(floats.store.Values().empty());
    EXPECT_EQ(0, floats.store.R2L_GetInt(0, 2));
    EXPECT_EQ((std::vector<int>{2, 1, 1}), floats.Fired());
    EXPECT_EQ((std::vector<int>{2, 1, 2}), strings.Fired());
    // A cleared store still hands out a sequence, not null, so a consumer finds an array with no
    // elements.
    EXPECT_NE(nullptr, floats.store.R2L_GetFloatArray(0, 0));
}

TEST(ArrayComponentsTest, TextFormsOfTheStores)
{
    DataSchematic schematic;
    auto& floats = schematic.Make<CInstFloatArray2>(350);
    auto& ints = schematic.Make<CInstIntArray>(336);
    auto& strings = schematic.Make<CInstStringArray>(338);
    EXPECT_EQ("", floats.R2L_GetString(0, 0, nullptr));
    floats.Values() = {1.0f, 2.0f, -0.5f};
    ints.Values() = {1, 2, -30};
    strings.Values() = {"a", "b"};
    // Float text has six decimals, and each number ends its line, the last one too; strings are
    // run together with nothing between them.
    EXPECT_EQ("1.000000\r\n2.000000\r\n-0.500000\r\n", floats.R2L_GetString(0, 0, nullptr));
    EXPECT_EQ("1\r\n2\r\n-30\r\n", ints.R2L_GetString(0, 0, nullptr));
    EXPECT_EQ("ab", strings.R2L_GetString(0, 0, nullptr));
}

TEST(ArrayComponentsTest, GetAtReadsOneElementOrTheEmptyValueAndAlwaysFires)
{
    DataSchematic schematic;
    StoreRig<CInstFloatArray2> floats(schematic, 350, kKindFloat);
    StoreRig<CInstIntArray> ints(schematic, 336, kKindInt);
    StoreRig<CInstStringArray> strings(schematic, 338, kKindString);
    floats.store.Values() = {1.5f, 2.5f};
    ints.store.Values() = {4, 5};
    strings.store.Values() = {"p", "q"};
    auto& floatGet = schematic.Make<CInstFloatGetAt>(348);
    auto& intGet = schematic.Make<CInstIntGetAt>(337);
    auto& stringGet = schematic.Make<CInstStringGetAt>(273);
    schematic.Link(floats.store, 0, floatGet, 0);
    schematic.Link(ints.store, 0, intGet, 0);
    schematic.Link(strings.store, 0, stringGet, 0);
    // Input 0 of a getter takes the array, input 1 the index, and input 2 makes it read.
    TestComponent* index[3] = {&schematic.Source(floatGet, 1, kKindInt), &schematic.Source(intGet, 1, kKindInt),
                               &schematic.Source(stringGet, 1, kKindInt)};
    TestComponent* sinks[3] = {&schematic.Sink(floatGet), &schematic.Sink(intGet), &schematic.Sink(stringGet)};
    CInstCustom* getters[3] = {&floatGet, &intGet, &stringGet};

    struct Case {
        const char* name;
        int at;
        bool clearFirst;
        float f;
        int i;
        const char* s;
    };
    // The row that clears must stay last, because the rows share the stores and nothing fills them
    // again.
    const Case cases[] = {
        {"second element", 1, false, 2.5f, 5, "q"},
        {"past the end", 2, false, 0.0f, 0, ""},
        {"negative", -1, false, 0.0f, 0, ""},
        {"first element", 0, false, 1.5f, 4, "p"},
        {"after Clear", 0, true, 0.0f, 0, ""},
    };
    int fired = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.clearFirst) {
            floats.store.L2R_TriggerId(schematic.Synth().NewUniqueId(), kClear);
            ints.store.L2R_TriggerId(schematic.Synth().NewUniqueId(), kClear);
            strings.store.L2R_TriggerId(schematic.Synth().NewUniqueId(), kClear);
        }
        // One wave serves both pushes. The push on Index must not use it up, or the read on input
        // 2 would be dropped and the fire count would fall behind.
        const int wave = schematic.Synth().NewUniqueId();
        for (int k = 0; k < 3; ++k) {
            index[k]->m_ints[0] = c.at;
            getters[k]->L2R_TriggerId(wave, 1); // Index alone does nothing
            getters[k]->L2R_TriggerId(wave, 2);
        }
        // Both outputs fire once more per row, also for an index out of range: the empty value is
        // announced like a found one.
        ++fired;
        EXPECT_EQ(c.f, floatGet.GetValue());
        EXPECT_EQ(c.i, intGet.GetValue());
        EXPECT_EQ(c.s, stringGet.GetValue());
        EXPECT_EQ(c.f, floatGet.R2L_GetFloat(0, 0));
        EXPECT_EQ(c.i, intGet.R2L_GetInt(0, 0));
        EXPECT_EQ(c.s, stringGet.R2L_GetString(0, 0, nullptr));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(fired, DataSchematic::Fires(*sinks[k], 0));
            EXPECT_EQ(fired, DataSchematic::Fires(*sinks[k], 1));
        }
        // Float and Int fire with the incoming wave, String with new ones.
        EXPECT_EQ(wave, DataSchematic::FireWaves(*sinks[0], 1).back());
        EXPECT_EQ(wave, DataSchematic::FireWaves(*sinks[1], 0).back());
        EXPECT_NE(wave, DataSchematic::FireWaves(*sinks[2], 0).back());
    }
    // Without an array the value is the empty one.
    auto& unlinked = schematic.Make<CInstFloatGetAt>(348);
    unlinked.L2R_TriggerId(schematic.Synth().NewUniqueId(), 2);
    EXPECT_EQ(0.0f, unlinked.GetValue());
}

TEST(ArrayComponentsTest, OlderFloatArraySizeIndexAndValue)
{
    DataSchematic schematic;
    // Type 87 is given its size from outside, where the newer stores grow on Set: input 0 takes
    // the size, 1 the index and 2 the value.
    auto& array = schematic.Make<CInstFloatArray>(87);
    TestComponent& size = schematic.Source(array, 0, kKindInt);
    TestComponent& index = schematic.Source(array, 1, kKindInt);
    TestComponent& value = schematic.Source(array, 2, kKindFloat);
    TestComponent& sink = schematic.Sink(array);
    auto push = [&](int input) { array.L2R_TriggerId(schematic.Synth().NewUniqueId(), input); };

    // Without storage Index and Value do nothing.
    index.m_ints[0] = 0;
    push(1);
    push(2);
    EXPECT_FALSE(array.HasStorage());
    EXPECT_EQ(0, DataSchematic::Fires(sink, 0));

    size.m_ints[0] = 3;
    push(0);
    EXPECT_EQ(3u, array.Elements().size());
    EXPECT_EQ(0, DataSchematic::Fires(sink, 0));

    value.m_floats[0] = 4.5f;
    index.m_ints[0] = 2;
    // The index push selects element 2 and the value push writes 4.5 there; together they account
    // for the two fires.
    push(1);
    push(2);
    EXPECT_EQ((std::vector<float>{0, 0, 4.5f}), array.Elements());
    EXPECT_EQ(4.5f, array.R2L_GetFloat(0, 0));
    EXPECT_EQ(2, DataSchematic::Fires(sink, 0));

    // The same wave twice counts once.
    const int wave = schematic.Synth().NewUniqueId();
    value.m_floats[0] = 1.0f;
    array.L2R_TriggerId(wave, 2);
    value.m_floats[0] = 9.0f;
    // The source offers 9 now, but the wave is known, so the element keeps the 1 of the first
    // push.
    array.L2R_TriggerId(wave, 2);
    EXPECT_EQ(1.0f, array.Elements()[2]);
    EXPECT_EQ(wave, DataSchematic::FireWaves(sink, 0).back());

    // Shrinking keeps the first values; the same size, a negative one or one beyond the limit changes nothing.
    size.m_ints[0] = 2;
    push(0);
    EXPECT_EQ((std::vector<float>{0, 0}), array.Elements());
    for (int bad : {2, -1, (1 << 24) + 16}) {
        size.m_ints[0] = bad;
        push(0);
        EXPECT_EQ(2u, array.Elements().size()) << bad;
    }
    // An index beyond the count is kept but selects nothing; a negative one reads element 0.
    index.m_ints[0] = 5;
    push(1);
    EXPECT_EQ(5, array.GetIndex());
    value.m_floats[0] = 3.0f;
    // Index 5 is past the two elements, so the 3 is written nowhere, and the array does not grow
    // to reach it as the newer stores do on Set.
    push(2);
    EXPECT_EQ((std::vector<float>{0, 0}), array.Elements());
    index.m_ints[0] = -3;
    // A negative index is turned into 0 when it is taken in, as GetIndex shows, whereas one that
    // is too large is stored as it came.
    push(1);
    EXPECT_EQ(0, array.GetIndex());
    EXPECT_EQ(0.0f, array.R2L_GetFloat(0, 0));

    // Initialise re-reads the index and fires with a new wave.
    const int before = DataSchematic::Fires(sink, 0);
    array.Initialise();
    EXPECT_EQ(before + 1, DataSchematic::Fires(sink, 0));
}

// A float array arithmetic component with its sources and a sink.
struct ArithmeticRig {
    // The cast to a reference throws std::bad_cast if the type id makes some other component.
    // secondKind must suit the type: Float for 359 and 358, a float array for 360.
    ArithmeticRig(DataSchematic& schematic, int typeId, int secondKind)
        : component(dynamic_cast<CInstFloatArrayResult&>(schematic.Create(typeId))),
          first(schematic.Source(component, 0, kKindFloatArray)),
          second(schematic.Source(component, 1, secondKind)), sink(schematic.Sink(component))
    {
    }
    CInstFloatArrayResult& component;
    TestComponent& first;
    TestComponent& second;
    TestComponent& sink;
};

TEST(ArrayComponentsTest, ArithmeticResults)
{
    // The sources are given pointers to these arrays, so they are declared outside the loop and
    // outlive each row's schematic.
    FloatArrayValue a{1, 2, 3}, b{10}, c{1, 2};
    struct Case {
        const char* name;
        int typeId;
        FloatArrayValue* first;
        FloatArrayValue* second; // Add and Mult take the float 10 instead
        FloatArrayValue expected;
    };
    // Adding arrays of different lengths works on the part they share and keeps the rest of the
    // longer one: {1, 2, 3} with {10} gives 1 + 10 = 11, then 2 and 3, in either order. A missing
    // array counts as empty, so the other one comes out unchanged.
    const Case cases[] = {
        {"add", 359, &a, nullptr, {11, 12, 13}},
        {"add without array", 359, nullptr, nullptr, {}},
        {"mult", 358, &a, nullptr, {10, 20, 30}},
        {"add array, longer first", 360, &a, &b, {11, 2, 3}},
        {"add array, longer second", 360, &b, &a, {11, 2, 3}},
        {"add array, second missing", 360, &c, nullptr, {1, 2}},
        {"add array, first missing", 360, nullptr, &c, {1, 2}},
        {"add array, both missing", 360, nullptr, nullptr, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DataSchematic schematic;
        ArithmeticRig rig(schematic, k.typeId, k.typeId == 360 ? kKindFloatArray : kKindFloat);
        if (k.first)
            rig.first.m_floatArrays[0] = k.first;
        if (k.typeId == 360 && k.second)
            rig.second.m_floatArrays[0] = k.second;
        rig.second.m_floats[0] = 10.0f;
        const int wave = schematic.Synth().NewUniqueId();
        rig.component.L2R_TriggerId(wave, 0);
        EXPECT_EQ(k.expected, rig.component.GetResult());
        EXPECT_EQ(std::vector<int>{wave}, DataSchematic::FireWaves(rig.sink, 0));
        EXPECT_EQ(&rig.component.GetResult(), rig.component.R2L_GetFloatArray(wave, 0));
    }
}

TEST(ArrayComponentsTest, ArithmeticPushAndPullCache)
{
    DataSchematic schematic;
    ArithmeticRig rig(schematic, 359, kKindFloat);
    FloatArrayValue a{1, 2};
    rig.first.m_floatArrays[0] = &a;
    CSynth& synth = schematic.Synth();

    // The first pull computes.
    rig.second.m_floats[0] = 1.0f;
    const int firstPull = synth.NewUniqueId();
    EXPECT_EQ((FloatArrayValue{2, 3}), *rig.component.R2L_GetFloatArray(firstPull, 0));

    // Later pulls answer the stored result, outside a fan-out.
    rig.second.m_floats[0] = 5.0f;
    // The second source now says 5, which would give {6, 7}; a new wave by itself is not enough to
    // compute again.
    EXPECT_EQ((FloatArrayValue{2, 3}), *rig.component.R2L_GetFloatArray(synth.NewUniqueId(), 0));

    // A push recomputes once per wave and fires once.
    const int push = synth.NewUniqueId();
    // This push reads 5 and stores {6, 7}. The next one brings the same wave to the other input,
    // so the 100 is not used and the sink does not fire again.
    rig.component.L2R_TriggerId(push, 1);
    rig.second.m_floats[0] = 100.0f;
    rig.component.L2R_TriggerId(push, 0);
    EXPECT_EQ((FloatArrayValue{6, 7}), rig.component.GetResult());
    EXPECT_EQ(1, DataSchematic::Fires(rig.sink, 0));

    // While a trigger fans out, a pull with a new wave recomputes, but not with the push's wave or the last pull's.
    ++synth.m_fanOutDepth;
    EXPECT_EQ((FloatArrayValue{6, 7}), *rig.component.R2L_GetFloatArray(push, 0));
    const int fanned = synth.NewUniqueId();
    // The new wave reads 100 and stores 1 + 100 and 2 + 100. Repeated below, it keeps that result,
    // where reading the 0 would give {1, 2}.
    EXPECT_EQ((FloatArrayValue{101, 102}), *rig.component.R2L_GetFloatArray(fanned, 0));
    rig.second.m_floats[0] = 0.0f;
    EXPECT_EQ((FloatArrayValue{101, 102}), *rig.component.R2L_GetFloatArray(fanned, 0));
    --synth.m_fanOutDepth;

    // Linked back into itself, Add Array reads its own result safely.
    DataSchematic looped;
    auto& adder = looped.Make<CInstFloatArrayAddArray>(360);
    TestComponent& source = looped.Source(adder, 0, kKindFloatArray);
    FloatArrayValue one{1, 1, 1};
    source.m_floatArrays[0] = &one;
    // The second input is now the adder's own output, so a computation must read the old result
    // before it replaces it. The first push adds the empty result to {1, 1, 1}; the second adds
    // {1, 1, 1} to the source again and gives {2, 2, 2}. A result emptied too early would stay at
    // {1, 1, 1}.
    looped.Link(adder, 0, adder, 1);
    adder.L2R_TriggerId(looped.Synth().NewUniqueId(), 0);
    EXPECT_EQ((FloatArrayValue{1, 1, 1}), adder.GetResult()); // the first own result was empty
    adder.L2R_TriggerId(looped.Synth().NewUniqueId(), 0);
    EXPECT_EQ((FloatArrayValue{2, 2, 2}), adder.GetResult());
}

TEST(ArrayComponentsTest, PayloadsAgainstBytesAtTheVersionBoundaries)
{
    DataSchematic schematic;
    // Float Array 350: int32 count, then the floats (1.0 = 00 00 80 3F, 2.0 = 00 00 00 40); read from 77 on.
    const Bytes floatBytes = {2, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40};
    auto& floats = schematic.Make<CInstFloatArray2>(350);
    floats.Values() = {1.0f, 2.0f};
    EXPECT_EQ(floatBytes, test::StoredBytes([&](CArchive& ar) { floats.SaveData(ar); }));
    auto& old = schematic.Make<CInstFloatArray2>(350);
    // ReadBytes answers how many bytes were left over: with version 76 the 12 bytes stay unread
    // and the array stays empty, with 77 none are left.
    EXPECT_EQ(floatBytes.size(), test::ReadBytes(floatBytes, [&](CArchive& ar) { old.LoadData(ar, 76); }));
    EXPECT_TRUE(old.Values().empty());
    auto& current = schematic.Make<CInstFloatArray2>(350);
    current.Values() = {9.0f}; // loading appends
    EXPECT_EQ(0u, test::ReadBytes(floatBytes, [&](CArchive& ar) { current.LoadData(ar, 77); }));
    EXPECT_EQ((std::vector<float>{9.0f, 1.0f, 2.0f}), current.Values());

    // String Array 338: int32 count, then archive strings; read from 70 on.
    const Bytes stringBytes = test::Concat({{2, 0, 0, 0}, test::ArchiveString("ab"), test::ArchiveString("")});
    auto& strings = schematic.Make<CInstStringArray>(338);
    strings.Values() = {"ab", ""};
    EXPECT_EQ(stringBytes, test::StoredBytes([&](CArchive& ar) { strings.SaveData(ar); }));
    auto& oldStrings = schematic.Make<CInstStringArray>(338);
    EXPECT_EQ(stringBytes.size(), test::ReadBytes(stringBytes, [&](CArchive& ar) { oldStrings.LoadData(ar, 69); }));
    EXPECT_TRUE(oldStrings.Values().empty());
    auto& newStrings = schematic.Make<CInstStringArray>(338);
    EXPECT_EQ(0u, test::ReadBytes(stringBytes, [&](CArchive& ar) { newStrings.LoadData(ar, 70); }));
    EXPECT_EQ((std::vector<std::string>{"ab", ""}), newStrings.Values());

    // Float Array 87: the count and values with storage, else int32 0; index and value are not stored.
    auto& older = schematic.Make<CInstFloatArray>(87);
    // Without storage the count 0 is still written as four bytes, so a reader finds a count in
    // either case.
    EXPECT_EQ((Bytes{0, 0, 0, 0}), test::StoredBytes([&](CArchive& ar) { older.SaveData(ar); }));
    EXPECT_EQ(0u, test::ReadBytes(floatBytes, [&](CArchive& ar) { older.LoadData(ar, 86); }));
    EXPECT_TRUE(older.HasStorage());
    EXPECT_EQ((std::vector<float>{1.0f, 2.0f}), older.Elements());
    EXPECT_EQ(floatBytes, test::StoredBytes([&](CArchive& ar) { older.SaveData(ar); }));
    // FF FF FF FF is a count of -1. It is read without an error and drops the storage that the
    // load above made.
    EXPECT_EQ(0u, test::ReadBytes({0xFF, 0xFF, 0xFF, 0xFF}, [&](CArchive& ar) { older.LoadData(ar, 86); }));
    EXPECT_FALSE(older.HasStorage());

    // The Int Array stores nothing.
    auto& ints = schematic.Make<CInstIntArray>(336);
    ints.Values() = {1};
    // The store holds an element, so the empty payload shows that nothing is written, not that
    // there was nothing to write.
    EXPECT_TRUE(test::StoredBytes([&](CArchive& ar) { ints.SaveData(ar); }).empty());
}

TEST(ArrayComponentsTest, StoredCountsThatCannotFitFailTheLoadBeforeAllocating)
{
    DataSchematic schematic;
    auto& floats = schematic.Make<CInstFloatArray2>(350);
    auto& strings = schematic.Make<CInstStringArray>(338);
    auto& older = schematic.Make<CInstFloatArray>(87);
    struct Case {
        const char* name;
        CInstCustom* component;
        Bytes bytes;
    };
    // Each count is set against the bytes that follow: two floats need 8 bytes and only 4 are
    // there; FF FF FF 7F is 2147483647; three strings cannot come out of two bytes, as even an
    // empty one takes a byte. In the last row the count is 2^30, whose size of 2^32 bytes would
    // wrap to 0 in 32-bit arithmetic and seem to fit.
    const Case cases[] = {
        {"float array, one value short", &floats, {2, 0, 0, 0, 0, 0, 0x80, 0x3F}},
        {"float array, huge count", &floats, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"string array, huge count", &strings, {0xFF, 0xFF, 0xFF, 0x7F, 0}},
        {"string array, count beyond the bytes", &strings, {3, 0, 0, 0, 0, 0}},
        {"older float array, huge count", &older, {0, 0, 0, 0x40, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(test::ReadBytes(c.bytes, [&](CArchive& ar) { c.component->LoadData(ar, 86); }),
                     CArchiveException);
    }
    // The rows share these components, so a failed load must leave nothing behind. With the string
    // count of 3, two empty strings could be read before the bytes ran out; the store must hold
    // neither.
    EXPECT_TRUE(floats.Values().empty());
    EXPECT_TRUE(strings.Values().empty());
    EXPECT_FALSE(older.HasStorage());
}

} // namespace
} // namespace korvane
