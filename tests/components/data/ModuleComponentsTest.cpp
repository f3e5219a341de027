/*
 * Sub-module lookup by caption and the reference component built on it are checked here from the
 * outside, through pulls, draws and archive bytes. A pull runs from the reference to Child and on
 * to Pointer, so changing the caption string redirects the reference without touching a link. The
 * reference takes over the input kinds of the module it finds when it is drawn, while its spare
 * connectors are added and dropped in OnRefresh. Its payload holds connector counts and kinds, and
 * a refused payload must leave the connectors as they were.
 */
#include "components/data/ModuleComponents.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/Canvas.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Builds the expected or hostile payloads with the archive's own operator, so that each value
// takes the same four bytes as a stored count or kind.
Bytes Ints(std::initializer_list<std::int32_t> values)
{
    return StoredBytes([&](CArchive& ar) {
        for (std::int32_t value : values)
            ar << value;
    });
}

std::vector<int> InputKinds(const CInstCustom& component)
{
    std::vector<int> kinds;
    for (int i = 0; i < component.GetInputCount(); ++i)
        kinds.push_back(component.m_inputs[i]->GetType());
    return kinds;
}

std::vector<int> OutputKinds(const CInstCustom& component)
{
    std::vector<int> kinds;
    for (int i = 0; i < component.GetOutputCount(); ++i)
        kinds.push_back(component.m_outputs[i]->GetType());
    return kinds;
}

// Takes the link out of both connectors and the container, as a deletion does, and deletes it.
void Unlink(CLink* link)
{
    link->Detach(false);
    // The caller's pointer dangles from here on, so a test must not use its CLink again after this
    // call.
    delete link;
}

// Draws for the side effect alone: the tests look at the component's connectors afterwards and
// drop the picture.
void DrawOnce(CInstCustom& component)
{
    Canvas canvas(300, 300);
    component.Draw(&canvas.G(), 8.0f, nullptr, nullptr);
}

} // namespace

TEST(ModuleComponentsTest, ChildFindsASubModuleByItsExactCaption)
{
    DataSchematic schematic;
    CInstModule& parent = schematic.AddModule(40, 2);
    // Carries the caption "osc" but is no module. It is placed before the module of that name, so
    // a lookup that compared captions alone would return this one.
    TestComponent& impostor = schematic.PlaceIn(parent, schematic.Record(900, {}, {}));
    impostor.SetCaption("osc");
    // The two modules differ only in the case of one letter. "osc" and "Osc" must each find their
    // own module and "OSC" neither, which pins a case-sensitive comparison.
    CInstModule& upper = schematic.AddModule(2, 2, &parent);
    upper.SetCaption("Osc");
    CInstModule& lower = schematic.AddModule(2, 12, &parent);
    lower.SetCaption("osc");

    auto& child = schematic.Make<CInstChild>(124);
    EXPECT_EQ(child.R2L_GetInstCustom(1, 0), nullptr) << "unlinked";
    TestComponent& pointerSource = schematic.Add({}, {kKindPointer});
    schematic.Link(pointerSource, 0, child, 0);
    TestComponent& caption = schematic.Source(child, 1, kKindString);

    // A Pointer inside the parent module answers that module.
    auto& pointer = dynamic_cast<CInstPointer&>(schematic.Create(121, 20, 2, &parent));
    EXPECT_EQ(pointer.R2L_GetInstCustom(1, 0), &parent);

    struct Case {
        const char* caption;
        CInstCustom* found;
    };
    for (const Case& c : {Case{"osc", &lower}, Case{"Osc", &upper}, Case{"OSC", nullptr}, Case{"", nullptr}}) {
        caption.m_strings[0] = c.caption;
        EXPECT_EQ(child.R2L_GetInstCustom(2, 0), nullptr) << "nothing at input 0 yet";
    }
    // TestComponent answers no pointer: link the real Pointer instead.
    Unlink(pointerSource.m_outputs[0]->m_links[0]);
    schematic.Link(pointer, 0, child, 0);
    for (const Case& c : {Case{"osc", &lower}, Case{"Osc", &upper}, Case{"OSC", nullptr}, Case{"", nullptr}}) {
        caption.m_strings[0] = c.caption;
        // The same first argument, 3, serves all four captions, so the child has to read its
        // caption on each call; an answer remembered for that number would fail from the second
        // case on.
        EXPECT_EQ(child.R2L_GetInstCustom(3, 0), c.found) << c.caption;
    }

    // A component at input 0 that is no module gives nothing.
    auto& other = schematic.Make<CInstChild>(124);
    auto& otherPointer = schematic.Make<CInstPointer>(121);
    schematic.Link(otherPointer, 0, other, 0);
    schematic.Source(other, 1, kKindString).m_strings[0] = "M";
    EXPECT_EQ(other.R2L_GetInstCustom(4, 0), nullptr) << "the root has no sub-module M";
    EXPECT_EQ(child.GetDisplayName(), "Child");
}

namespace {

// A module with the inputs Float, String, Float in the root, reached by a reference through Pointer and Child.
struct ReferenceRig {
    explicit ReferenceRig(DataSchematic& schematic) : s(schematic)
    {
        module = &s.AddModule(40, 2);
        module->SetCaption("Target");
        // Three components inside the module give it its inputs. Type 3 yields a Float input and
        // type 2 a String input, in the order of the rising rows 2, 4 and 6.
        s.Create(3, 1, 2, module);
        s.Create(2, 1, 4, module);
        s.Create(3, 1, 6, module);
        pointer = &s.Make<CInstPointer>(121);
        child = &s.Make<CInstChild>(124);
        reference = &s.Make<CInstModuleRef>(120);
        // Pointer and Child sit in the root, next to the module. A pull from the reference asks
        // Child, which gets the root from Pointer and searches it for the caption.
        s.Link(*pointer, 0, *child, 0);
        caption = &s.Source(*child, 1, kKindString);
        caption->m_strings[0] = "Target";
        s.Link(*child, 0, *reference, 0);
    }

    DataSchematic& s;
    // The rig frees none of these pointers; they are valid only as long as the schematic passed to
    // the constructor.
    CInstModule* module;
    CInstPointer* pointer;
    CInstChild* child;
    CInstModuleRef* reference;
    // Writing m_strings[0] here retargets the reference, which shows at its next draw.
    TestComponent* caption;
};

} // namespace

TEST(ModuleComponentsTest, AReferenceTakesTheInputKindsOfItsModuleWhenDrawn)
{
    DataSchematic schematic;
    ReferenceRig rig(schematic);
    // The links to the module are already in place, yet the reference still has the two inputs of
    // its type record. Linking alone does not take over the kinds.
    EXPECT_EQ(InputKinds(*rig.reference), (std::vector<int>{kKindPointer, kKindTemplate}));
    EXPECT_TRUE(rig.reference->IsModuleRef());
    DrawOnce(*rig.reference);
    EXPECT_EQ(rig.reference->GetReferencedModule(), rig.module);
    EXPECT_EQ(InputKinds(*rig.reference), (std::vector<int>{kKindPointer, kKindFloat, kKindString, kKindFloat}));
    for (int k = 1; k < 4; ++k) {
        EXPECT_EQ(rig.reference->m_inputs[k]->m_index, k);
        // Data input k sits at row 2k + 1, so the three inputs are at rows 3, 5 and 7.
        EXPECT_EQ(rig.reference->m_inputs[k]->m_y, 2 * k + 1);
    }

    // Pointing nowhere makes every data input Template again.
    rig.caption->m_strings[0] = "elsewhere";
    // The number of inputs stays at four when the target is lost; only the kinds fall back.
    DrawOnce(*rig.reference);
    EXPECT_EQ(rig.reference->GetReferencedModule(), nullptr);
    EXPECT_EQ(InputKinds(*rig.reference), (std::vector<int>{kKindPointer, kKindTemplate, kKindTemplate, kKindTemplate}));

    int left = 0, top = 0, width = 0, height = 0;
    rig.reference->m_x = 5;
    rig.reference->m_y = 6;
    // At zoom 10 the block starts one unit left of m_x, (5 - 1) * 10 = 40, and at m_y, 6 * 10 =
    // 60. With four inputs it measures 8 by 8 units.
    rig.reference->GetScreenRect(left, top, width, height, 10.0f);
    EXPECT_EQ(left, 40);
    EXPECT_EQ(top, 60);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 80);
}

TEST(ModuleComponentsTest, EnteringThroughAReferenceShowsItsModule)
{
    DataSchematic schematic;
    ReferenceRig rig(schematic);
    // A value other than 0, so that the reset done on entering can be seen.
    schematic.Synth().m_varBase = 4;
    // No draw comes before this call, so entering must not depend on the reference having been
    // drawn.
    schematic.Synth().ShowReferencedModule(rig.reference, nullptr, 8.0f, 0, 0);
    EXPECT_EQ(schematic.Synth().m_pCurrentModule, rig.module);
    EXPECT_EQ(schematic.Synth().m_pVarTarget, rig.reference);
    EXPECT_EQ(schematic.Synth().m_varBase, 0);
    // Entering through a reference adds no level to the navigation.
    EXPECT_EQ(schematic.Synth().GetNavigationDepth(), 0);

    // A reference that points nowhere changes nothing.
    auto& unlinked = schematic.Make<CInstModuleRef>(120);
    schematic.Synth().ShowReferencedModule(&unlinked, nullptr, 8.0f, 0, 0);
    EXPECT_EQ(schematic.Synth().m_pVarTarget, rig.reference);
    EXPECT_EQ(schematic.Synth().m_pCurrentModule, rig.module);
}

TEST(ModuleComponentsTest, PayloadRestoresExactlyTheStoredConnectors)
{
    DataSchematic schematic;
    auto& reference = schematic.Make<CInstModuleRef>(120);
    // The layout is the number of data inputs, their kinds, the number of outputs, their kinds.
    // The Pointer at input 0 is not counted or stored, so a stored 2 gives three inputs.
    const Bytes bytes = Ints({2, kKindFloat, kKindFloat, 1, kKindInt});
    EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { reference.LoadData(ar, 86); }), 0u);
    EXPECT_EQ(InputKinds(reference), (std::vector<int>{kKindPointer, kKindFloat, kKindFloat}));
    EXPECT_EQ(OutputKinds(reference), (std::vector<int>{kKindInt}));
    EXPECT_EQ(reference.m_inputs[2]->m_y, 5);
    EXPECT_EQ(reference.m_outputs[0]->m_x, 6);
    EXPECT_EQ(reference.m_outputs[0]->m_y, 3);
    // Saving what was just loaded must give back the same bytes, which ties the two directions to
    // one layout.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { reference.SaveData(ar); }), bytes);

    // The type record's own connectors: one data input and one output, both Template.
    auto& fresh = schematic.Make<CInstModuleRef>(120);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { fresh.SaveData(ar); }),
              Ints({1, kKindTemplate, 1, kKindTemplate}));
}

TEST(ModuleComponentsTest, ImpossibleCountsFailTheLoadBeforeAnyConnectorChanges)
{
    // In order: a negative input count, one input too many, one output too many, a negative output
    // count, five kinds announced but one present, the refused kinds 99 and -1, and a record that
    // ends inside its first count.
    const Bytes cases[] = {
        Ints({-1, 1, kKindInt}),
        Ints({256}),
        Ints({0, 257}),
        Ints({0, -3}),
        Ints({5, kKindFloat}),
        Ints({1, 99, 0}),
        Ints({1, kKindFloat, 1, -1}),
        Bytes{1, 0},
    };
    for (const Bytes& bytes : cases) {
        DataSchematic schematic;
        auto& reference = schematic.Make<CInstModuleRef>(120);
        EXPECT_THROW(ReadBytes(bytes, [&](CArchive& ar) { reference.LoadData(ar, 86); }), CArchiveException);
        // Some cases fail only after valid inputs: {1, Float, 1, -1} breaks at the output kind.
        // The input must still be Template then, so the whole payload has to be read and checked
        // before the first connector is replaced.
        EXPECT_EQ(InputKinds(reference), (std::vector<int>{kKindPointer, kKindTemplate}));
        EXPECT_EQ(OutputKinds(reference), (std::vector<int>{kKindTemplate}));
    }

    // The most one-byte indexes allow: 255 data inputs and 256 outputs.
    std::vector<std::int32_t> values{255};
    values.insert(values.end(), 255, kKindFloat);
    values.push_back(256);
    values.insert(values.end(), 256, kKindInt);
    const Bytes largest = StoredBytes([&](CArchive& ar) {
        for (std::int32_t value : values)
            ar << value;
    });
    DataSchematic schematic;
    auto& reference = schematic.Make<CInstModuleRef>(120);
    EXPECT_EQ(ReadBytes(largest, [&](CArchive& ar) { reference.LoadData(ar, 86); }), 0u);
    // The 255 stored data inputs and the Pointer at index 0 together use all 256 indexes.
    EXPECT_EQ(reference.GetInputCount(), 256);
    EXPECT_EQ(reference.GetOutputCount(), 256);
    EXPECT_EQ(reference.m_outputs[255]->m_index, 255);
}

TEST(ModuleComponentsTest, RefreshKeepsOneFreeOutputAfterTheLinkedOnes)
{
    DataSchematic schematic;
    auto& reference = schematic.Make<CInstModuleRef>(120);
    TestComponent& consumer = schematic.Add({kKindFloat}, {});
    CLink* link = schematic.Link(reference, 0, consumer, 0);
    // The only output is now linked, so the refresh appends a free one, at row 2 * 1 + 3 = 5.
    // Repeating the refresh must not append another.
    reference.OnRefresh();
    EXPECT_EQ(reference.GetOutputCount(), 2);
    EXPECT_EQ(reference.m_outputs[1]->m_y, 5);
    reference.OnRefresh();
    EXPECT_EQ(reference.GetOutputCount(), 2) << "the spare is free";

    Unlink(link);
    // With no output linked the spare is surplus, and the refresh drops back to a single output.
    reference.OnRefresh();
    EXPECT_EQ(reference.GetOutputCount(), 1);

    // Inputs: a link to the last one adds a free input; at least three inputs stay.
    TestComponent& source = schematic.Add({}, {kKindFloat});
    // Input 1 is the last of two, so linking it leaves no free data input and the refresh adds
    // input 2. Once the link is gone, the next refresh returns to the Pointer and one data input.
    CLink* in = schematic.Link(source, 0, reference, 1);
    reference.OnRefresh();
    EXPECT_EQ(reference.GetInputCount(), 3);
    Unlink(in);
    reference.OnRefresh();
    EXPECT_EQ(reference.GetInputCount(), 2);
}

// Neither component is linked, triggered or drawn; names, connector kinds and the empty
// description are all that is checked.
TEST(ModuleComponentsTest, NameOnlyComponents)
{
    DataSchematic schematic;
    auto& sync = schematic.Make<CInstSync>(126);
    auto& poly = schematic.Make<CInstPolyToPoly>(201);
    EXPECT_EQ(sync.GetDisplayName(), "Sync");
    EXPECT_EQ(InputKinds(sync), std::vector<int>{kKindString});
    EXPECT_EQ(poly.GetDisplayName(), "Poly To Poly");
    EXPECT_EQ(InputKinds(poly), std::vector<int>{kKindPoly});
    EXPECT_EQ(OutputKinds(poly), std::vector<int>{kKindPoly});
    EXPECT_EQ(sync.GetDescription(), "");
}
