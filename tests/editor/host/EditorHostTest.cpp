// The editor host without a display: both stored forms load and save back the same stream, a missing file starts
// an empty design, a damaged file raises the loader's error and stays as it was, the title follows the modified
// state, quitting asks while changes are unsaved, and the frame's accelerators come before the schematic window.
#include "editor/ComponentActions.h"
#include "editor/CSchematicWnd.h"
#include "editor/host/EditorClipboard.h"
#include "editor/host/EditorCommands.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/Archive.h"
#include "platform/DiskFile.h"
#include "platform/EditorSettings.h"
#include "platform/window/HeadlessDialogService.h"
#include "platform/window/HeadlessSession.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace korvane {
namespace {

using test::Bytes;

// The list controls example compresses: its archive form is a zip, not the plain stream the archive falls back to.
const std::string kLists = std::string(KORVANE_SOURCE_DIR) + "/examples/lists.kvs";
const std::string kNested = std::string(KORVANE_SOURCE_DIR) + "/tests/data/schematics/nested.kvs";

class EditorHostTest : public ::testing::Test {
protected:
    EditorHostTest()
    {
        auto service = std::make_unique<HeadlessDialogService>();
        m_dialogs = service.get();
        SetDialogService(std::move(service));
    }
    ~EditorHostTest() override { SetDialogService(nullptr); }

    // The file's bytes stored under the name in the test folder, in the form asked for.
    std::string Store(const std::string& source, const std::string& name, bool compressed)
    {
        LoadedSchematic loaded = LoadSchematicFile(source, GetFileVersion());
        const std::string path = m_folder / name;
        SaveSchematicFile(path, *loaded.synth, *loaded.top, compressed);
        return path;
    }
    // Opens the file in the host and creates its frame.
    void Open(const std::string& path)
    {
        m_host.Open(path);
        ASSERT_TRUE(m_host.CreateFrame({0, 0, 900, 600}));
        System().PumpMessages();
    }
    HeadlessWindowSystem& System() { return m_session.System(); }
    // Saves without the "saved PATH" line on the test's output.
    bool SaveQuietly()
    {
        testing::internal::CaptureStdout();
        const bool saved = m_host.Save();
        testing::internal::GetCapturedStdout();
        return saved;
    }
    EditorFrame& Frame() { return *m_host.GetFrame(); }
    // Ctrl and the key, pressed and released as a user does.
    void CtrlKey(char key)
    {
        System().KeyDown(XK_Control_L);
        System().KeyDown(static_cast<std::uint32_t>(key));
        System().PumpMessages();
        System().KeyUp(static_cast<std::uint32_t>(key));
        System().KeyUp(XK_Control_L);
        System().PumpMessages();
    }

    test::ScopedSettingsFolder m_settings;
    test::HeadlessSession m_session;
    test::TempFolder m_folder;
    HeadlessDialogService* m_dialogs = nullptr;
    EditorHost m_host;
};

TEST_F(EditorHostTest, BothFormsLoadAndCtrlSSavesTheSameStreamInTheSameForm)
{
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        const std::string path = Store(kLists, compressed ? "archive.kvs" : "plain.kvs", compressed);
        const Bytes before = CDiskFile::ReadAll(path);
        EditorHost host;
        host.Open(path);
        EXPECT_EQ(host.IsCompressed(), compressed);
        EXPECT_FALSE(host.IsNewDesign());
        ASSERT_TRUE(host.CreateFrame({0, 0, 900, 600}));
        // The window shows the inside of the top module.
        EXPECT_EQ(host.GetSynth().m_pCurrentModule, &host.GetTopModule());
        EXPECT_EQ(host.GetSynth().m_pEditorWnd, &host.GetFrame()->GetSchematicWindow());
        EXPECT_EQ(host.GetSynth().GetEnvironment(), &host);
        std::filesystem::remove(path);

        testing::internal::CaptureStdout();
        CtrlKey('s');
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "saved " + path + "\n");
        const Bytes after = CDiskFile::ReadAll(path);
        EXPECT_EQ(test::SchematicStreamBytes(after), test::SchematicStreamBytes(before));
        EXPECT_EQ(after, before);
        LoadedSchematic again = LoadSchematicFile(path, GetFileVersion());
        EXPECT_EQ(again.compressed, compressed);
    }
}

// Opening runs the post-load pass (lists, selections and held values take their inputs); a design the project's own
// code wrote, as the editor leaves it, saves back byte for byte.
TEST_F(EditorHostTest, EveryExampleOpensAndSavesBackUnchanged)
{
    for (const char* name : {"front_panel.kvs", "knob.kvs", "lists.kvs", "picture_panel.kvs", "poly-saw.kvs"}) {
        SCOPED_TRACE(name);
        const std::string path = m_folder / name;
        std::filesystem::copy_file(std::string(KORVANE_SOURCE_DIR) + "/examples/" + name, path);
        const Bytes before = CDiskFile::ReadAll(path);
        EditorHost host;
        host.Open(path);
        ASSERT_TRUE(host.CreateFrame({0, 0, 900, 600}));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(host.Save());
        testing::internal::GetCapturedStdout();
        const Bytes after = CDiskFile::ReadAll(path);
        EXPECT_EQ(test::SchematicStreamBytes(after), test::SchematicStreamBytes(before));
        EXPECT_EQ(after, before);
    }
}

TEST_F(EditorHostTest, AMissingFileStartsAnEmptyDesignThatSavesThere)
{
    for (const bool compression : {false, true}) {
        SCOPED_TRACE(compression ? "File Compression on" : "File Compression off");
        GetEditorSettings().m_fileCompression = compression;
        const std::string path = m_folder / (compression ? "new-z.kvs" : "new.kvs");
        EditorHost host;
        host.Open(path);
        EXPECT_TRUE(host.IsNewDesign());
        EXPECT_EQ(host.IsCompressed(), compression);
        EXPECT_EQ(host.GetTopModule().GetContainer()->GetComponentCount(), 0);
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before a save";
        ASSERT_TRUE(host.CreateFrame({0, 0, 900, 600}));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(host.Save());
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(host.IsNewDesign());
        LoadedSchematic saved = LoadSchematicFile(path, GetFileVersion());
        ASSERT_NE(saved.top, nullptr);
        EXPECT_EQ(saved.top->GetContainer()->GetComponentCount(), 0);
        EXPECT_EQ(saved.unreadBytes, 0u);
    }
}

TEST_F(EditorHostTest, ADamagedFileRaisesTheLoadersErrorAndStaysAsItWas)
{
    test::QuietMessages quiet;
    const Bytes whole = CDiskFile::ReadAll(kNested);
    const std::string truncated = m_folder / "truncated.kvs";
    CDiskFile::WriteAll(truncated, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
    const std::string archive = Store(kLists, "archive.kvs", true);
    ASSERT_TRUE(LoadSchematicFile(archive, GetFileVersion()).compressed);
    Bytes scrambled = CDiskFile::ReadAll(archive);
    scrambled.resize(scrambled.size() - 8);
    CDiskFile::WriteAll(archive, scrambled);

    for (const std::string& path : {truncated, archive}) {
        SCOPED_TRACE(path);
        const Bytes before = CDiskFile::ReadAll(path);
        EditorHost host;
        EXPECT_THROW(host.Open(path), CArchiveException);
        EXPECT_EQ(CDiskFile::ReadAll(path), before);
    }
}

TEST_F(EditorHostTest, TheTitleShowsUnsavedChangesUntilTheSave)
{
    const std::string path = Store(kNested, "nested.kvs", false);
    Open(path);
    EXPECT_EQ(Frame().GetWindowText(), "nested.kvs - Korvane");
    m_host.GetSynth().SetModified(true);
    EXPECT_TRUE(m_host.IsModified());
    EXPECT_EQ(Frame().GetWindowText(), "*nested.kvs - Korvane");
    testing::internal::CaptureStdout();
    CtrlKey('s');
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(m_host.IsModified());
    EXPECT_EQ(Frame().GetWindowText(), "nested.kvs - Korvane");
    EXPECT_EQ(Frame().GetStatusBar().GetPaneText(CSchematicWnd::kTextPane), "saved " + path);
}

TEST_F(EditorHostTest, CtrlZAndCtrlYWalkTheWindowsChangesAndTheSavedPointIsTheUnmodifiedOne)
{
    const std::string path = Store(kNested, "nested.kvs", false);
    const Bytes original = CDiskFile::ReadAll(path);
    Open(path);
    CSchematicWnd& window = Frame().GetSchematicWindow();
    CSchematicModifier& controller = window.GetModifier();
    SchematicContainer* contents = m_host.GetTopModule().GetContainer();
    ASSERT_GT(contents->GetComponentCount(), 0);
    controller.SetSelected(ComponentHandle(contents->GetComponent(0)), true);
    ASSERT_TRUE(controller.HasSelection());
    window.ExecuteEditAction(std::make_unique<MoveComponentsAction>(&controller, 80.0f, 0.0f));
    EXPECT_TRUE(m_host.IsModified());
    CtrlKey('z');
    EXPECT_FALSE(m_host.IsModified());
    CtrlKey('y');
    EXPECT_TRUE(m_host.IsModified());

    testing::internal::CaptureStdout();
    CtrlKey('s');
    EXPECT_FALSE(m_host.IsModified());
    EXPECT_NE(CDiskFile::ReadAll(path), original);
    // Walking back past the save is a change again, and saving it gives the file as it was.
    CtrlKey('z');
    EXPECT_TRUE(m_host.IsModified());
    CtrlKey('s');
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(test::SchematicStreamBytes(CDiskFile::ReadAll(path)), test::SchematicStreamBytes(original));
}

TEST_F(EditorHostTest, QuittingAsksOnlyWhileChangesAreUnsaved)
{
    const std::string path = Store(kNested, "nested.kvs", false);
    Open(path);
    m_host.GetSynth().SetModified(true);

    // Declined: the frame stays.
    CtrlKey('q');
    ASSERT_EQ(m_dialogs->Requests().size(), 1u);
    EXPECT_EQ(m_dialogs->Requests()[0].kind, "buttons");
    EXPECT_EQ(m_dialogs->Requests()[0].buttonBox.buttons, MessageButtons::YesNo);
    EXPECT_NE(m_dialogs->Requests()[0].buttonBox.text.find(path), std::string::npos);
    EXPECT_FALSE(m_host.HasQuit());
    EXPECT_TRUE(Frame().IsCreated());

    // The window manager's close button asks the same; accepted, the frame goes.
    m_dialogs->QueueAnswer(std::string());
    Frame().PostMessage(WM_CLOSE);
    System().PumpMessages();
    EXPECT_EQ(m_dialogs->Requests().size(), 2u);
    EXPECT_TRUE(m_host.HasQuit());
    EXPECT_FALSE(Frame().IsCreated());
    EXPECT_EQ(CDiskFile::ReadAll(path), CDiskFile::ReadAll(Store(kNested, "again.kvs", false)));
}

TEST_F(EditorHostTest, WithoutChangesCtrlQQuitsAtOnce)
{
    Open(Store(kNested, "nested.kvs", false));
    CtrlKey('q');
    EXPECT_TRUE(m_dialogs->Requests().empty());
    EXPECT_TRUE(m_host.HasQuit());
    EXPECT_FALSE(Frame().IsCreated());
}

TEST_F(EditorHostTest, TheFrameTranslatesItsKeysBeforeTheSchematicWindowSeesThem)
{
    Open(Store(kNested, "nested.kvs", false));
    CSynth& synth = m_host.GetSynth();
    ASSERT_EQ(System().GetFocus(), &Frame().GetSchematicWindow());
    // A plain key reaches the schematic window, which hands it to the engine's key latch.
    System().KeyDown('s', "s");
    System().PumpMessages();
    EXPECT_EQ(synth.m_keyLatch['S'], 1);
    System().KeyUp('s');
    System().PumpMessages();
    EXPECT_EQ(synth.m_keyLatch['S'], 0);

    // A command registered later (as undo will be) runs from its key; the window never sees the key.
    int runs = 0;
    Frame().SetCommand(57643, [&runs] { ++runs; });
    Frame().AddAccelerators({{FVIRTKEY | FCONTROL, 'Z', 57643}});
    System().KeyDown(XK_Control_L);
    System().KeyDown('z', "\x1a");
    System().PumpMessages();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(synth.m_keyLatch['Z'], 0);
    testing::internal::CaptureStdout();
    System().KeyDown('s', "\x13");
    System().PumpMessages();
    EXPECT_EQ(synth.m_keyLatch['S'], 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("saved "), std::string::npos);
    EXPECT_FALSE(Frame().RunCommand(1234));
}

TEST_F(EditorHostTest, TheContextMenusCommandsForTheEnvironmentRunInTheHost)
{
    Open(Store(kNested, "nested.kvs", false));
    CSchematicWnd& window = Frame().GetSchematicWindow();
    CSchematicModifier& controller = window.GetModifier();
    SchematicContainer* contents = m_host.GetTopModule().GetContainer();
    CInstCustom* module = nullptr;
    for (int i = 0; i < contents->GetComponentCount() && !module; ++i)
        if (contents->GetComponent(i)->IsModule())
            module = contents->GetComponent(i);
    ASSERT_NE(module, nullptr);
    // A right press on the component and the menu's answer.
    const auto choose = [&](CInstCustom& component, std::uint32_t command) {
        const graphics::RectF block = ComponentHandle(&component).GetPixelRect(controller.GetZoom());
        const graphics::PointF at = controller.ToScreenPoint(block.X + 2, block.Y + block.Height - 2);
        System().ScriptMenuAnswer(command);
        System().MoveMouse(window.ClientToScreen({static_cast<int>(at.X), static_cast<int>(at.Y)}));
        System().Press(3);
        System().Release(3);
        System().PumpMessages();
        // The next press is no double click.
        System().AdvanceClock(1000);
    };

    choose(*module, kCommandSyncPaint);
    EXPECT_EQ(window.m_syncPaint, 1);
    EXPECT_EQ(window.m_syncSource.GetComponent(), module);
    EXPECT_EQ(Frame().GetStatusBar().GetPaneText(CSchematicWnd::kTextPane),
              "Synchronise Painter On: press Escape to exit");
    window.EndSyncPaint();

    const int count = contents->GetComponentCount();
    choose(*module, kCommandDelete);
    EXPECT_EQ(contents->GetComponentCount(), count - 1);
    EXPECT_TRUE(m_host.IsModified());
    choose(*contents->GetComponent(0), kCommandUndo);
    EXPECT_EQ(contents->GetComponentCount(), count);
    EXPECT_FALSE(m_host.IsModified());
    choose(*contents->GetComponent(0), kCommandRedo);
    EXPECT_EQ(contents->GetComponentCount(), count - 1);
}

TEST_F(EditorHostTest, TheFrameHoldsTheSchematicWindowTheToolboxAndTheStatusBar)
{
    Open(Store(kNested, "nested.kvs", false));
    CSchematicWnd& schematic = Frame().GetSchematicWindow();
    CatalogueToolbox& toolbox = Frame().GetToolbox();
    CStatusBar& status = Frame().GetStatusBar();
    EXPECT_EQ(schematic.GetToolbox(), &toolbox);
    EXPECT_EQ(toolbox.GetSchematicWindow(), &schematic);
    EXPECT_TRUE(schematic.IsEditingEnabled());
    EXPECT_EQ(status.GetPaneCount(), 4);
    // The schematic window's status texts go to pane 0.
    schematic.SetStatusText("over a connector");
    EXPECT_EQ(status.GetPaneText(CSchematicWnd::kTextPane), "over a connector");

    // The toolbox along the left edge, the status bar along the bottom, the schematic window in the rest.
    const RECT client = Frame().GetClientRect();
    const RECT toolboxRect = toolbox.GetWindowRectInParent();
    const RECT statusRect = status.GetWindowRectInParent();
    const RECT schematicRect = schematic.GetWindowRectInParent();
    EXPECT_EQ(toolboxRect.left, 0);
    EXPECT_EQ(toolboxRect.Width(), GetEditorSettings().m_toolboxWidth);
    EXPECT_EQ(statusRect.bottom, client.bottom);
    EXPECT_EQ(statusRect.Height(), CStatusBar::kHeight);
    EXPECT_EQ(schematicRect.left, toolboxRect.right);
    EXPECT_EQ(schematicRect.right, client.right);
    EXPECT_EQ(schematicRect.bottom, statusRect.top);
    EXPECT_EQ(status.GetPaneRect(CSchematicWnd::kCpuPane).right, client.Width());
    // Above the schematic window the navigation strip, and the zoom slider at its right.
    const RECT stripRect = Frame().GetNavigator().GetWindowRectInParent();
    const RECT sliderRect = Frame().GetZoomSlider().GetWindowRectInParent();
    EXPECT_EQ(stripRect, (RECT{toolboxRect.right, 0, client.right - EditorFrame::kSliderWidth,
                               EditorFrame::kStripHeight}));
    EXPECT_EQ(sliderRect, (RECT{stripRect.right, 0, client.right, EditorFrame::kStripHeight}));
    EXPECT_EQ(schematicRect.top, stripRect.bottom);
}

TEST_F(EditorHostTest, TheWindowShowsTheTopModulesInsideWithTheStripAndTheSliderAttached)
{
    const std::string path = Store(kNested, "nested.kvs", false);
    const Bytes stored = CDiskFile::ReadAll(path);
    Open(path);
    CSynth& synth = m_host.GetSynth();
    CInstModule& top = m_host.GetTopModule();
    CSchematicModifier& controller = Frame().GetSchematicWindow().GetModifier();
    NavigatorStripWnd& strip = Frame().GetNavigator();
    const RangeControl& range = Frame().GetZoomSlider().GetRangeControl();
    EXPECT_EQ(synth.m_pCurrentModule, &top);
    EXPECT_EQ(controller.GetNavigator(), &strip);
    EXPECT_EQ(controller.GetZoomSlider(), &Frame().GetZoomSlider().GetSlider());
    const std::vector<CInstModule*> walked{synth.GetRootModule(), &top};
    EXPECT_EQ(strip.GetPath(), walked);
    EXPECT_EQ(strip.GetCurrent(), 1);
    EXPECT_EQ(strip.GetCellHeight(), EditorFrame::kStripHeight);
    EXPECT_TRUE(range.IsEnabled());
    EXPECT_FLOAT_EQ(range.GetPosition(), range.PositionOf(top.GetZoom()));

    // A click on the root's cell shows the top level with the top module selected, one on the next cell its
    // inside again; opening, walking and saving change no byte of the file.
    const auto click = [&](POINT client) {
        System().MoveMouse(strip.ClientToScreen(client));
        System().Press(1);
        System().Release(1);
        System().PumpMessages();
    };
    click({10, 10});
    EXPECT_EQ(synth.m_pCurrentModule, synth.GetRootModule());
    EXPECT_TRUE(controller.IsSelected(ComponentHandle(&top)));
    click({strip.GetCellWidth() + 10, 10});
    EXPECT_EQ(synth.m_pCurrentModule, &top);
    EXPECT_EQ(strip.GetCurrent(), 1);
    testing::internal::CaptureStdout();
    CtrlKey('s');
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(CDiskFile::ReadAll(path), stored);
}

TEST_F(EditorHostTest, StatusPaneThreeShowsTheCpuMeterEveryTenthOfASecond)
{
    Open(Store(kNested, "nested.kvs", false));
    CSynth& synth = m_host.GetSynth();
    ASSERT_TRUE(Frame().GetSchematicWindow().OwnsCpuTimer());
    struct Case {
        float load;
        const char* text;
    };
    const Case cases[] = {{12.34f, "CPU = 12.3%"}, {130.0f, "CPU = 100.0%"}, {-1.0f, ""}, {0.0f, "CPU = 0.0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        synth.m_cpuLoad = c.load;
        System().AdvanceClock(CSchematicWnd::kCpuTimerMs);
        System().PumpMessages();
        EXPECT_EQ(Frame().GetStatusBar().GetPaneText(CSchematicWnd::kCpuPane), c.text);
    }
}

TEST_F(EditorHostTest, APressOnAToolboxItemInsertsThatComponentToFollowThePointer)
{
    Open(m_folder / "new.kvs");
    CSchematicWnd& window = Frame().GetSchematicWindow();
    SchematicContainer* contents = m_host.GetTopModule().GetContainer();
    const CToolboxItemWnd& item = *Frame().GetToolbox().GetItems().front();
    const RECT itemRect = item.GetWindowRect();
    System().MoveMouse({itemRect.left + 5, itemRect.top + 5});
    System().Press(1);
    System().PumpMessages();

    // Made in the shown module at the schematic's left edge (the pointer lies left of the window), selected, and
    // dragged as an insertion with the press on its own grid point.
    ASSERT_EQ(contents->GetComponentCount(), 1);
    CInstCustom* made = contents->GetComponent(0);
    EXPECT_EQ(made->GetTypeId(), item.GetTypeId());
    EXPECT_EQ(window.GetModifier().GetSelection(), std::vector<ComponentHandle>{ComponentHandle(made)});
    EXPECT_EQ(window.m_insertDrag, 1);
    EXPECT_EQ(window.m_selectionDrag, 1);
    EXPECT_EQ(System().GetCapture(), &window);
    EXPECT_GE(ComponentHandle(made).GetGridRect().left, 0);
    const float z = window.GetModifier().GetZoom();
    const graphics::PointF pressed = window.GetModifier().ToScreenPoint(made->m_x * z, made->m_y * z);
    EXPECT_EQ(window.m_downPoint, (POINT{static_cast<int>(pressed.X + 0.5f), static_cast<int>(pressed.Y + 0.5f)}));

    // Moved onto the canvas it stands on the grid point under the pointer; the drop records the insertion.
    const POINT drop{window.m_downPoint.x + 12 * static_cast<int>(z), window.m_downPoint.y + 7 * static_cast<int>(z)};
    const int x = made->m_x, y = made->m_y;
    window.DragStep(MK_LBUTTON, window.m_downPoint.x, window.m_downPoint.y, drop.x, drop.y);
    EXPECT_TRUE(window.DropSelection(0, drop.x, drop.y));
    EXPECT_EQ(made->m_x, x + 12);
    EXPECT_EQ(made->m_y, y + 7);
    EXPECT_EQ(window.m_insertDrag, 0);
    EXPECT_TRUE(m_host.IsModified());
    CtrlKey('z');
    EXPECT_EQ(contents->GetComponentCount(), 0);
    CtrlKey('y');
    EXPECT_EQ(contents->GetComponentCount(), 1);
}

// The links of a connector's list as (start component, end component, bend points in grid units), in list order.
struct LinkEntry {
    CInstCustom* start;
    CInstCustom* end;
    std::vector<graphics::PointF> bends;
    friend bool operator==(const LinkEntry&, const LinkEntry&) = default;
};
template <typename Connector>
std::vector<LinkEntry> LinksOf(const Connector& connector, graphics::PointF shift = {})
{
    std::vector<LinkEntry> entries;
    for (int i = 0; i < connector.GetLinkCount(); ++i) {
        CLink* link = connector.GetLink(i);
        std::vector<graphics::PointF> bends = LinkHandle(link).GetBendPoints(1.0f);
        for (graphics::PointF& bend : bends)
            bend = {bend.X + shift.X, bend.Y + shift.Y};
        entries.push_back({link->GetStart()->GetOwner(), link->GetEnd()->GetOwner(), bends});
    }
    return entries;
}

TEST_F(EditorHostTest, CopyAndPasteBringTheInnerLinksAlongInTheirPlacesAndUndoGivesTheBytesBack)
{
    const std::string path = m_folder / "copy.kvs";
    Open(path);
    CSchematicWnd& window = Frame().GetSchematicWindow();
    CSchematicModifier& controller = window.GetModifier();
    CInstModule& top = m_host.GetTopModule();
    const float z = controller.GetZoom();
    const auto floatAt = [&](int x, int y) {
        return controller.CreateComponentByType(ComponentHandle(&top), static_cast<int>(x * z),
                                                static_cast<int>(y * z), 11);
    };
    // A feeds B twice, each link with its own bend points, and C once: that link leaves the copied pair.
    const ComponentHandle a = floatAt(5, 5), b = floatAt(15, 5), c = floatAt(15, 12);
    ASSERT_FALSE(a.IsNull() || b.IsNull() || c.IsNull());
    // The output is connector 1 in the editor's numbering.
    a.CreateLink(1, b, 0, true).SetBendPoints(std::vector<graphics::PointF>{{10, 3}}, 1.0f);
    a.CreateLink(1, b, 0, true).SetBendPoints(std::vector<graphics::PointF>{{11, 8}, {12, 8}}, 1.0f);
    a.CreateLink(1, c, 0, true);
    ASSERT_EQ(a.GetComponent()->GetOutputConnector(0)->GetLinkCount(), 3);
    ASSERT_TRUE(SaveQuietly());
    const Bytes original = test::SchematicStreamBytes(CDiskFile::ReadAll(path));

    // Ctrl+C copies: C with Ctrl creates no Code component.
    controller.SetSelected(a, true);
    controller.SetSelected(b, true);
    SchematicContainer& contents = *top.GetContainer();
    CtrlKey('c');
    EXPECT_EQ(contents.GetComponentCount(), 3);
    ASSERT_FALSE(m_host.GetClipboard()->IsEmpty());
    EXPECT_EQ(m_host.GetClipboard()->GetModule()->GetContainer()->GetComponentCount(), 2);
    EXPECT_FALSE(m_host.IsModified());

    // Ctrl+V pastes at the pointer: the pair's top-left block corner goes to grid (20, 20).
    const GridRect pairLeft = a.GetGridRect();
    window.m_lastPoint = {static_cast<int>(20 * z), static_cast<int>(20 * z)};
    CtrlKey('v');
    ASSERT_EQ(contents.GetComponentCount(), 5);
    const ComponentHandle a2(contents.GetComponent(3)), b2(contents.GetComponent(4));
    EXPECT_EQ(controller.GetSelection(), (std::vector<ComponentHandle>{a2, b2}));
    EXPECT_EQ(a2.GetGridRect().left, 20);
    EXPECT_EQ(a2.GetGridRect().top, 20);
    const graphics::PointF shift{static_cast<float>(20 - pairLeft.left), static_cast<float>(20 - pairLeft.top)};
    EXPECT_EQ(b2.GetGridRect().left - a2.GetGridRect().left, b.GetGridRect().left - a.GetGridRect().left);
    // Both inner links, in the same places of both lists, with their bend points moved along; not the leaving one.
    OutputConnector& out = *a.GetComponent()->GetOutputConnector(0);
    InputConnector& in = *b.GetComponent()->GetInputConnector(0);
    std::vector<LinkEntry> expected = LinksOf(in, shift);
    ASSERT_EQ(expected.size(), 2u);
    for (LinkEntry& entry : expected)
        entry = {a2.GetComponent(), b2.GetComponent(), entry.bends};
    EXPECT_EQ(LinksOf(*a2.GetComponent()->GetOutputConnector(0)), expected);
    EXPECT_EQ(LinksOf(*b2.GetComponent()->GetInputConnector(0)), expected);
    EXPECT_EQ(out.GetLinkCount(), 3);
    EXPECT_EQ(c.GetComponent()->GetInputConnector(0)->GetLinkCount(), 1);
    EXPECT_TRUE(m_host.IsModified());

    // Undo takes the copies out; the design saves as it was.
    CtrlKey('z');
    EXPECT_EQ(contents.GetComponentCount(), 3);
    ASSERT_TRUE(SaveQuietly());
    EXPECT_EQ(test::SchematicStreamBytes(CDiskFile::ReadAll(path)), original);
    // The clipboard still holds the pair: it pastes again.
    CtrlKey('v');
    EXPECT_EQ(contents.GetComponentCount(), 5);
}

TEST_F(EditorHostTest, NothingIsPastedFromAnEmptyClipboardOrWhereTheModuleMayNotTakeIt)
{
    Open(m_folder / "empty.kvs");
    EditorClipboard& clipboard = *m_host.GetClipboard();
    CSchematicModifier& controller = Frame().GetSchematicWindow().GetModifier();
    SchematicContainer& contents = *m_host.GetTopModule().GetContainer();
    CtrlKey('v');
    EXPECT_EQ(contents.GetComponentCount(), 0);
    // Copy with nothing selected keeps the clipboard as it was.
    CtrlKey('c');
    EXPECT_TRUE(clipboard.IsEmpty());

    // A module holds one front-panel Module GUI: a copy of it is not pasted beside it.
    const ComponentHandle gui = controller.CreateComponentByType(controller.GetCurrentModule(), 40, 40, 16);
    ASSERT_FALSE(gui.IsNull());
    ASSERT_FALSE(controller.CanInsert(16));
    controller.SetSelected(gui, true);
    CtrlKey('c');
    ASSERT_FALSE(clipboard.IsEmpty());
    CtrlKey('v');
    EXPECT_EQ(contents.GetComponentCount(), 1);
    EXPECT_TRUE(Frame().GetSchematicWindow().GetUndoHistory().GetExecuted().empty());
}

TEST_F(EditorHostTest, TheZoomCommandsStepAndResetTheSchematicWindowsZoom)
{
    Open(Store(kNested, "nested.kvs", false));
    CSchematicModifier& controller = Frame().GetSchematicWindow().GetModifier();
    controller.SetZoomAndOrigin(30, 40, 5.0f);
    EXPECT_TRUE(Frame().RunCommand(kCommandZoomIn));
    EXPECT_EQ(controller.GetZoom(), 6.0f);
    EXPECT_TRUE(Frame().RunCommand(kCommandZoomOut));
    EXPECT_TRUE(Frame().RunCommand(kCommandZoomOut));
    EXPECT_EQ(controller.GetZoom(), 4.0f);
    EXPECT_TRUE(Frame().RunCommand(kCommandResetView));
    EXPECT_EQ(controller.GetZoom(), GetEditorSettings().m_defaultZoom);
    EXPECT_EQ(controller.GetViewOrigin(), (graphics::PointF{0, 0}));
}

} // namespace
} // namespace korvane
