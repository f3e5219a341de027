// The keyboard, cursor and tooltip-help components: key texts, Key Down's registration with the engine and the
// order of its outputs, Is Key Pressed against injected keys, Show Cursor's matched hides and shows with Hold, and
// the module tooltip read from Tooltip Help.
#include "components/gui/CInstShowCursor.h"
#include "components/gui/CInstTooltipHelp.h"
#include "components/gui/KeyComponents.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks how texts become key codes, then runs the keyboard, cursor and tooltip components in a
// small schematic with scripted sources on their inputs. Key events go straight to the engine for
// Key Down and Key Up, which hear them through the engine's lists; Is Key Pressed and Show Cursor
// work against a headless session. The session's injected input has to be pumped before it can be
// seen. The cursor's hidden state is shared between components, so the cursor tests follow its
// count.
TEST(KeyFromTextTest, NumbersNamesAndCharactersNameTheirKeys)
{
    // Digits are read as a key number before they are tried as a character: "1" gives key 1, not
    // the key that types 1. A leading space is skipped, and a negative number gives 0, the value
    // for no key. Names and letters ignore case. Of a longer text that is neither number nor name
    // the first character counts, so "x1" gives 88, the key X.
    const struct {
        const char* text;
        int key;
    } cases[] = {
        {"65", 65},  {" 66", 66}, {"-3", 0},      {"0", 0},    {"", 0},     {"ctrl", 17}, {"LCTRL", 17},
        {"Control", 17}, {"shift", 16}, {"alt", 18}, {"a", 65}, {"A", 65}, {"z", 90},
        // A character typed without Shift names no key; one typed with Shift names the key that types it.
        {"1", 1}, {"x1", 88}, {";", 0}, {":", 186}, {"?", 191},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyFromText(c.text), c.key) << '"' << c.text << '"';
}

class KeyComponentsTest : public ::testing::Test {
protected:
    test::TestComponent& Source(int kind) { return m_schematic.Add({}, {kind}); }
    CSynth& Synth() { return m_schematic.Synth(); }

    test::SchematicBuilder m_schematic;
};

TEST_F(KeyComponentsTest, KeyDownRegistersOnceWhileEnabledAndReportsEachKeyWithOneWave)
{
    auto& enable = Source(kKindBoolean);
    auto& key = static_cast<CInstKeyBase&>(m_schematic.Create(210));
    auto& sink = m_schematic.Add({kKindInt, kKindInt, kKindInt}, {});
    m_schematic.Link(enable, 0, key, 0);
    for (int output = 0; output < 3; ++output)
        m_schematic.Link(key, output, sink, output);

    // Unlinked or false: deaf.
    key.Initialise();
    Synth().OnKeyDown(65, 1, 0x1E);
    EXPECT_TRUE(Synth().GetKeyDownList().empty());
    EXPECT_TRUE(sink.m_received.empty());

    enable.m_booleans[0] = true;
    key.Initialise();
    // Initialise has already registered the component; the trigger checks Enable again and must
    // not add a second entry, or a key press would be reported twice.
    key.L2R_TriggerId(Synth().NewUniqueId(), 0);
    ASSERT_EQ(Synth().GetKeyDownList().size(), 1u);
    EXPECT_TRUE(Synth().GetKeyUpList().empty());

    Synth().OnKeyDown(65, 3, 0x401E);
    // Three records are asserted before the loop indexes them. They arrive in the order of the
    // outputs and share one wave, so a receiver can treat them as one event.
    ASSERT_EQ(sink.m_received.size(), 3u);
    for (int output = 0; output < 3; ++output) {
        EXPECT_EQ(sink.m_received[static_cast<std::size_t>(output)].connector, output);
        EXPECT_EQ(sink.m_received[static_cast<std::size_t>(output)].wave, sink.m_received[0].wave);
    }
    // Outputs 0, 1 and 2 give back the three arguments of OnKeyDown: 65, 3 and 0x401E.
    EXPECT_EQ(key.R2L_GetInt(0, 0), 65);
    EXPECT_EQ(key.R2L_GetInt(0, 1), 3);
    EXPECT_EQ(key.R2L_GetInt(0, 2), 0x401E);
    // A key release does not reach Key Down; the next press has a new wave.
    Synth().OnKeyUp(65, 1, 0xC01E);
    Synth().OnKeyDown(66, 1, 0x30);
    // The release added no records, so the second press brings the total from 3 to 6 and its first
    // record is at index 3.
    ASSERT_EQ(sink.m_received.size(), 6u);
    EXPECT_NE(sink.m_received[3].wave, sink.m_received[0].wave);
    EXPECT_EQ(key.R2L_GetInt(0, 0), 66);

    enable.m_booleans[0] = false;
    // The trigger makes the component read Enable again and leave the list; the press of 67 then
    // adds nothing to the six records.
    key.L2R_TriggerId(Synth().NewUniqueId(), 0);
    EXPECT_TRUE(Synth().GetKeyDownList().empty());
    Synth().OnKeyDown(67, 1, 0);
    EXPECT_EQ(sink.m_received.size(), 6u);
}

TEST_F(KeyComponentsTest, KeyUpHearsReleasesInRegistrationOrderAndLeavesWhenDestroyed)
{
    // Held by the test itself, so that one of them can be destroyed while the engine still lists
    // it.
    auto first = std::make_unique<CInstKeyUp>(&Synth(), &m_schematic.Root(), nullptr, 0, 0);
    auto second = std::make_unique<CInstKeyUp>(&Synth(), &m_schematic.Root(), nullptr, 0, 0);
    // Components without a type record have no pins: register them directly, as the enable check does.
    Synth().AddKeyUp(second.get());
    Synth().AddKeyUp(first.get());
    // Adding a component twice neither duplicates it nor moves it: the list keeps two entries,
    // with second in front.
    Synth().AddKeyUp(second.get());
    ASSERT_EQ(Synth().GetKeyUpList().size(), 2u);
    EXPECT_EQ(Synth().GetKeyUpList()[0], second.get());
    Synth().OnKeyUp(70, 1, 0);
    EXPECT_EQ(first->m_key, 70);
    EXPECT_EQ(second->m_key, 70);
    // The destructor has to take the component out of the engine's list, which would otherwise
    // keep a pointer to a destroyed object.
    second.reset();
    ASSERT_EQ(Synth().GetKeyUpList().size(), 1u);
    EXPECT_EQ(Synth().GetKeyUpList()[0], first.get());
}

TEST_F(KeyComponentsTest, IsKeyPressedAnswersFromTheKeysHeldNow)
{
    test::HeadlessSession session;
    auto& text = Source(kKindString);
    auto& pressed = m_schematic.Create(253);
    m_schematic.Link(text, 0, pressed, 0);
    // Each question changes the text and pulls the answer under a new id, so an earlier answer
    // cannot stand in for it.
    const auto ask = [&](const char* key) {
        text.m_strings[0] = key;
        return pressed.R2L_GetBoolean(Synth().NewUniqueId(), 0);
    };
    EXPECT_FALSE(ask("a"));
    session.System().KeyDown(XK_a, "a");
    session.System().KeyDown(XK_Control_L);
    // Injected keys reach the key state when the messages are pumped, so this has to come before
    // the questions.
    session.System().PumpMessages();
    EXPECT_TRUE(ask("a"));
    EXPECT_TRUE(ask("65"));
    // "LCTRL" means key 17, the same as "ctrl", and the left Control key held here answers to it.
    EXPECT_TRUE(ask("LCTRL"));
    EXPECT_FALSE(ask("b"));
    EXPECT_FALSE(ask("alt"));
    // "0" and the empty text both give key 0, which does not count as held even while other keys
    // are down.
    EXPECT_FALSE(ask("0"));
    EXPECT_FALSE(ask(""));
    session.System().KeyUp(XK_a);
    session.System().PumpMessages();
    EXPECT_FALSE(ask("a"));
}

class ShowCursorTest : public KeyComponentsTest {
protected:
    // The two sources are made by their member initialisers, before this body runs, so they can be
    // linked here. The schematic they come from belongs to the base class and exists earlier
    // still.
    ShowCursorTest()
    {
        m_cursor = &static_cast<CInstShowCursor&>(m_schematic.Create(329));
        m_schematic.Link(m_show, 0, *m_cursor, 0);
        m_schematic.Link(m_hold, 0, *m_cursor, 1);
    }
    // Both inputs are set before the trigger at Show. Hold is false unless asked for, so a plain
    // Request(true) also clears it.
    void Request(bool show, bool hold = false)
    {
        m_show.m_booleans[0] = show;
        m_hold.m_booleans[0] = hold;
        m_cursor->L2R_TriggerId(Synth().NewUniqueId(), 0);
    }
    HeadlessWindowSystem& System() { return m_session.System(); }

    test::HeadlessSession m_session;
    test::TestComponent& m_show = Source(kKindBoolean);
    test::TestComponent& m_hold = Source(kKindBoolean);
    CInstShowCursor* m_cursor = nullptr;
};

TEST_F(ShowCursorTest, EachHideIsMatchedByOneShow)
{
    EXPECT_TRUE(CInstShowCursor::IsCursorShown());
    Request(true);
    // The count is 0 while the pointer shows and -1 while it is hidden. Showing a visible pointer
    // must not raise it to 1, since one later hide would then not be enough.
    EXPECT_EQ(System().GetCursorCount(), 0);
    Request(false);
    Request(false);
    EXPECT_EQ(System().GetCursorCount(), -1);
    EXPECT_FALSE(CInstShowCursor::IsCursorShown());
    // A trigger at Hold does nothing.
    m_show.m_booleans[0] = true;
    // Show already says true here, so a trigger at input 1 that was acted on would bring the count
    // back to 0.
    m_cursor->L2R_TriggerId(Synth().NewUniqueId(), 1);
    EXPECT_EQ(System().GetCursorCount(), -1);
    Request(true);
    Request(true);
    EXPECT_EQ(System().GetCursorCount(), 0);
    EXPECT_TRUE(CInstShowCursor::IsCursorShown());
}

TEST_F(ShowCursorTest, HoldPutsThePointerBackWhereItWasHidden)
{
    System().MoveMouse({300, 200});
    Request(false, true);
    System().MoveMouse({10, 20});
    // Hold is false in this request, yet the pointer goes back to (300, 200): Hold counts at the
    // hide, which is also when the position is taken.
    Request(true);
    EXPECT_EQ(System().GetCursorPos(), (POINT{300, 200}));
    EXPECT_EQ(System().GetCursorCount(), 0);
    // Without Hold the pointer stays where it went.
    Request(false, false);
    System().MoveMouse({10, 20});
    Request(true);
    EXPECT_EQ(System().GetCursorPos(), (POINT{10, 20}));
}

TEST_F(ShowCursorTest, AnUnlinkedShowRestoresAHiddenPointerAndLeavesAShownOne)
{
    // Neither input is linked, and an unlinked Show acts as true. This component did not hide the
    // pointer itself, but it restores it after the hide made by m_cursor.
    auto& bare = static_cast<CInstShowCursor&>(m_schematic.Create(329));
    bare.L2R_TriggerId(Synth().NewUniqueId(), 0);
    EXPECT_EQ(System().GetCursorCount(), 0);
    Request(false);
    bare.L2R_TriggerId(Synth().NewUniqueId(), 0);
    EXPECT_EQ(System().GetCursorCount(), 0);
    EXPECT_TRUE(CInstShowCursor::IsCursorShown());
}

TEST_F(ShowCursorTest, AComponentDestroyedWhileItsHideHoldsShowsThePointer)
{
    auto hider = std::make_unique<CInstShowCursor>(&Synth(), &m_schematic.Root(), nullptr, 0, 0);
    Request(false);
    hider.reset(); // not the component that hid it
    EXPECT_EQ(System().GetCursorCount(), -1);
    // The container hands over ownership, so the reset below is what destroys the component and
    // shows the pointer again. m_cursor must not be used after that.
    std::unique_ptr<CInstCustom> removed = m_schematic.Container().RemoveComponent(m_cursor);
    removed.reset();
    EXPECT_EQ(System().GetCursorCount(), 0);
    EXPECT_TRUE(CInstShowCursor::IsCursorShown());
}

TEST_F(KeyComponentsTest, TheModuleTooltipIsTheHelpTextWithItsLineBreaks)
{
    CInstModule& module = m_schematic.AddModule();
    EXPECT_EQ(module.GetTooltipText(), "");
    auto& help = static_cast<CInstTooltipHelp&>(m_schematic.Create(170, 0, 0, &module));
    EXPECT_EQ(module.GetTooltipText(), "");
    auto& title = m_schematic.PlaceIn(module, m_schematic.Record(600, {}, {{kKindString}}));
    auto& body = m_schematic.PlaceIn(module, m_schematic.Record(601, {}, {{kKindString}}));
    title.m_strings[0] = "Gain\\nScales";
    body.m_strings[0] = " the input\\n\\nby x";
    // Both sources go to the same input, and their texts are joined in the order of the links with
    // nothing put between them.
    m_schematic.Link(title, 0, help, 0);
    m_schematic.Link(body, 0, help, 0);
    // The help text keeps the backslash and n as two characters; the module's tooltip turns them
    // into line breaks.
    EXPECT_EQ(help.GetHelpText(), "Gain\\nScales the input\\n\\nby x");
    EXPECT_EQ(module.GetTooltipText(), "Gain\nScales the input\n\nby x");
}

} // namespace
} // namespace korvane
