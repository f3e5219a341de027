// The area components: building, splitting, holding and uniting areas, as made by the factory.
#include "components/gui/AreaComponents.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

using graphics::RectF;

class AreaComponentsTest : public ::testing::Test {
protected:
    // A component whose Area output answers the given area (none when null).
    test::TestComponent& FloatSource(std::vector<float> values)
    {
        // One Float output per value, with output i answering values[i]. The returned reference
        // lets a test change m_floats afterwards and see what the next pull makes of it.
        std::vector<test::PinSpec> outputs(values.size(), test::PinSpec{kKindFloat});
        auto& source = m_schematic.Place(m_schematic.Record(510, {}, outputs));
        for (std::size_t i = 0; i < values.size(); ++i)
            source.m_floats[static_cast<int>(i)] = values[i];
        return source;
    }
    // A Float to Area over the four values.
    CInstCustom& AreaOf(RectF rect)
    {
        auto& source = FloatSource({rect.X, rect.Y, rect.Width, rect.Height});
        CInstCustom& area = m_schematic.Create(54);
        // The source's outputs follow the order X, Y, Width, Height, matching inputs 0 to 3 of the
        // Float to Area.
        for (int i = 0; i < 4; ++i)
            m_schematic.Link(source, i, area, i);
        return area;
    }
    // Gives a new id for each pull or trigger. Reusing one has a meaning of its own: the union
    // passes a given id on once, so a test that needs two effects needs two ids.
    int Wave() { return m_schematic.Synth().NewUniqueId(); }

    test::SchematicBuilder m_schematic;
};

TEST_F(AreaComponentsTest, FloatToAreaRebuildsAtEveryPullAndPassesTriggersOn)
{
    auto& source = FloatSource({3, 0, 5, 0});
    CInstCustom& area = m_schematic.Create(54);
    m_schematic.Link(source, 0, area, 0);
    m_schematic.Link(source, 2, area, 2);
    // Inputs 1 and 3 are left unlinked and read as 0, so only X and Width come from the source.
    EXPECT_EQ(*area.R2L_GetArea(Wave(), 0), (RectF{3, 0, 5, 0}));
    source.m_floats[0] = 7;
    EXPECT_EQ(*area.R2L_GetArea(Wave(), 0), (RectF{7, 0, 5, 0}));

    auto& listener = m_schematic.Place(m_schematic.Record(511, {{kKindArea}}, {}));
    m_schematic.Link(area, 0, listener, 0);
    const int wave = Wave();
    area.L2R_TriggerId(wave, 1);
    ASSERT_EQ(listener.Count("L2R_TriggerId"), 1);
    EXPECT_EQ(listener.m_received.back().wave, wave);
}

TEST_F(AreaComponentsTest, AreaToFloatKeepsTheLastAreaSeen)
{
    CInstCustom& split = m_schematic.Create(130);
    EXPECT_EQ(split.R2L_GetFloat(Wave(), 2), 0.0f);
    CInstCustom& area = AreaOf({1, 2, 3, 4});
    CLink* link = m_schematic.Link(area, 0, split, 0);
    for (int output = 0; output < 4; ++output)
        EXPECT_EQ(split.R2L_GetFloat(Wave(), output), static_cast<float>(output + 1));
    // Output 4 is past the four parts of the area and answers 0.
    EXPECT_EQ(split.R2L_GetFloat(Wave(), 4), 0.0f);
    // Detaching comes before the link is deleted, and the unique_ptr takes it over so that it is
    // freed at the end of the test. With no input left, 4 can only come from the area kept from
    // the earlier pulls.
    link->Detach(false);
    const std::unique_ptr<CLink> removed(link);
    EXPECT_EQ(split.R2L_GetFloat(Wave(), 3), 4.0f);
}

TEST_F(AreaComponentsTest, SampleAndHoldTakesTheAreaOnlyOnItsTrigger)
{
    CInstCustom& hold = m_schematic.Create(129);
    auto& listener = m_schematic.Place(m_schematic.Record(511, {{kKindArea}}, {}));
    m_schematic.Link(hold, 0, listener, 0);
    hold.L2R_TriggerId(Wave(), 1); // no area: keeps zeros and still fires
    EXPECT_EQ(*hold.R2L_GetArea(Wave(), 0), (RectF{}));
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 1);

    CInstCustom& area = AreaOf({1, 2, 3, 4});
    m_schematic.Link(area, 0, hold, 0);
    // Input 0 is the area itself: a trigger there must not sample, even though an area is now
    // linked.
    hold.L2R_TriggerId(Wave(), 0);
    EXPECT_EQ(*hold.R2L_GetArea(Wave(), 0), (RectF{}));
    hold.L2R_TriggerId(Wave(), 1);
    EXPECT_EQ(*hold.R2L_GetArea(Wave(), 0), (RectF{1, 2, 3, 4}));
}

TEST_F(AreaComponentsTest, UnionEnclosesBothOrAnswersTheOneThereIs)
{
    CInstCustom& unite = m_schematic.Create(133);
    EXPECT_EQ(unite.R2L_GetArea(Wave(), 0), nullptr);
    CInstCustom& a = AreaOf({0, 0, 2, 2});
    m_schematic.Link(a, 0, unite, 0);
    EXPECT_EQ(*unite.R2L_GetArea(Wave(), 0), (RectF{0, 0, 2, 2}));
    CInstCustom& b = AreaOf({5, 1, 1, 4});
    m_schematic.Link(b, 0, unite, 1);
    // The right edge is max(0 + 2, 5 + 1) = 6 and the bottom max(0 + 2, 1 + 4) = 5, from a top
    // left of 0, 0.
    EXPECT_EQ(*unite.R2L_GetArea(Wave(), 0), (RectF{0, 0, 6, 5}));

    auto& listener = m_schematic.Place(m_schematic.Record(511, {{kKindArea}}, {}));
    m_schematic.Link(unite, 0, listener, 0);
    const int wave = Wave();
    unite.L2R_TriggerId(wave, 0);
    // The same id arriving by the second input is dropped, so one wave reaching both areas fires
    // the listener once.
    unite.L2R_TriggerId(wave, 1);
    EXPECT_EQ(listener.Count("L2R_TriggerId"), 1);
}

TEST_F(AreaComponentsTest, DrawCustomDrawsNothingAndPassesNothing)
{
    CInstCustom& custom = m_schematic.Create(370);
    EXPECT_EQ(custom.GetDisplayName(), "Draw Custom");
    auto& listener = m_schematic.Place(m_schematic.Record(512, {{kKindView}}, {}));
    m_schematic.Link(custom, 0, listener, 0);
    custom.L2R_Draw(Wave(), nullptr, 0, 0, 1, 0, nullptr, nullptr);
    EXPECT_EQ(listener.Count("L2R_Draw"), 0);
}

} // namespace
} // namespace korvane
