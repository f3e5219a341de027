// The catalogue data as a whole: which ids it holds, how its tags, looks and pins add up, and a table of spot
// checks across the three id ranges.
#include "registry/CatalogueEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korvane::catalogue {
namespace {

// Joins the three tables in the order of their id ranges and does not sort, so the ascending-order
// test sees the order of the data itself. The result holds pointers to the entries, so the tables'
// storage must outlive both the loop's table values and the returned vector.
std::vector<const CatalogueEntry*> AllEntries()
{
    std::vector<const CatalogueEntry*> all;
    for (auto table : {CatalogueIds1To140(), CatalogueIds141To299(), CatalogueIds300To621()})
        for (const CatalogueEntry& entry : table)
            all.push_back(&entry);
    return all;
}

// Searches linearly through a list that is built once, on the first call. An unknown id throws
// rather than dereferencing the end iterator, and GoogleTest reports the exception as a failure of
// the calling test.
const CatalogueEntry& EntryOf(int id)
{
    static const auto all = AllEntries();
    auto it = std::find_if(all.begin(), all.end(), [id](const CatalogueEntry* e) { return e->id == id; });
    if (it == all.end())
        throw std::out_of_range("no catalogue entry " + std::to_string(id));
    return **it;
}

// The tag test takes a word that is neither listed here nor a level for a group, so a new status
// word must be added here or it is counted among the groups.
const std::set<std::string> kStatusTags{"rel", "beta", "sup", "alpha", "dx", "dy"};

bool IsStatus(const std::string& tag) { return kStatusTags.count(tag) != 0; }
bool IsLevel(const std::string& tag) { return tag == "low" || tag == "high"; }

TEST(Catalogue, HoldsExactlyTheRegisteredIdsInAscendingOrder)
{
    // The registered ids have gaps: nothing from 377 to 399, nothing from 454 to 607, and only
    // four single ids after that.
    std::vector<int> expected;
    for (int id = 1; id <= 376; ++id)
        expected.push_back(id);
    for (int id = 400; id <= 453; ++id)
        expected.push_back(id);
    for (int id : {608, 613, 618, 621})
        expected.push_back(id);

    std::vector<int> ids;
    for (const CatalogueEntry* entry : AllEntries())
        ids.push_back(entry->id);
    // 376 + 54 + 4 = 434. The count comes first to give a short message when an entry is added or
    // lost; the comparison after it also catches duplicates and wrong order.
    EXPECT_EQ(ids.size(), 434u);
    EXPECT_EQ(ids, expected);

    // An empty table would pass this check, since all_of is true for no elements, but its ids
    // would then be missing from the comparison above.
    auto inRange = [](std::span<const CatalogueEntry> table, int low, int high) {
        return std::all_of(table.begin(), table.end(),
                           [=](const CatalogueEntry& e) { return e.id >= low && e.id <= high; });
    };
    EXPECT_TRUE(inRange(CatalogueIds1To140(), 1, 140));
    EXPECT_TRUE(inRange(CatalogueIds141To299(), 141, 299));
    EXPECT_TRUE(inRange(CatalogueIds300To621(), 300, 621));
}

TEST(Catalogue, TagsComeInOrderAndAddUp)
{
    std::map<std::string, int> status, level, group;
    int withoutStatus = 0;
    std::vector<int> untagged;
    for (const CatalogueEntry* entry : AllEntries()) {
        std::vector<std::string> tags(entry->tags.begin(), entry->tags.end());
        if (tags.empty())
            untagged.push_back(entry->id);
        // The index moves past a tag only when the tag fits the next optional slot: status, level,
        // group. {"rel", "low", "MIDI"} takes it from 0 to 3, while {"Maths"} skips two slots and
        // ends at 1.
        std::size_t i = 0;
        if (i < tags.size() && IsStatus(tags[i]))
            ++status[tags[i++]];
        else
            ++withoutStatus;
        if (i < tags.size() && IsLevel(tags[i]))
            ++level[tags[i++]];
        // Whatever stands here counts as the group, even a misplaced status. {"low", "rel"} would
        // use up both tags and pass the size check below, but "rel" would then show up in the
        // group totals and fail there.
        if (i < tags.size())
            ++group[tags[i++]];
        // Tags left over mean a wrong order or one too many: {"low", "rel", "MIDI"} stops at 2 of
        // 3.
        EXPECT_EQ(i, tags.size()) << "type " << entry->id << " has tags out of order";
    }
    EXPECT_EQ(status, (std::map<std::string, int>{
                          {"rel", 245}, {"beta", 61}, {"sup", 60}, {"alpha", 19}, {"dx", 18}, {"dy", 3}}));
    EXPECT_EQ(level, (std::map<std::string, int>{{"low", 36}, {"high", 1}}));
    // These add up to 427, so seven of the 434 entries have no group: the four untagged ones and
    // three with other tags only, such as type 206 with just "beta".
    EXPECT_EQ(group, (std::map<std::string, int>{
                         {"GUI", 91}, {"Other", 68}, {"Maths", 63}, {"Module", 42}, {"Convert", 32}, {"Compare", 19},
                         {"Flow", 17}, {"VST", 16}, {"MIDI", 13}, {"Parse", 13}, {"OSC", 9}, {"External", 8},
                         {"Data", 6}, {"Edit", 5}, {"Filter", 5}, {"Code", 3}, {"Control", 3}, {"Envelope", 3},
                         {"Effect", 3}, {"Display", 2}, {"LFO", 2}, {"Modifier", 1}, {"Button", 1}, {"Slider", 1},
                         {"DSP", 1}}));
    // The status counts add up to 406, and 434 - 406 = 28. The four untagged entries are among
    // these 28.
    EXPECT_EQ(withoutStatus, 28);
    EXPECT_EQ(untagged, (std::vector<int>{12, 14, 52, 68}));
}

TEST(Catalogue, LooksAddUp)
{
    // The expected counts below add up to 434, so an entry that changes its look must lower one
    // count and raise another. A kind that no entry uses reads as 0.
    std::map<LookKind, int> looks;
    for (const CatalogueEntry* entry : AllEntries())
        ++looks[entry->look.kind];
    EXPECT_EQ(looks[LookKind::CaptionBox], 242);
    EXPECT_EQ(looks[LookKind::Operator], 39);
    EXPECT_EQ(looks[LookKind::Function], 26);
    EXPECT_EQ(looks[LookKind::ModuleInput], 14);
    EXPECT_EQ(looks[LookKind::ModuleOutput], 15);
    EXPECT_EQ(looks[LookKind::Converter], 9);
    EXPECT_EQ(looks[LookKind::Value], 7);
    EXPECT_EQ(looks[LookKind::HandBuilt], 82);
}

TEST(Catalogue, EmptyCaptionsAreTheOperatorsAndTwoFunctionBoxes)
{
    // An operator with a caption fails on the spot with its id; other entries without a caption
    // are collected, so a failure shows the whole list.
    std::vector<int> emptyNonOperators;
    for (const CatalogueEntry* entry : AllEntries()) {
        const bool empty = std::string_view(entry->caption).empty();
        if (entry->look.kind == LookKind::Operator)
            EXPECT_TRUE(empty) << "operator type " << entry->id;
        else if (empty)
            emptyNonOperators.push_back(entry->id);
    }
    EXPECT_EQ(emptyNonOperators, (std::vector<int>{438, 441}));
}

TEST(Catalogue, EveryPinHasAnExistingKind)
{
    for (const CatalogueEntry* entry : AllEntries())
        for (auto pins : {entry->inputs, entry->outputs})
            for (const CataloguePin& pin : pins)
                EXPECT_TRUE(IsConnectionKind(pin.kind)) << "type " << entry->id;
}

TEST(Catalogue, OnlyUnpackHasAFurtherKind)
{
    for (const CatalogueEntry* entry : AllEntries()) {
        for (const CataloguePin& pin : entry->outputs)
            EXPECT_EQ(pin.furtherKind, kKindNone) << "type " << entry->id;
        for (std::size_t i = 0; i < entry->inputs.size(); ++i) {
            const CataloguePin& pin = entry->inputs.begin()[i];
            // Only the first input of type 206 may carry a further kind. It equals the pin's main
            // kind, which the line after the loop checks.
            if (entry->id == 206 && i == 0)
                EXPECT_EQ(pin.furtherKind, kKindMono4);
            else
                EXPECT_EQ(pin.furtherKind, kKindNone) << "type " << entry->id;
        }
    }
    EXPECT_EQ(EntryOf(206).inputs.begin()->kind, kKindMono4);
}

// Builder looks make their own pins: the entry's pins must be the ones the builder can make.
TEST(Catalogue, BuilderLooksHaveThePinsTheirBuildersMake)
{
    for (const CatalogueEntry* entry : AllEntries()) {
        const auto& in = entry->inputs;
        const auto& out = entry->outputs;
        SCOPED_TRACE("type " + std::to_string(entry->id));
        switch (entry->look.kind) {
        case LookKind::ModuleInput:
            EXPECT_EQ(in.size(), 0u);
            EXPECT_EQ(out.size(), 1u);
            break;
        case LookKind::ModuleOutput:
            EXPECT_EQ(in.size(), 1u);
            EXPECT_EQ(out.size(), 0u);
            break;
        case LookKind::Converter:
            EXPECT_EQ(in.size(), 1u);
            // Type 8 is the one converter with a second output.
            EXPECT_EQ(out.size(), entry->id == 8 ? 2u : 1u);
            break;
        case LookKind::Value:
        case LookKind::Function:
            EXPECT_EQ(in.size(), 1u);
            EXPECT_EQ(out.size(), 1u);
            break;
        case LookKind::Operator:
            // This must be an ASSERT: the next line reads both inputs, and with fewer than two it
            // would read past the end. A failure ends the whole test, so later entries go
            // unchecked.
            ASSERT_EQ(in.size(), 2u);
            EXPECT_EQ(in.begin()[0].kind, in.begin()[1].kind);
            EXPECT_EQ(out.size(), 1u);
            break;
        case LookKind::CaptionBox:
        case LookKind::HandBuilt:
            break;
        }
        // The extra output is recognised by its address, not its value. That works only while the
        // copies made in the braced list refer to the same pins as the entry does.
        if (entry->look.kind != LookKind::CaptionBox && entry->look.kind != LookKind::HandBuilt) {
            // Builder pins sit where the builder puts them; only type 8's extra output is placed.
            for (auto pins : {in, out})
                for (const CataloguePin& pin : pins)
                    EXPECT_TRUE(!pin.placed || (entry->id == 8 && &pin == &out.begin()[1]));
        }
        // The reverse of the builder rule: no builder positions these pins, so each needs its own
        // place. An entry without pins, such as type 1, passes.
        if (entry->look.kind == LookKind::HandBuilt) {
            for (auto pins : {in, out})
                for (const CataloguePin& pin : pins)
                    EXPECT_TRUE(pin.placed) << "hand-built pins carry their positions";
        }
    }
}

TEST(Catalogue, LabelsBelongToCaptionBoxInputsAtTheirStandardRows)
{
    for (const CatalogueEntry* entry : AllEntries()) {
        // The label must be an empty string, not null: EXPECT_STREQ treats the two as different.
        for (const CataloguePin& pin : entry->outputs)
            EXPECT_STREQ(pin.label, "") << "type " << entry->id;
        for (std::size_t i = 0; i < entry->inputs.size(); ++i) {
            const CataloguePin& pin = entry->inputs.begin()[i];
            if (std::string_view(pin.label).empty())
                continue;
            EXPECT_EQ(entry->look.kind, LookKind::CaptionBox) << "type " << entry->id;
            // A labelled pin without a place of its own is fine. One with a place must repeat the
            // standard row: input 0 at y 3, input 1 at y 5, input 2 at y 7.
            if (pin.placed) {
                EXPECT_EQ(pin.x, 0) << "type " << entry->id;
                EXPECT_EQ(pin.y, 2.0f * i + 3) << "type " << entry->id;
            }
        }
    }
}

TEST(Catalogue, FiveCaptionBoxesPlacePinsOffTheStandardRows)
{
    std::vector<int> offStandard;
    for (const CatalogueEntry* entry : AllEntries()) {
        if (entry->look.kind != LookKind::CaptionBox)
            continue;
        // Gathered over inputs and outputs together, so a box with several such pins is listed
        // once.
        bool off = false;
        for (std::size_t i = 0; i < entry->inputs.size(); ++i) {
            const CataloguePin& pin = entry->inputs.begin()[i];
            off |= pin.placed && (pin.x != 0 || pin.y != 2.0f * i + 3);
        }
        for (std::size_t j = 0; j < entry->outputs.size(); ++j) {
            const CataloguePin& pin = entry->outputs.begin()[j];
            // Outputs share the inputs' rows but sit on the right edge: in a box 10 wide, the
            // second output belongs at x 10, y 5.
            off |= pin.placed && (pin.x != entry->look.width || pin.y != 2.0f * j + 3);
        }
        if (off)
            offStandard.push_back(entry->id);
    }
    // Five boxes are expected, but only three are named, so a failure on the count alone does not
    // say which box is new or gone.
    EXPECT_EQ(offStandard.size(), 5u);
    for (int id : {144, 167, 175})
        EXPECT_NE(std::find(offStandard.begin(), offStandard.end(), id), offStandard.end()) << id;
}

TEST(Catalogue, ValueBoxWidthFollowsTheCaption)
{
    for (const CatalogueEntry* entry : AllEntries()) {
        if (entry->look.kind == LookKind::Value) {
            // The string_view compares the text; comparing the bare pointers would depend on where
            // the literals are stored.
            EXPECT_EQ(entry->look.width, std::string_view(entry->caption) == "Boolean" ? 10 : 14) << entry->id;
        }
    }
}

// One expected entry. Pins are compared by kind and order only; their labels, places and further
// kinds are left to the tests above.
struct SpotCheck {
    int id;
    const char* caption;
    std::vector<std::string> tags;
    LookKind look;
    std::vector<ConnectionKind> inputs;
    std::vector<ConnectionKind> outputs;
};

TEST(Catalogue, SpotChecksAcrossTheRanges)
{
    // The rows draw on all three tables and include the first id, 1, and the last, 621. When an
    // entry's caption, tags, look or pin kinds change on purpose, its row here must change too.
    const SpotCheck checks[] = {
        {1, "Module", {"rel", "Module"}, LookKind::HandBuilt, {}, {}},
        {13, "M to P", {"rel", "low", "MIDI"}, LookKind::CaptionBox, {kKindMidi},
         {kKindPoly, kKindPoly, kKindPoly, kKindPolyBoolean}},
        {16, "MGUI", {"rel", "Module"}, LookKind::CaptionBox,
         {kKindView, kKindFloat, kKindFloat, kKindBoolean, kKindBoolean}, {kKindView, kKindFloat, kKindFloat}},
        {39, "tan", {"Maths"}, LookKind::HandBuilt, {kKindFloat}, {kKindFloat}},
        {111, "DrgXY", {"rel", "GUI"}, LookKind::CaptionBox,
         {kKindMouse, kKindFloat, kKindFloat, kKindFloat, kKindFloat, kKindFloat, kKindFloat, kKindFloat, kKindFloat,
          kKindBoolean},
         {kKindFloat, kKindFloat, kKindTrigger, kKindTrigger, kKindTrigger, kKindBoolean}},
        {133, "", {"rel", "GUI"}, LookKind::Operator, {kKindArea, kKindArea}, {kKindArea}},
        {139, "Out", {"rel", "Module"}, LookKind::ModuleOutput, {kKindTemplate}, {}},
        {150, "KVPlugin", {"Module"}, LookKind::CaptionBox, {}, {}},
        {170, "Help", {"rel", "high", "Module"}, LookKind::CaptionBox, {kKindString}, {}},
        {206, "Unpack", {"beta"}, LookKind::CaptionBox, {kKindMono4}, {kKindMono, kKindMono, kKindMono, kKindMono}},
        {299, "", {"rel", "Maths"}, LookKind::Operator, {kKindInt, kKindInt}, {kKindInt}},
        {402, "Link", {"rel", "low", "Module"}, LookKind::HandBuilt, {}, {kKindTemplate}},
        {406, "Boolean", {"rel", "Data"}, LookKind::Value, {kKindBoolean}, {kKindBoolean}},
        {444, "SSelect", {"sup", "Flow"}, LookKind::HandBuilt, {kKindInt, kKindTemplate}, {kKindTemplate}},
        {621, "Table", {"rel", "Other"}, LookKind::CaptionBox, {kKindFloatArray, kKindTrigger},
         {kKindMem, kKindTrigger}},
    };
    for (const SpotCheck& check : checks) {
        SCOPED_TRACE("type " + std::to_string(check.id));
        // An id missing from the catalogue throws here and ends the test, so the rows after it are
        // not checked.
        const CatalogueEntry& entry = EntryOf(check.id);
        EXPECT_STREQ(entry.caption, check.caption);
        EXPECT_EQ(std::vector<std::string>(entry.tags.begin(), entry.tags.end()), check.tags);
        EXPECT_EQ(entry.look.kind, check.look);
        // Compared as vectors, so two swapped pins of different kinds fail as surely as a missing
        // one.
        std::vector<ConnectionKind> inputs, outputs;
        for (const CataloguePin& pin : entry.inputs)
            inputs.push_back(pin.kind);
        for (const CataloguePin& pin : entry.outputs)
            outputs.push_back(pin.kind);
        EXPECT_EQ(inputs, check.inputs);
        EXPECT_EQ(outputs, check.outputs);
    }
}

} // namespace
} // namespace korvane::catalogue
