// Accelerator tables: the script form, matching by key and modifiers, the built-in code-editor table, and keys
// that become commands in a window's PreTranslateMessage (the typed characters of such a key never arrive).
#include "HeadlessSession.h"
#include "LogWindow.h"

#include "platform/Resources.h"
#include "platform/window/Accelerators.h"

#include <gtest/gtest.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

TEST(AcceleratorsTest, ScriptLinesGiveEntries)
{
    // A line holds a key, a command and then flags. Letters with VIRTKEY are stored as capitals,
    // since that is their virtual key code, while without it the character is kept as written.
    // "^A" stands for the control character 1, a bare number is taken as the key code, and the
    // empty line is skipped.
    const auto table = AcceleratorTable::FromScript("VK_LEFT, 37100, VIRTKEY\n"
                                                    "\"c\", 57634, VIRTKEY, CONTROL\n"
                                                    "\n"
                                                    "VK_F2, 37225, VIRTKEY, SHIFT, CONTROL, ALT\n"
                                                    "\"^A\", 5\n"
                                                    "\"q\", 6\n"
                                                    "46, 7, VIRTKEY\n");
    ASSERT_TRUE(table);
    const std::vector<ACCEL> expected{
        {FVIRTKEY, VK_LEFT, 37100},
        {FVIRTKEY | FCONTROL, 'C', 57634},
        {FVIRTKEY | FSHIFT | FCONTROL | FALT, VK_F1 + 1, 37225},
        {0, 1, 5},
        {0, 'q', 6},
        {FVIRTKEY, 46, 7},
    };
    EXPECT_EQ(table->Entries(), expected);
}

TEST(AcceleratorsTest, BadLinesRejectTheTable)
{
    // In order: an unknown key name, a missing command, a command past 16 bits, an unknown
    // modifier, two characters in quotes, a modifier on an entry without VIRTKEY, and a missing
    // comma.
    for (const char* script : {"VK_NOSUCH, 1, VIRTKEY", "VK_LEFT, VIRTKEY", "VK_LEFT, 70000, VIRTKEY",
                               "VK_LEFT, 1, VIRTKEY, HYPER", "\"ab\", 1", "\"a\", 1, CONTROL", "\"a\" 1"})
        EXPECT_FALSE(AcceleratorTable::FromScript(script)) << script;
}

TEST(AcceleratorsTest, FindMatchesKeyAndExactModifiers)
{
    const AcceleratorTable table({{FVIRTKEY, VK_LEFT, 1}, {FVIRTKEY | FSHIFT, VK_LEFT, 2}, {0, 'q', 3}});
    struct Case {
        std::uint32_t message;
        std::uint32_t key;
        std::uint8_t modifiers;
        int command; // -1: none
    };
    // Virtual key entries need the same modifiers, no more and no fewer, and answer key-down
    // messages only. Character entries answer WM_CHAR and ignore modifiers, so 'q' with FCONTROL
    // still gives 3. The two kinds do not mix: VK_LEFT sent as a character finds nothing, and
    // neither does a key-down of 'Q'.
    const Case cases[] = {
        {WM_KEYDOWN, VK_LEFT, 0, 1},          {WM_KEYDOWN, VK_LEFT, FSHIFT, 2},
        {WM_KEYDOWN, VK_LEFT, FCONTROL, -1},  {WM_KEYUP, VK_LEFT, 0, -1},
        {WM_CHAR, VK_LEFT, 0, -1},            {WM_CHAR, 'q', 0, 3},
        {WM_CHAR, 'q', FCONTROL, 3},          {WM_KEYDOWN, 'Q', 0, -1},
    };
    for (const Case& c : cases) {
        const auto found = table.Find(c.message, c.key, c.modifiers);
        EXPECT_EQ(found ? *found : -1, c.command) << c.message << " " << c.key << " " << int(c.modifiers);
    }
}

TEST(AcceleratorsTest, ResourcesLoadRegisteredBeforeBuiltIn)
{
    EXPECT_EQ(LoadAccelerators(4242), nullptr);
    // This table is available without being registered here.
    const HACCEL editor = LoadAccelerators(22901);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Find(WM_KEYDOWN, VK_LEFT, FSHIFT | FCONTROL), 37105);
    EXPECT_EQ(editor->Find(WM_KEYDOWN, 'C', FCONTROL), 57634);
    EXPECT_EQ(editor->Find(WM_KEYDOWN, VK_TAB, FSHIFT), 37004);

    static constexpr char kScript[] = "VK_RETURN, 9, VIRTKEY\n";
    // A registered resource with the same number takes the place of the built-in table. The size
    // leaves out the string's closing zero, which is not part of the script.
    RegisterResource("ACCELERATORS", 22901, {reinterpret_cast<const std::uint8_t*>(kScript), sizeof kScript - 1});
    const HACCEL replaced = LoadAccelerators(22901);
    // Unregistering at once keeps the replacement from reaching other tests that load 22901. The
    // table already loaded is still used below.
    UnregisterResource("ACCELERATORS", 22901);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->Entries().size(), 1u);
    static constexpr char kBroken[] = "VK_RETURN";
    RegisterResource("ACCELERATORS", 4242, {reinterpret_cast<const std::uint8_t*>(kBroken), sizeof kBroken - 1});
    // A script that cannot be read gives null, the same as a number that does not exist.
    EXPECT_EQ(LoadAccelerators(4242), nullptr);
    UnregisterResource("ACCELERATORS", 4242);
}

// A window that translates its keys through a table before they are dispatched.
class AcceleratedWindow : public LogWindow {
public:
    using LogWindow::LogWindow;
    // Returning true ends the handling of the message, so a key that became a command is not
    // dispatched as a key-down as well.
    bool PreTranslateMessage(MSG& message) override { return TranslateAccelerator(this, m_table, message); }
    HACCEL m_table = LoadAccelerators(22901);
};

TEST(AcceleratorsTest, KeysBecomeCommandsAndTheirCharactersAreDropped)
{
    HeadlessSession session;
    HeadlessWindowSystem& system = session.System();
    std::vector<std::string> log;
    AcceleratedWindow window("A", log);
    window.Create(nullptr, {0, 0, 200, 100}, WS_VISIBLE);
    window.SetFocus();
    system.PumpMessages();
    // Drops what creating and focusing the window logged, so that the list below holds the keys
    // alone.
    log.clear();

    system.KeyDown(XK_Tab, "\t"); // a command (37003); its tab character never arrives
    system.KeyUp(XK_Tab);
    system.KeyDown('x', "x"); // no entry: key, character
    system.KeyUp('x');
    system.KeyDown(XK_Control_L);
    system.KeyDown('c', "\x03"); // Ctrl+C: copy
    system.KeyUp('c');
    system.KeyUp(XK_Control_L);
    system.KeyDown(XK_Shift_L);
    system.KeyDown(XK_Left);
    system.KeyDown(XK_Left); // repeat: the command again
    system.KeyUp(XK_Left);
    system.KeyUp(XK_Shift_L);
    system.PumpMessages();
    // Key codes are logged in hexadecimal and characters in decimal, so x appears as 58 and then
    // 120. A command takes the place of the key-down and its character only; the key-up still
    // arrives. Shift and Ctrl have no entries of their own and come through as plain keys, and
    // each repeat of Left sends the command once more.
    const std::vector<std::string> expected{
        "A command 37003 code 1", "A keyup 09",
        "A keydown 58",           "A char 120",
        "A keyup 58",             "A keydown 11",
        "A command 57634 code 1", "A keyup 43",
        "A keyup 11",             "A keydown 10",
        "A command 37101 code 1", "A command 37101 code 1",
        "A keyup 25",             "A keyup 10",
    };
    EXPECT_EQ(log, expected);
    window.DestroyWindow();
}

TEST(AcceleratorsTest, NoTableOrDeadWindowTranslatesNothing)
{
    HeadlessSession session;
    std::vector<std::string> log;
    LogWindow window("A", log);
    const MSG key{&window, WM_KEYDOWN, VK_LEFT, 1, 0, {}};
    // The window object exists but has not been created yet, so there is nothing to send a command
    // to.
    EXPECT_FALSE(TranslateAccelerator(&window, LoadAccelerators(22901), key)); // not created
    window.Create(nullptr, {0, 0, 50, 50}, 0);
    EXPECT_FALSE(TranslateAccelerator(&window, nullptr, key));
    // The window does not have to be visible. The command is delivered during the call itself, as
    // the log already holds it without any messages being pumped.
    EXPECT_TRUE(TranslateAccelerator(&window, LoadAccelerators(22901), key));
    EXPECT_EQ(log.back(), "A command 37100 code 1");
    window.DestroyWindow();
}

} // namespace
} // namespace korvane::test
