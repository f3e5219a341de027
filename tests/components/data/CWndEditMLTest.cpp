// The Multi-line Edit component's window in a schematic window: it stands over the block with the text, each
// change typed there pushes the output, and a push at the input changes the window's text without pushing.
#include "components/data/CInstEditML.h"
#include "editor/CSchematicWnd.h"
#include "platform/window/HeadlessSession.h"
#include "platform/window/WindowSystem.h"
#include "registry/ConnectionKind.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

TEST(CWndEditMLTest, TheWindowShowsTheTextAndReportsWhatIsTyped)
{
    HeadlessSession session;
    CSchematicWnd window;
    window.Create(nullptr, {0, 0, 400, 400}, WS_VISIBLE);
    DataSchematic schematic;
    schematic.Synth().m_pEditorWnd = &window;
    auto& edit = schematic.Make<CInstEditML>(25);
    edit.m_x = 1;
    edit.m_y = 2;
    TestComponent& source = schematic.Source(edit, 0, kKindString);
    TestComponent& sink = schematic.Sink(edit);
    source.m_strings[0] = "line";
    edit.L2R_TriggerId(5, 0);

    edit.AttachToWindow(&window, 4.0f, 2.0f, 0.0f);
    CWndEditML* wnd = edit.GetEditWindow();
    ASSERT_TRUE(wnd && wnd->IsCreated());
    EXPECT_EQ(wnd->GetParent(), &window);
    EXPECT_EQ(wnd->GetDlgCtrlID(), 1);
    EXPECT_TRUE(wnd->IsMultiLine());
    EXPECT_TRUE(wnd->IsWindowVisible());
    // ((1 + 2) * 4 - 2, (2 + 2) * 4, 32 * 4, 38 * 4).
    const RECT rect = wnd->GetWindowRectInParent();
    EXPECT_EQ((std::array<int, 4>{rect.left, rect.top, rect.Width(), rect.Height()}),
              (std::array<int, 4>{10, 16, 128, 152}));
    EXPECT_EQ(wnd->GetWindowText(), "line");
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 0);

    wnd->SetFocus();
    wnd->SetSel(-1, -1);
    session.System().KeyDown('x', "x");
    session.System().KeyUp('x');
    session.System().PumpMessages();
    EXPECT_EQ(edit.GetText(), "linex");
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);

    source.m_strings[0] = "other";
    edit.L2R_TriggerId(6, 0);
    EXPECT_EQ(wnd->GetWindowText(), "other");
    EXPECT_EQ(DataSchematic::Fires(sink, 0), 1);

    edit.MoveBy(1, 0, 4);
    EXPECT_EQ(wnd->GetWindowRectInParent().left, 14);
    edit.DetachFromWindow();
    EXPECT_EQ(edit.GetEditWindow(), nullptr);
    schematic.Synth().m_pEditorWnd = nullptr;
}

} // namespace
} // namespace korvane::test
