// Automatic linking while one component is dragged, on the window layer's virtual clock: the candidates show at
// once after each moving step, blink after the "Complete Delay" and are linked 700 ms after the last moving step
// (with the default 350 ms), as preview links that the drop records after the move; a right press links them at
// once; "Auto Complete" off never links, "Enable Auto Link" off offers nothing.
#include "editor/ComponentActions.h"
#include "editor/LinkActions.h"
#include "registry/ConnectionKind.h"
#include "support/DragFixture.h"

namespace korvane::test {
namespace {

const std::string kAutoLinkText =
    "Auto link by holding connectors opposite each other. Right-click to create the link immediately";

// A source with a Float output at (5, 20) and a target with a Float input at (25, 10): the press on the source and
// the point that brings its output opposite the target's input, three grid units apart.
class AutoLinkTest : public DragFixture {
protected:
    static constexpr POINT kPress{75, 215};
    static constexpr POINT kOpposite{185, 115};

    AutoLinkTest() { Select({&m_source}); }

    LinkKey Expected() { return LinkKey(&m_source, 0, 0, &m_target, 0, 0); }
    std::string StatusText() { return m_statusBar.GetPaneText(0); }
    void Advance(std::uint32_t ms) { System().AdvanceClock(ms); }

    TestComponent& m_source = AddComponent({}, {kKindFloat}, 5, 20);
    TestComponent& m_target = AddComponent({kKindFloat}, {}, 25, 10);
};

TEST_F(AutoLinkTest, TheCandidatesShowAtOnceBlinkAfterTheDelayAndLinkAfter700Ms)
{
    Press(kPress);
    EXPECT_TRUE(m_window.m_candidates.empty());
    Move(kOpposite);
    EXPECT_EQ(m_source.m_x, 16);
    EXPECT_EQ(m_window.m_candidates, std::vector<LinkKey>{Expected()});
    EXPECT_EQ(StatusText(), kAutoLinkText);
    EXPECT_EQ(m_window.m_autoLinkTimerId, 1);

    // Moving again before the commit starts the cycle over.
    Advance(600);
    EXPECT_GT(m_window.m_autoLinkTicks, 0);
    Move({kOpposite.x + 1, kOpposite.y});
    EXPECT_EQ(m_window.m_autoLinkTicks, 0);
    EXPECT_EQ(m_window.m_autoLinkTimerId, 1);

    // The ticks of the cycle: dashed until the delay has passed, then alternating every 50 ms after 100 ms.
    const std::vector<std::pair<std::uint32_t, int>> ticks{{349, 0}, {350, 0}, {449, 0}, {450, 1},
                                                           {500, 2}, {550, 3}, {600, 4}, {650, 5}};
    std::uint32_t now = 0;
    for (const auto& [at, expected] : ticks) {
        Advance(at - now);
        now = at;
        SCOPED_TRACE(at);
        EXPECT_EQ(m_window.m_autoLinkTicks, expected);
        EXPECT_EQ(m_window.m_candidates.size(), 1u);
    }
    EXPECT_EQ(m_window.m_autoLinkTimerId, 3);
    Advance(49);
    EXPECT_EQ(LinkCount(), 0);
    Advance(1);
    // 700 ms after the last moving step: a preview link, outside the history.
    EXPECT_EQ(LinkCount(), 1);
    EXPECT_EQ(m_window.m_previewLinks.size(), 1u);
    EXPECT_TRUE(m_window.m_candidates.empty());
    EXPECT_TRUE(m_window.m_pending.empty());
    EXPECT_EQ(m_window.m_autoLinkTimerId, 0);
    EXPECT_TRUE(History().GetExecuted().empty());
    Advance(2000);
    EXPECT_EQ(LinkCount(), 1);
}

TEST_F(AutoLinkTest, TheDropRecordsTheMoveAndThenTheLinkWithoutASecondLink)
{
    const Bytes before = Save();
    Press(kPress);
    Move(kOpposite);
    Advance(700);
    ASSERT_EQ(LinkCount(), 1);
    EXPECT_TRUE(Release(kOpposite));
    // The link the preview made is the one recorded: no second link, none left over (the sanitizer run counts).
    EXPECT_EQ(LinkCount(), 1);
    EXPECT_TRUE(ComponentHandle(&m_target).InputHasLinks(0));
    EXPECT_TRUE(m_window.m_previewLinks.empty());
    const auto& executed = History().GetExecuted();
    ASSERT_EQ(executed.size(), 2u);
    EXPECT_NE(dynamic_cast<const MoveComponentsAction*>(executed[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CreateLinkAction*>(executed[1].get()), nullptr);
    EXPECT_FALSE(executed[1]->IsContinuation());
    const Bytes dropped = Save();

    // The link is undone first, then the move.
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(LinkCount(), 0);
    EXPECT_EQ(m_source.m_x, 16);
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(Save(), before);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(m_window.RedoEditAction());
        ASSERT_TRUE(m_window.RedoEditAction());
        EXPECT_EQ(Save(), dropped);
        EXPECT_EQ(LinkCount(), 1);
        ASSERT_TRUE(m_window.UndoEditAction());
        ASSERT_TRUE(m_window.UndoEditAction());
        EXPECT_EQ(Save(), before);
    }
}

TEST_F(AutoLinkTest, ARightPressLinksTheCandidatesAtOnce)
{
    Press(kPress);
    Move(kOpposite);
    Advance(100);
    m_window.CommitCandidates();
    EXPECT_EQ(LinkCount(), 1);
    EXPECT_EQ(m_window.m_previewLinks.size(), 1u);
    EXPECT_EQ(m_window.m_autoLinkTicks, 0);
    // The timers that were running find nothing more to link.
    Advance(1000);
    EXPECT_EQ(LinkCount(), 1);
    EXPECT_TRUE(Release(kOpposite));
    EXPECT_EQ(History().GetExecuted().size(), 2u);
}

TEST_F(AutoLinkTest, LinksCommittedOutsideADragAreRecordedAsOneStep)
{
    // "Link Selected" hands its links to the commit with the preview mode off.
    TestComponent& second = AddComponent({kKindFloat}, {}, 25, 30);
    m_window.m_previewMode = 0;
    m_window.m_pending = {Expected(), LinkKey(&m_source, 0, 0, &second, 0, 0)};
    m_window.CommitAutoLinks();
    EXPECT_EQ(LinkCount(), 2);
    EXPECT_EQ(m_window.m_previewMode, 1);
    EXPECT_TRUE(m_window.m_previewLinks.empty());
    ASSERT_EQ(History().GetExecuted().size(), 2u);
    EXPECT_TRUE(History().GetExecuted()[1]->IsContinuation());
    ASSERT_TRUE(m_window.UndoEditAction());
    EXPECT_EQ(LinkCount(), 0);
    EXPECT_FALSE(m_window.UndoEditAction());
}

TEST_F(AutoLinkTest, WithAutoCompleteOffTheCandidatesShowButNeverLink)
{
    GetEditorSettings().m_autoComplete = false;
    Press(kPress);
    Move(kOpposite);
    EXPECT_EQ(m_window.m_candidates, std::vector<LinkKey>{Expected()});
    EXPECT_EQ(m_window.m_autoLinkTimerId, 0);
    EXPECT_EQ(StatusText(), kAutoLinkText);
    Advance(5000);
    EXPECT_EQ(LinkCount(), 0);
    EXPECT_EQ(m_window.m_autoLinkTicks, 0);
    EXPECT_TRUE(Release(kOpposite));
    ASSERT_EQ(History().GetExecuted().size(), 1u);
    EXPECT_TRUE(m_window.m_candidates.empty());
}

TEST_F(AutoLinkTest, WithAutoLinkOffNothingIsOfferedAndNoTimerRuns)
{
    GetEditorSettings().m_enableAutoLink = false;
    Press(kPress);
    Move(kOpposite);
    EXPECT_TRUE(m_window.m_candidates.empty());
    EXPECT_EQ(m_window.m_autoLinkTimerId, 0);
    EXPECT_NE(StatusText(), kAutoLinkText);
    Advance(5000);
    EXPECT_EQ(LinkCount(), 0);
    EXPECT_TRUE(Release(kOpposite));
    EXPECT_EQ(History().GetExecuted().size(), 1u);
}

TEST_F(AutoLinkTest, TheReleaseStopsTheCycle)
{
    Press(kPress);
    Move(kOpposite);
    Advance(400);
    EXPECT_TRUE(Release({kOpposite.x, kOpposite.y + 40}));
    EXPECT_EQ(m_window.m_autoLinkTimerId, 0);
    EXPECT_TRUE(m_window.m_candidates.empty());
    Advance(2000);
    EXPECT_EQ(LinkCount(), 0);
    EXPECT_EQ(History().GetExecuted().size(), 1u);
}

} // namespace
} // namespace korvane::test
