// The front-panel Edit Control: a click in its area opens the in-place edit at the window rectangle worked out from
// the area, Current Text is pushed per keystroke or once at the end by Trig, Is Editing at both moments, Set
// replaces the text once per id, and the text is the payload.
#include "components/gui/CInstEditControl.h"
#include "drawing/MouseMessage.h"
#include "editor/CSchematicWnd.h"
#include "platform/window/HeadlessSession.h"
#include "platform/window/WindowSystem.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"

#include <gtest/gtest.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

// A View source that maps areas to window pixels at 8 pixels per grid unit with the origin at (4, 2).
class WindowView : public TestComponent {
public:
    using TestComponent::TestComponent;
    // Position and size are treated differently: x and y are scaled and shifted by the origin,
    // width and height are scaled only. The fixture's area (2, 3, 10, 2) becomes (8 * 2 - 4, 8 * 3
    // - 2, 80, 16) = (12, 22, 80, 16), the window area the rectangle test starts from.
    bool R2L_GetWndArea(int, float& x, float& y, float& width, float& height, int) override
    {
        x = 8 * x - 4;
        y = 8 * y - 2;
        width *= 8;
        height *= 8;
        return true;
    }
};

// An edit control wired to a view, an area source, a Trig source and a sink that records what its
// outputs fire. m_edit is declared before the other components because their initialisers connect
// to it.
class EditControlTest : public testing::Test {
protected:
    EditControlTest()
        : m_edit(m_schematic.Make<CInstEditControl>(193)),
          m_view(m_schematic.Emplace<WindowView>(m_schematic.Record(901, {{kKindView}}, {{kKindView}}), 0, 0)),
          m_areaSource(m_schematic.Source(m_edit, CInstEditControl::kArea, kKindArea)),
          m_trig(m_schematic.Source(m_edit, CInstEditControl::kTrig, kKindBoolean)),
          m_sink(m_schematic.Sink(m_edit))
    {
        m_window.Create(nullptr, {0, 0, 400, 300}, WS_VISIBLE);
        m_schematic.Synth().m_pEditorWnd = &m_window;
        m_schematic.Link(m_view, 0, m_edit, CInstEditControl::kView);
        // The source holds the address of m_area, not a copy, so a change to m_area would reach
        // the edit control through the same link.
        m_areaSource.m_areas[0] = &m_area;
    }
    // The schematic holds a plain pointer to m_window. It is cleared here, before member
    // destruction starts, so that tearing down the components cannot reach the window through it.
    ~EditControlTest() override { m_schematic.Synth().m_pEditorWnd = nullptr; }

    HeadlessWindowSystem& System() { return m_session.System(); }
    // Messages are pumped before returning, so an assertion right after the call sees the key's
    // effect.
    void Key(std::uint32_t keysym, const std::string& typed = {})
    {
        System().KeyDown(keysym, typed);
        System().KeyUp(keysym);
        System().PumpMessages();
    }
    // For printable Latin-1 characters the X keysym equals the character code, so the character
    // serves as both keysym and typed text. The cast to unsigned char keeps a negative char from
    // turning into a huge keysym.
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(static_cast<unsigned char>(c), std::string(1, c));
    }
    // Sends a left press in grid units, not pixels, and tells whether the control took it. Each
    // press gets a new unique id, so two presses in one test do not share one.
    bool Press(float x, float y)
    {
        MouseMessage message;
        message.m_x = x;
        message.m_y = y;
        message.m_type = MouseMessage::kLeftDown;
        m_edit.L2R_MouseMessage(m_schematic.Synth().NewUniqueId(), &message, 0);
        return message.m_handled != 0;
    }
    int CurrentTextPushes() const { return DataSchematic::Fires(m_sink, CInstEditControl::kCurrentText); }
    int IsEditingPushes() const { return DataSchematic::Fires(m_sink, CInstEditControl::kIsEditing); }

    // Declared first and so destroyed last: the window and the components are created and torn
    // down while the headless session still exists.
    HeadlessSession m_session;
    CSchematicWnd m_window;
    DataSchematic m_schematic;
    CInstEditControl& m_edit;
    WindowView& m_view;
    TestComponent& m_areaSource;
    TestComponent& m_trig;
    TestComponent& m_sink;
    graphics::RectF m_area{2, 3, 10, 2};
};

TEST_F(EditControlTest, AClickInTheAreaOpensTheEditAtTheWorkedOutRectangle)
{
    // The area starts at x = 2, so 1.9 is just outside: the press is left unhandled and no edit is
    // created.
    EXPECT_FALSE(Press(1.9f, 3.0f));
    EXPECT_FALSE(m_edit.GetEdit().IsCreated());
    // Edges belong to the area.
    ASSERT_TRUE(Press(12.0f, 5.0f));
    CKVGuiEdit& edit = m_edit.GetEdit();
    ASSERT_TRUE(edit.IsCreated());
    EXPECT_EQ(edit.GetDlgCtrlID(), 4);
    // Window area (12, 22, 80, 16): left trunc(13.5), top trunc(23.5), right trunc(91.5), bottom trunc(37.5).
    const RECT rect = edit.GetWindowRectInParent();
    // Left and top lie 1.5 pixels inside the window area, right and bottom half a pixel inside: 12
    // + 1.5 = 13.5 and 12 + 80 - 0.5 = 91.5 before truncation.
    EXPECT_EQ((std::array<int, 4>{rect.left, rect.top, rect.right, rect.bottom}), (std::array<int, 4>{13, 23, 91, 37}));
    EXPECT_EQ(System().GetFocus(), &edit);
    EXPECT_EQ(edit.GetBackColour(), 0xFFFFFFu);
    // A second click while open changes nothing.
    EXPECT_TRUE(Press(5.0f, 4.0f));
    // The second click was handled, yet the count is still the one push from opening.
    EXPECT_EQ(IsEditingPushes(), 1);
}

// The inputs carry ARGB while the edit holds Windows colour values with red in the lowest byte.
// Alpha is dropped and red and blue change places: 0x80112233 becomes 0x332211.
TEST_F(EditControlTest, ColoursGoToTheEditWithoutAlpha)
{
    TestComponent& text = m_schematic.Source(m_edit, CInstEditControl::kTextColour, kKindColour);
    TestComponent& back = m_schematic.Source(m_edit, CInstEditControl::kBackColour, kKindColour);
    text.m_colours[0] = 0x80112233;
    back.m_colours[0] = 0xFFAABBCC;
    Press(5, 4);
    EXPECT_EQ(m_edit.GetEdit().m_textColour, 0x332211u);
    EXPECT_EQ(m_edit.GetEdit().GetBackColour(), 0xCCBBAAu);
}

struct TrigCase {
    bool trig;
    int pushesWhileTyping;
    // A running total that includes the pushes made while typing, not the number added by the end.
    int pushesAfterEnd;
};

class EditControlTrig : public EditControlTest, public testing::WithParamInterface<TrigCase> {};

TEST_P(EditControlTrig, CurrentTextPushes)
{
    const TrigCase& c = GetParam();
    m_trig.m_booleans[0] = c.trig;
    Press(5, 4);
    EXPECT_TRUE(m_edit.R2L_GetBoolean(0, CInstEditControl::kIsEditing));
    EXPECT_EQ(IsEditingPushes(), 1);
    Type("hel");
    EXPECT_EQ(CurrentTextPushes(), c.pushesWhileTyping);
    // The output already gives the typed text when asked, even in the case where Trig holds the
    // pushes back.
    EXPECT_EQ(m_edit.R2L_GetString(0, CInstEditControl::kCurrentText, nullptr), "hel");
    Key(XK_Return, "\r");
    // With Trig false the three keystrokes pushed and Return adds nothing, 3 in total. With Trig
    // true nothing was pushed before Return, which adds the single push.
    EXPECT_EQ(CurrentTextPushes(), c.pushesAfterEnd);
    EXPECT_EQ(IsEditingPushes(), 2);
    EXPECT_FALSE(m_edit.R2L_GetBoolean(0, CInstEditControl::kIsEditing));
    EXPECT_EQ(m_edit.GetText(), "hel");
}

INSTANTIATE_TEST_SUITE_P(ByTrig, EditControlTrig,
                         testing::Values(TrigCase{false, 3, 3}, TrigCase{true, 0, 1}),
                         [](const testing::TestParamInfo<TrigCase>& info) {
                             return info.param.trig ? "TrigTrue" : "TrigFalse";
                         });

// Typing replaces the text live, so GetText already gives "xyz" before the edit ends. Escape
// therefore has to bring back the text held when the edit opened.
TEST_F(EditControlTest, EscapeRestoresTheText)
{
    TestComponent& set = m_schematic.Source(m_edit, CInstEditControl::kSet, kKindString);
    set.m_strings[0] = "start";
    m_edit.L2R_TriggerId(50, CInstEditControl::kSet);
    Press(5, 4);
    Type("xyz");
    EXPECT_EQ(m_edit.GetText(), "xyz");
    Key(XK_Escape, "\x1b");
    EXPECT_EQ(m_edit.GetText(), "start");
    EXPECT_FALSE(m_edit.GetEdit().IsCreated());
}

TEST_F(EditControlTest, SetTakesEachIdOnceAndPushesNothing)
{
    TestComponent& set = m_schematic.Source(m_edit, CInstEditControl::kSet, kKindString);
    set.m_strings[0] = "one";
    m_edit.L2R_TriggerId(70, CInstEditControl::kSet);
    set.m_strings[0] = "two";
    // Id 70 was used up by "one", so the source's new text is not taken even though it differs.
    m_edit.L2R_TriggerId(70, CInstEditControl::kSet);
    EXPECT_EQ(m_edit.GetText(), "one");
    // A fresh id on another input must not fetch the waiting "two"; that happens with id 72 on Set
    // itself.
    m_edit.L2R_TriggerId(71, CInstEditControl::kArea);
    EXPECT_EQ(m_edit.GetText(), "one");
    m_edit.L2R_TriggerId(72, CInstEditControl::kSet);
    EXPECT_EQ(m_edit.GetText(), "two");
    EXPECT_EQ(CurrentTextPushes(), 0);
}

TEST_F(EditControlTest, NoEditWithoutAreaWindowOrWhileAPanelDragRuns)
{
    // A non-null capture owner stands for a running panel drag, and the press is then not handled
    // although it lies inside the area.
    m_schematic.Synth().m_pCaptureOwner = &m_view;
    EXPECT_FALSE(Press(5, 4));
    m_schematic.Synth().m_pCaptureOwner = nullptr;
    m_schematic.Synth().m_pEditorWnd = nullptr;
    // OpenEdit is called directly here and below, which leaves the press handling out and tests
    // its own conditions: first no editor window, then no area.
    m_edit.OpenEdit();
    EXPECT_FALSE(m_edit.GetEdit().IsCreated());
    m_schematic.Synth().m_pEditorWnd = &m_window;
    m_areaSource.m_areas.clear();
    m_edit.OpenEdit();
    EXPECT_FALSE(m_edit.GetEdit().IsCreated());
    EXPECT_EQ(IsEditingPushes(), 0);
}

TEST_F(EditControlTest, ThePayloadIsTheTextAsAnArchiveString)
{
    TestComponent& set = m_schematic.Source(m_edit, CInstEditControl::kSet, kKindString);
    set.m_strings[0] = "hi";
    m_edit.L2R_TriggerId(90, CInstEditControl::kSet);
    const Bytes bytes = StoredBytes([&](CArchive& ar) { m_edit.SaveData(ar); });
    // One length byte, then the characters, with no terminator.
    EXPECT_EQ(bytes, (Bytes{2, 'h', 'i'}));
    auto& copy = m_schematic.Make<CInstEditControl>(193);
    EXPECT_EQ(ReadBytes(bytes, [&](CArchive& ar) { copy.LoadData(ar, 20); }), 0u);
    EXPECT_EQ(copy.GetText(), "hi");
}

TEST_F(EditControlTest, CopyValueFromTakesOverAnotherEditControlsTextAndPushesIt)
{
    auto& other = m_schematic.Make<CInstEditControl>(193);
    TestComponent& set = m_schematic.Source(other, CInstEditControl::kSet, kKindString);
    set.m_strings[0] = "copied";
    // This changes the other control's text. The sink hangs on m_edit, so the one push counted
    // below comes from the copy.
    other.L2R_TriggerId(95, CInstEditControl::kSet);
    CInstCustom& asComponent = m_edit;
    asComponent.CopyValueFrom(&other);
    EXPECT_EQ(m_edit.GetText(), "copied");
    EXPECT_EQ(CurrentTextPushes(), 1);
    // Nothing from null or from a component of another class.
    asComponent.CopyValueFrom(nullptr);
    asComponent.CopyValueFrom(&m_view);
    asComponent.CopyValueFrom(&m_schematic.Create(194));
    EXPECT_EQ(m_edit.GetText(), "copied");
    // The count still stands at 1, so a refused copy neither changes the text nor pushes the old
    // one again.
    EXPECT_EQ(CurrentTextPushes(), 1);
}

} // namespace
} // namespace korvane::test
