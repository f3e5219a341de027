// File Dialog: the request its inputs make (filter, kind, title, start folder, name, extension, flags) as the
// headless dialog service records it, OK and Cancel on its outputs, OK without and with a schematic window, and undo
// through the window's recorded text.
#include "components/gui/CInstFileDialog.h"
#include "editor/CSchematicWnd.h"
#include "platform/window/HeadlessDialogService.h"
#include "platform/window/HeadlessSession.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Runs the component in a small schematic with a dialog service that records requests and hands
// back queued answers. Input links a source to one of the component's inputs, Open queues an
// answer and triggers input 0, and LastRequest and Fired then show what was asked for and which
// outputs reacted. The schematic path set in the constructor is the base for relative start
// folders. The service is installed outside the fixture, so the destructor takes it out again.
class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest()
    {
        auto service = std::make_unique<HeadlessDialogService>();
        // Taken before the move, which empties the unique_ptr. The tests need this pointer to
        // queue answers and read requests.
        m_service = service.get();
        SetDialogService(std::move(service));
        m_dialog = &static_cast<CInstFileDialog&>(m_schematic.Create(103));
        // Output n is linked to input n, so the connector numbers that Fired returns are also the
        // output numbers.
        m_outputs = &m_schematic.Add({kKindString, kKindTrigger, kKindTrigger}, {});
        for (int output = 0; output < 3; ++output)
            m_schematic.Link(*m_dialog, output, *m_outputs, output);
        m_schematic.Synth().m_schematicPath = "/home/user/songs/song.kvs";
    }
    ~FileDialogTest() override { SetDialogService(nullptr); }

    // A source of the kind linked to the input, answering the value.
    test::TestComponent& Input(int input, int kind)
    {
        auto& source = m_schematic.Add({}, {kind});
        m_schematic.Link(source, 0, *m_dialog, input);
        return source;
    }
    void Open(std::optional<std::string> answer)
    {
        // Queued before the trigger, because the dialog is answered within that call. An empty
        // optional stands for Cancel.
        m_service->QueueAnswer(std::move(answer));
        m_dialog->L2R_TriggerId(m_schematic.Synth().NewUniqueId(), 0);
    }
    const HeadlessDialogService::Request& LastRequest() { return m_service->Requests().back(); }
    // The outputs that fired, in order.
    std::vector<int> Fired()
    {
        std::vector<int> fired;
        for (const test::Received& received : m_outputs->m_received)
            if (received.operation == "L2R_TriggerId")
                fired.push_back(received.connector);
        // Cleared so that the next call reports only what fired after this one.
        m_outputs->m_received.clear();
        return fired;
    }

    test::SchematicBuilder m_schematic;
    HeadlessDialogService* m_service = nullptr;
    CInstFileDialog* m_dialog = nullptr;
    test::TestComponent* m_outputs = nullptr;
};

TEST_F(FileDialogTest, WithNothingLinkedItIsAnOpenDialogForFilename)
{
    Open(std::nullopt);
    ASSERT_EQ(m_service->Requests().size(), 1u);
    const auto& request = LastRequest();
    EXPECT_EQ(request.kind, "open");
    EXPECT_EQ(request.file.title, "Choose File");
    EXPECT_EQ(request.file.filter, "All files (*.*)|*.*||");
    EXPECT_EQ(request.file.name, "filename");
    // With the folder input unlinked the folder stays empty, although the schematic has a path.
    EXPECT_EQ(request.file.folder, "");
    EXPECT_EQ(request.file.defaultExtension, "");
    EXPECT_TRUE(request.file.overwritePrompt);
    EXPECT_EQ(Fired(), (std::vector<int>{2}));
    EXPECT_EQ(m_dialog->m_path, "");
    // Other inputs do not open it.
    m_dialog->L2R_TriggerId(m_schematic.Synth().NewUniqueId(), 1);
    EXPECT_EQ(m_service->Requests().size(), 1u);
}

TEST_F(FileDialogTest, TheInputsShapeTheRequest)
{
    auto& filter = Input(1, kKindString);
    auto& type = Input(2, kKindInt);
    auto& title = Input(3, kKindString);
    auto& folder = Input(4, kKindString);
    // Type 0 saves; 1 and 5 open. The default name takes at most three characters of the filter's
    // extension, so "*.text" gives "filename.tex", and a bare "*" adds nothing. A folder loses its
    // drive letter and gets forward slashes and a closing slash. A relative one goes under the
    // schematic's folder, so "takes" becomes "/home/user/songs/takes/", and an empty one gives
    // that folder itself.
    const struct {
        const char* filter;
        int type;
        const char* title;
        const char* folder;
        const char* kind;
        const char* name;
        const char* expectedFolder;
    } cases[] = {
        {"Wave files (*.wav)|*.wav||", 0, "Save as", "C:\\Data\\Waves", "save", "filename.wav", "/Data/Waves/"},
        {"All|*||", 1, "", "", "open", "filename", "/home/user/songs/"},
        {"", 5, "T", "samples\\drums", "open", "filename", "/home/user/songs/samples/drums/"},
        {"Text (*.text)|*.text||", 0, "T", "/srv/x", "save", "filename.tex", "/srv/x/"},
        {"", 1, "T", "takes", "open", "filename", "/home/user/songs/takes/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        filter.m_strings[0] = c.filter;
        type.m_ints[0] = c.type;
        title.m_strings[0] = c.title;
        folder.m_strings[0] = c.folder;
        Open(std::nullopt);
        const auto& request = LastRequest();
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.file.filter, *c.filter ? c.filter : "All files (*.*)|*.*||");
        // A linked but empty title stays empty; "Choose File" appears when the input is unlinked.
        // An empty filter, in contrast, does get the default.
        EXPECT_EQ(request.file.title, c.title);
        EXPECT_EQ(request.file.name, c.name);
        EXPECT_EQ(request.file.folder, c.expectedFolder);
    }
    // Linked only now, so that the cases above see the default name.
    auto& name = Input(5, kKindString);
    auto& extension = Input(6, kKindString);
    name.m_strings[0] = "take1.txt";
    extension.m_strings[0] = "txt";
    Open(std::nullopt);
    EXPECT_EQ(LastRequest().file.name, "take1.txt");
    EXPECT_EQ(LastRequest().file.defaultExtension, "txt");
}

TEST_F(FileDialogTest, OkWithoutAWindowStoresThePathAndTellsBothOutputs)
{
    Open("/home/user/a.wav");
    EXPECT_EQ(m_dialog->m_path, "/home/user/a.wav");
    EXPECT_EQ(m_dialog->R2L_GetString(0, 0, nullptr), "/home/user/a.wav");
    EXPECT_EQ(Fired(), (std::vector<int>{0, 1}));
}

TEST_F(FileDialogTest, OkWithAWindowGoesThroughItsRecordedTextAndUndoes)
{
    // Declared before the window, so that it outlives it.
    test::HeadlessSession session;
    CSchematicWnd window;
    ASSERT_TRUE(window.Create(nullptr, {0, 0, 200, 100}, WS_VISIBLE));
    m_schematic.Synth().m_pEditorWnd = &window;
    // Handles the messages left from creating the window, so that their paints are not counted as
    // the repaint after Open.
    session.System().PumpMessages();
    const int presents = session.System().PresentCount();

    Open("/home/user/a.wav");
    EXPECT_EQ(m_dialog->m_path, "/home/user/a.wav");
    EXPECT_EQ(Fired(), (std::vector<int>{0, 1}));
    EXPECT_GT(session.System().PresentCount(), presents) << "the block is repainted";

    // The window's recorded change, done and undone.
    window.RecordComponentText(m_dialog, "/home/user/a.wav", "/home/user/b.wav", 1);
    EXPECT_EQ(m_dialog->m_path, "/home/user/b.wav");
    ASSERT_TRUE(window.UndoEditAction());
    EXPECT_EQ(m_dialog->m_path, "/home/user/a.wav");
    ASSERT_TRUE(window.RedoEditAction());
    EXPECT_EQ(m_dialog->m_path, "/home/user/b.wav");
    ASSERT_TRUE(window.UndoEditAction());
    // Do, undo, redo and undo each set the path and fire output 0. Output 1 fired for OK in the
    // dialog and stays silent here.
    EXPECT_EQ(Fired(), (std::vector<int>{0, 0, 0, 0}));
    // The window is a local and dies before the schematic, which must not keep a pointer to it.
    m_schematic.Synth().m_pEditorWnd = nullptr;
}

} // namespace
} // namespace korvane
