// The editor host's status bar and standard error on a throwaway X server (Xvfb), with xdotool as the user's pointer:
// after a toolbox item is dropped far from any connector the status bar shows the selection's text instead of the
// auto-link hint of the drag, before the pointer moves on; a design that plays nothing says why and what to do, in
// the status bar and in one line on standard error, once: when it opens without a sound-card output or with one that
// has no device chosen, and when a Direct Sound Out is placed from the toolbox. The text goes as soon as the design
// plays again, whatever change brought the sound back, while the pointer stays where it was.
#include "editor/CSchematicWnd.h"
#include "editor/host/CToolboxItemWnd.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "editor/host/ToolboxCatalogue.h"
#include "model/CListSelectorBase.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/EditorSettings.h"
#include "support/FilePcmHome.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"
#include "support/XvfbSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {
namespace {

const std::string kAutoLinkText =
    "Auto link by holding connectors opposite each other. Right-click to create the link immediately";
constexpr std::int16_t kFloat = 11;
// Float Equals: a plain block near the top of the toolbox.
constexpr std::int16_t kFloatEquals = 313;
constexpr std::int16_t kDirectSoundOut = 169;
const std::string kNoOutput = "the design has no DS Out or ASIO Out: place one from the toolbox's External group and "
                              "click a device in its list";
const std::string kNoDevice = "Direct Sound Out has no device selected: click one in its list to play through it";

// The lines of the text that the editor wrote (other libraries may write to standard error too).
std::vector<std::string> EditorLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("korvane edit: "))
            lines.push_back(line);
    return lines;
}

class EditorStatusXvfbTest : public ::testing::Test {
protected:
    // The host on the file in the folder (a new design when there is none), its frame up on the server; what the
    // editor wrote on standard error meanwhile goes to m_errors.
    bool OpenNew(const std::string& name)
    {
        if (!m_session.IsReady())
            return false;
        testing::internal::CaptureStderr();
        m_host.Open(m_folder / name);
        const bool created = m_host.CreateFrame({20, 20, 920, 620});
        if (created)
            m_session.Settle();
        m_errors = EditorLines(testing::internal::GetCapturedStderr());
        return created;
    }
    CSchematicWnd& Schematic() { return m_host.GetFrame()->GetSchematicWindow(); }
    // The keys, typed into the frame after it took the focus; the pointer stays where it is.
    void Keys(const std::string& keys)
    {
        m_session.Xdotool({"windowfocus", "--sync", std::to_string(m_host.GetFrame()->GetNativeWindow())});
        m_session.Xdotool({"key", keys});
        m_session.Settle();
    }
    // The pointer over the item of the list component.
    void MoveToItem(const CListSelectorBase& list, int index)
    {
        const float zoom = Schematic().GetModifier().GetZoom();
        const graphics::RectF item =
            list.GetItemRect(index, static_cast<float>(list.m_x), static_cast<float>(list.m_y), zoom);
        MoveTo(Schematic().ClientToScreen(
            ToPoint(Schematic().GetModifier().ToScreenPoint(item.X + item.Width / 2, item.Y + item.Height / 2))));
    }
    // A click of the left button where the pointer is.
    void Click()
    {
        m_session.Xdotool({"click", "1"});
        m_session.Settle();
    }
    std::string StatusText() { return m_host.GetFrame()->GetStatusBar().GetPaneText(CSchematicWnd::kTextPane); }
    void MoveTo(POINT screen)
    {
        m_session.Xdotool({"mousemove", "--sync", std::to_string(screen.x), std::to_string(screen.y)});
        m_session.Settle();
    }
    // The toolbox item of the type pressed (the toolbox scrolled to show it), carried to the schematic window's
    // client point and released there; what the editor wrote on standard error meanwhile goes to m_errors.
    void DropFromToolbox(std::int16_t typeId, POINT client)
    {
        CatalogueToolbox& toolbox = m_host.GetFrame()->GetToolbox();
        const CToolboxItemWnd* item = toolbox.FindItem(typeId);
        ASSERT_NE(item, nullptr);
        toolbox.ScrollTo(0);
        toolbox.ScrollTo(item->GetWindowRectInParent().top - 100);
        m_session.Settle();
        testing::internal::CaptureStderr();
        const RECT rect = item->GetWindowRect();
        MoveTo({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        m_session.Xdotool({"mousedown", "1"});
        m_session.Settle();
        const POINT screen = Schematic().ClientToScreen(client);
        MoveTo({screen.x - 40, screen.y - 20});
        MoveTo(screen);
        m_session.Xdotool({"mouseup", "1"});
        m_session.Settle();
        m_errors = EditorLines(testing::internal::GetCapturedStderr());
    }
    // The design saved as the file in the folder: the components of the given types, in a row.
    void Store(const std::string& name, const std::vector<int>& types)
    {
        test::QuietMessages quiet;
        test::SchematicBuilder schematic;
        for (std::size_t i = 0; i < types.size(); ++i)
            schematic.Create(types[i], 4 + 16 * static_cast<int>(i), 4);
        SaveSchematicFile(m_folder / name, schematic.Synth(), schematic.Root(), false);
    }

    test::ScopedSettingsFolder m_settings;
    // Direct Sound Out lists a device: a file PCM.
    test::FilePcmHome m_pcm;
    test::XvfbSession m_session;
    test::TempFolder m_folder;
    EditorHost m_host;
    std::vector<std::string> m_errors;
};

TEST_F(EditorStatusXvfbTest, AToolboxDropFarFromAnyConnectorShowsTheSelection)
{
    ASSERT_TRUE(OpenNew("dropped.kvs"));
    ASSERT_TRUE(GetEditorSettings().m_enableAutoLink);
    DropFromToolbox(kFloatEquals, {300, 200});
    SchematicContainer& contents = *m_host.GetTopModule().GetContainer();
    ASSERT_EQ(contents.GetComponentCount(), 1);
    // Far from any connector, the pointer still where the release left it.
    EXPECT_EQ(StatusText(), "1 Component Selected");
    EXPECT_NE(StatusText(), kAutoLinkText);
}

// Opened: no file, a design without a sound-card output, and one whose Direct Sound Out has no device chosen.
TEST_F(EditorStatusXvfbTest, ADesignThatPlaysNothingSaysWhyAndWhatToDoWhenItOpens)
{
    struct Case {
        const char* name;
        std::vector<int> types;
        std::string text;
    };
    const Case cases[] = {{"no file", {}, kNoOutput},
                          {"a Float", {kFloat}, kNoOutput},
                          {"a Direct Sound Out", {kFloat, kDirectSoundOut}, kNoDevice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("opened") + std::to_string(&c - cases) + ".kvs";
        if (!c.types.empty())
            Store(name, c.types);
        EditorHost host;
        ASSERT_TRUE(m_session.IsReady());
        testing::internal::CaptureStderr();
        host.Open(m_folder / name);
        ASSERT_TRUE(host.CreateFrame({20, 20, 920, 620}));
        m_session.Settle();
        EXPECT_EQ(EditorLines(testing::internal::GetCapturedStderr()),
                  std::vector<std::string>{"korvane edit: no sound: " + c.text});
        EXPECT_EQ(host.GetFrame()->GetStatusBar().GetPaneText(CSchematicWnd::kTextPane), "no sound: " + c.text);
    }
}

// The words of the message are the toolbox's: its External group holds both outputs.
TEST_F(EditorStatusXvfbTest, TheToolboxsExternalGroupHoldsBothSoundCardOutputs)
{
    std::vector<std::string> labels;
    for (const ToolboxGroup& group : BuildToolboxCatalogue())
        if (group.name == "External")
            for (const ToolboxEntry& entry : group.entries)
                labels.push_back(entry.label);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "DS Out"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "ASIO Out"), labels.end());
}

// A new design says it has no output; a Direct Sound Out placed from the toolbox says it has no device chosen, once:
// a further edit says nothing more.
TEST_F(EditorStatusXvfbTest, ADirectSoundOutPlacedFromTheToolboxSaysItHasNoDeviceOnce)
{
    ASSERT_TRUE(OpenNew("placed.kvs"));
    EXPECT_EQ(m_errors, std::vector<std::string>{"korvane edit: no sound: " + kNoOutput});
    DropFromToolbox(kDirectSoundOut, {200, 150});
    ASSERT_EQ(m_host.GetTopModule().GetContainer()->GetComponentCount(), 1);
    EXPECT_EQ(m_errors, std::vector<std::string>{"korvane edit: no sound: " + kNoDevice});
    EXPECT_EQ(StatusText(), "no sound: " + kNoDevice);
    DropFromToolbox(kFloatEquals, {400, 300});
    ASSERT_EQ(m_host.GetTopModule().GetContainer()->GetComponentCount(), 2);
    EXPECT_EQ(m_errors, std::vector<std::string>{});
    EXPECT_EQ(StatusText(), "1 Component Selected");
}

// A device chosen by a click plays, and the status bar shows what it shows while the pointer rests there. Ctrl+Z takes
// the choice back and says why the design is silent; Ctrl+Y, and a click on the item with the pointer still, each
// bring the sound back, and the silence text goes with it although the pointer did not move.
TEST_F(EditorStatusXvfbTest, TheSilenceTextGoesWhenTheSoundComesBack)
{
    const int device = test::FilePcmHome::FilePcmIndex();
    ASSERT_GE(device, 0);
    Store("chosen.kvs", {kDirectSoundOut});
    ASSERT_TRUE(OpenNew("chosen.kvs"));
    ASSERT_EQ(StatusText(), "no sound: " + kNoDevice);
    const auto& list = static_cast<const CListSelectorBase&>(*m_host.GetTopModule().GetContainer()->GetComponent(0));
    MoveToItem(list, device);
    Click();
    ASSERT_EQ(list.GetFirstSelected(), device);
    ASSERT_EQ(m_host.GetSilenceReason(), "");
    const std::string playing = StatusText();
    EXPECT_EQ(playing.find("no sound"), std::string::npos) << playing;

    Keys("ctrl+z");
    ASSERT_EQ(list.GetFirstSelected(), -1);
    EXPECT_EQ(StatusText(), "no sound: " + kNoDevice);
    Keys("ctrl+y");
    ASSERT_EQ(list.GetFirstSelected(), device);
    EXPECT_EQ(m_host.GetSilenceReason(), "");
    EXPECT_EQ(StatusText(), playing) << "after Ctrl+Y";

    Keys("ctrl+z");
    ASSERT_EQ(StatusText(), "no sound: " + kNoDevice);
    Click();
    ASSERT_EQ(list.GetFirstSelected(), device);
    EXPECT_EQ(StatusText(), playing) << "after a click with the pointer still";
}

} // namespace
} // namespace korvane
