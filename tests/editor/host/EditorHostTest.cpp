// The editor host without a display: both stored forms load and save back the same stream, a missing file starts
// an empty design, a damaged file raises the loader's error and stays as it was, the title follows the modified
// state, quitting asks while changes are unsaved, and the frame's accelerators come before the schematic window.
#include "editor/ComponentActions.h"
#include "editor/CSchematicWnd.h"
#include "editor/host/EditorCommands.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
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
    EXPECT_EQ(Frame().GetStatusBar().GetPaneText(EditorFrame::kTextPane), "saved " + path);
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
    EXPECT_EQ(status.GetPaneText(EditorFrame::kTextPane), "over a connector");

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
    EXPECT_EQ(status.GetPaneRect(EditorFrame::kCpuPane).right, client.Width());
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

} // namespace
} // namespace korvane
