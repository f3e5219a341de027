// The module's inside as the editor paints it: the variable overlay, the translation by the view origin around the
// container's painting, and what the two short forms pass.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "registry/ConnectionKind.h"
#include "support/PaintSequence.h"
#include "support/TestComponent.h"
#include "support/TestPanelGui.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;
using graphics::GraphicsRecorder;

namespace {

// Paints the root module into a recorder and checks the order of the recorded calls and a few
// exact lines. Record runs a painting call on a recording Graphics and returns its lines; Order
// reduces them to the named marks that the tests compare. The variable overlay depends on the
// component and base number set in the engine, while the order of links and components follows a
// global editor setting that the fixture resets.
class VariableHolder : public TestComponent {
public:
    using TestComponent::TestComponent;
    // Appears in the overlay text as nVars=5.
    int GetVarCount() override { return 5; }
};

// In the root module at zoom 8 with the view origin (40, 24): A at (2, 2) linked to B at (12, 2).
class CInstModuleSchematicPaintingTest : public ::testing::Test {
protected:
    CInstModuleSchematicPaintingTest()
    {
        m_a = &m_schematic.Add({}, {kKindFloat}, 2, 2);
        m_b = &m_schematic.Add({kKindFloat}, {}, 12, 2);
        m_a->SetCaption("A");
        m_b->SetCaption("B");
        m_schematic.Link(*m_a, 0, *m_b, 0);
        Root().SetZoom(8.0f);
        Root().SetViewOrigin(40.0f, 24.0f);
    }
    // The setting is global, so it is switched off again even when a test stops midway.
    ~CInstModuleSchematicPaintingTest() override { GetEditorSettings().m_linksOnTop = false; }

    CInstModule& Root() { return m_schematic.Root(); }

    template <typename Paint>
    static std::vector<std::string> Record(Paint&& paint)
    {
        GraphicsRecorder recorder;
        graphics::Graphics g(recorder);
        paint(&g);
        return recorder.Lines();
    }

    static std::vector<std::string> Order(const std::vector<std::string>& lines)
    {
        // At zoom 8, A at (2, 2) gives 16, 16 and B at (12, 2) gives 96, 16: the link's
        // coordinates leave out the view origin, which the translation handles.
        return PaintSequence(lines, {CaptionMarker("A"), CaptionMarker("B"), {"link", "16, 16, 96, 16)"},
                                     {"overlay", "base="}, {"translate", "TranslateTransform("}});
    }

    SchematicBuilder m_schematic;
    TestComponent* m_a;
    TestComponent* m_b;
};

using Names = std::vector<std::string>;

TEST_F(CInstModuleSchematicPaintingTest, ContentsPaintBetweenTheTranslationAndItsUndoing)
{
    const auto lines = Record([&](graphics::Graphics* g) {
        Root().PaintSchematic(g, 8.0f, 40.0f, 24.0f, {}, {}, true, nullptr, nullptr, false, true, false);
    });
    EXPECT_EQ(Order(lines), (Names{"translate", "A", "B", "link", "translate"}));
    EXPECT_EQ(lines.front(), "TranslateTransform(-40, -24, 0)");
    // Undoes the first line, -40 + 40 and -24 + 24, so the caller gets its Graphics back
    // unshifted.
    EXPECT_EQ(lines.back(), "TranslateTransform(40, 24, 0)");
}

TEST_F(CInstModuleSchematicPaintingTest, VariableOverlayWhileTheEngineInspectsAComponent)
{
    auto& target = m_schematic.Emplace<VariableHolder>(m_schematic.Record(500, {}, {}), 30, 2);
    m_schematic.Synth().m_pVarTarget = &target;
    m_schematic.Synth().m_varBase = 3;
    const auto lines = Record([&](graphics::Graphics* g) { Root().PaintSchematicPlain(g); });
    // Cleared before the last check below, which expects no overlay once the engine has no target.
    m_schematic.Synth().m_pVarTarget = nullptr;

    // Written before the translation, in the untranslated graphics.
    ASSERT_EQ(Order(lines).front(), "overlay");
    EXPECT_EQ(lines.front(), "DrawString(\"base=3 nVars=5\", Font(\"Arial Black\", 14, style=0, unit=2), 0, 0, 300, "
                             "20, StringFormat(0, 0, 1), SolidBrush(0xFF0000FF))")
        << lines.front();

    EXPECT_EQ(Order(Record([&](graphics::Graphics* g) { Root().PaintSchematicPlain(g); })).front(), "translate");
}

TEST_F(CInstModuleSchematicPaintingTest, PlainFollowsLinksOnTopAndAtUsesTheModulesViewWithoutDrawPosition)
{
    // Links go beneath the components while the setting is off, and above them once it is on.
    EXPECT_EQ(Order(Record([&](graphics::Graphics* g) { Root().PaintSchematicPlain(g); })),
              (Names{"translate", "link", "A", "B", "translate"}));
    GetEditorSettings().m_linksOnTop = true;
    EXPECT_EQ(Order(Record([&](graphics::Graphics* g) { Root().PaintSchematicPlain(g); })),
              (Names{"translate", "A", "B", "link", "translate"}));

    // PaintSchematicAt: the module's zoom and origin, and a module inside draws its panel at its own place.
    CInstModule& inner = m_schematic.AddModule(20, 10);
    TestPanelGui panel(m_schematic, inner, false);
    inner.SetModuleGui(&panel);
    const graphics::RectF clip{0, 0, 400, 300};
    const auto lines = Record([&](graphics::Graphics* g) {
        Root().PaintSchematicAt(g, {&inner}, {}, true, &clip, false, false, false);
    });
    EXPECT_EQ(lines.front(), "TranslateTransform(-40, -24, 0)");
    // The inner module's position (20, 10) plus one each way, in blocks and not pixels; the 8 is
    // the root's zoom.
    EXPECT_EQ(panel.m_drawnAt[0], 21.0f);
    EXPECT_EQ(panel.m_drawnAt[1], 11.0f);
    EXPECT_EQ(panel.m_drawnAt[2], 8.0f);
    EXPECT_TRUE(panel.m_hadClip);
    // The panel is a local object, so it must leave the module before it is destroyed at the end
    // of this test.
    inner.RemovePanelGui(&panel);
}

} // namespace
