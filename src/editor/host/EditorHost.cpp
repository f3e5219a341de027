/*
 * Ties one design's engine to its window, file, clipboard and sound report. Open must come first,
 * because CreateFrame dereferences the engine and top module it sets; Run then dispatches messages
 * until Quit or the loss of the frame ends the loop. Menu and key commands come back as the
 * handlers that CreateFrame registers. Calls to SetModified and SoundStopped do not look at the
 * sound directly: they post a command to the frame, which later runs ReportSilence. That method
 * compares with the last setup and reason, so that unchanged news is not repeated.
 */
#include "editor/host/EditorHost.h"

#include "editor/host/EditorClipboard.h"
#include "editor/host/EditorCommands.h"
#include "editor/host/EditorFrame.h"
#include "engine/CSynth.h"
#include "engine/PlayingEngine.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "model/persistence/SchematicStream.h"
#include "platform/EditorSettings.h"
#include "platform/File.h"
#include "platform/window/DialogService.h"
#include "platform/window/WindowSystem.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace korvane {

namespace {

// Why the design plays nothing, and what the user can do about it, whole and in short; empty while it plays.
Silence SilenceText(const CSynth& engine)
{
    // With neither kind of output there is no device to ask about, so one text serves as both
    // whole and gist. ShowSilence then hands the frame two equal texts, and no tooltip appears.
    if (!engine.m_pDirectSoundOut && !engine.m_pAsioOut) {
        const std::string none = "the design has no DS Out or ASIO Out: place one from the toolbox's External group "
                                 "and click a device in its list";
        return {none, none};
    }
    Silence silence = GetSilence(engine);
    if (SilenceAwaitsChoice(engine)) {
        const std::string choose = ": click one in its list to play through it";
        silence.whole += choose;
        silence.gist += choose;
    }
    return silence;
}

// No file is there yet, or an empty one (made by touch, say): the design starts empty and is saved there.
bool IsPlaceForNewDesign(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // The type is tested before the error code, since a missing path may set the code as well. A
    // directory or a file with content answers false and is left to the loader.
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    return !error && std::filesystem::is_regular_file(status) && std::filesystem::file_size(path, error) == 0 &&
           !error;
}

} // namespace

EditorHost::EditorHost() = default;

EditorHost::~EditorHost()
{
    // The devices stop before the window that shows the design goes.
    if (m_synth)
        StopPlaying(*m_synth);
    if (m_frame && m_frame->IsCreated())
        m_frame->DestroyWindow();
    m_frame.reset();
    // The members are destroyed after this body. Without an environment, the engine cannot call
    // back into a host that is coming apart.
    if (m_synth)
        m_synth->SetEnvironment(nullptr);
}

void EditorHost::Open(const std::string& path)
{
    // The clipboard's module belongs to the old engine, so it has to go before that engine is
    // replaced below.
    m_clipboard.reset();
    m_path = path;
    std::error_code error;
    m_newDesign = IsPlaceForNewDesign(path);
    auto synth = std::make_unique<CSynth>();
    // The reference stays valid when the pointer is moved into the loader or the result, because
    // the engine object itself does not move.
    CSynth& engine = *synth;
    LoadedSchematic loaded;
    // The design's engine plays as soon as it is loaded, as the focused schematic window's engine does.
    LoadPlaying(engine, [&] {
        if (m_newDesign) {
            loaded.top = NewSchematic(engine);
            loaded.synth = std::move(synth);
            loaded.compressed = GetEditorSettings().m_fileCompression;
        } else {
            loaded = LoadDesignFile(path, GetFileVersion(), std::move(synth));
        }
    });
    // The new engine is still owned by the local result here, so throwing destroys it and leaves
    // the engine member untouched.
    if (!loaded.top)
        throw CFileException("the load of \"" + path + "\" was cancelled");
    m_synth = std::move(loaded.synth);
    m_top = loaded.top;
    m_compressed = loaded.compressed;
    m_synth->m_schematicPath = std::filesystem::absolute(path, error).string();
    m_synth->SetEnvironment(this);
    m_clipboard = std::make_unique<EditorClipboard>(*m_synth);
    m_modified = false;
    // An empty setup never equals a real one, so the ReportSilence call below does a full look. If
    // the design plays, its reason is empty like the one just reset, and nothing is printed.
    m_soundSetup.reset();
    m_silence = {};
    ReportSilence();
}

void EditorHost::ReportSilence()
{
    // Cleared first, so that a change from here on can post another check.
    m_soundCheckPosted = false;
    // Most changes leave the sound as it was; the devices are listed again only when they may not.
    const SoundSetup setup = GetSoundSetup(*m_synth);
    if (setup == m_soundSetup)
        return;
    m_soundSetup = setup;
    Silence silence = SilenceText(*m_synth);
    // A different setup can still give the same reason, which has been told already.
    if (silence.whole == m_silence.whole)
        return;
    m_silence = std::move(silence);
    if (!m_silence.whole.empty() && !SilenceShown(*m_synth)) {
        std::fprintf(stderr, "korvane edit: no sound: %s\n", m_silence.whole.c_str());
        std::fflush(stderr);
    }
    ShowSilence();
}

void EditorHost::ShowSilence()
{
    if (!m_frame || !m_frame->IsCreated())
        return;
    if (m_silence.whole.empty()) {
        // The design plays again: the silence text goes, and the status bar shows what it shows while it plays.
        m_frame->SetStatusTip({}, {});
        m_frame->GetSchematicWindow().ShowPointerStatus();
        return;
    }
    // The pane shows the gist; its tooltip the whole text.
    const std::string shown = "no sound: " + m_silence.gist;
    SetStatusText(shown);
    m_frame->SetStatusTip(shown, "no sound: " + m_silence.whole);
}

bool EditorHost::CreateFrame(const RECT& rect)
{
    // The handlers below use the frame without a null check: they run from the frame's own
    // dispatch, so it exists by then.
    m_frame = std::make_unique<EditorFrame>(*m_synth, *m_top);
    if (!m_frame->CreateFrame(rect, GetTitle())) {
        m_frame.reset();
        return false;
    }
    // The frame is the application's main window: the schematic window's context menus send their commands here.
    WindowSystem::Get().SetMainWindow(m_frame.get());
    m_frame->SetCommand(kCommandSave, [this] { Save(); });
    m_frame->SetCommand(kCommandQuit, [this] { Quit(); });
    m_frame->SetCommand(kCommandUndo, [this] { m_frame->GetSchematicWindow().UndoEditAction(); });
    m_frame->SetCommand(kCommandRedo, [this] { m_frame->GetSchematicWindow().RedoEditAction(); });
    m_frame->SetCommand(kCommandDelete, [this] { m_frame->GetSchematicWindow().DeleteSelection(); });
    m_frame->SetCommand(kCommandSyncPaint, [this] { StartSyncPaint(); });
    m_frame->SetCommand(kCommandCopy, [this] { m_clipboard->Copy(m_frame->GetSchematicWindow()); });
    m_frame->SetCommand(kCommandPaste, [this] { m_clipboard->Paste(m_frame->GetSchematicWindow()); });
    m_frame->SetCommand(kCommandZoomIn, [this] { m_frame->GetSchematicWindow().ZoomIn(); });
    m_frame->SetCommand(kCommandZoomOut, [this] { m_frame->GetSchematicWindow().ZoomOut(); });
    m_frame->SetCommand(kCommandResetView, [this] { m_frame->GetSchematicWindow().ResetView(); });
    m_frame->SetCommand(kCommandSoundCheck, [this] { ReportSilence(); });
    m_frame->AddAccelerators(HostAccelerators());
    m_frame->SetCloseHandler([this] { Quit(); });
    m_frame->GetSchematicWindow().SetFocus();
    // Open looked at the sound before there was a status bar, so its finding is shown now.
    if (!m_silence.whole.empty())
        ShowSilence();
    return true;
}

void EditorHost::Run()
{
    WindowSystem::Get().RunModalLoop([this] { return m_quit || !m_frame || !m_frame->IsCreated(); });
    // The loop also ends when the frame disappears without Quit; HasQuit then answers true as
    // well.
    m_quit = true;
}

bool EditorHost::Save()
{
    // On failure the modified state is not touched, so Quit still asks about the changes.
    try {
        SaveSchematicFile(m_path, *m_synth, *m_top, m_compressed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane edit: %s\n", e.what());
        SetStatusText(std::string("not saved: ") + e.what());
        return false;
    }
    m_newDesign = false;
    std::printf("saved %s\n", m_path.c_str());
    std::fflush(stdout);
    if (m_frame && m_frame->IsCreated())
        m_frame->GetSchematicWindow().MarkSaved();
    else
        m_synth->SetModified(false);
    SetStatusText("saved " + m_path);
    return true;
}

bool EditorHost::Quit()
{
    // Declining returns before anything has changed, so the devices play on and the frame stays.
    if (m_modified) {
        ButtonBoxRequest request;
        request.text = m_path + " has unsaved changes. Quit without saving them?";
        request.title = "Korvane";
        request.buttons = MessageButtons::YesNo;
        request.icon = MessageIcon::Question;
        if (GetDialogService().ButtonBox(request) != kAnswerYes)
            return false;
    }
    m_quit = true;
    if (m_synth)
        StopPlaying(*m_synth);
    // Only the window goes, not the frame object: Quit can be running inside the frame's
    // RunCommand or WindowProc, which still have to return. The destructor frees the object.
    if (m_frame && m_frame->IsCreated())
        m_frame->DestroyWindow();
    return true;
}

void EditorHost::SetModified(bool modified)
{
    // Stored before the frame check, so the state is right without a window too, and before
    // GetTitle reads it.
    m_modified = modified;
    if (!m_frame || !m_frame->IsCreated())
        return;
    m_frame->SetWindowText(GetTitle());
    // A change may have placed, removed or set up a sound-card output.
    PostSoundCheck();
}

void EditorHost::SoundStopped()
{
    if (m_frame && m_frame->IsCreated())
        PostSoundCheck();
}

void EditorHost::PostSoundCheck()
{
    // Several changes before the check runs share one message: three SetModified calls in a row
    // post once. The flag takes the result of the post, so after a failed one the next change
    // tries again. Callers make sure the frame exists.
    if (!m_soundCheckPosted)
        m_soundCheckPosted = m_frame->PostMessage(WM_COMMAND, kCommandSoundCheck);
}

std::string EditorHost::GetTitle() const
{
    // Only the last part of the path is shown: a modified "music/lead" gives "*lead - Korvane".
    const std::string name = std::filesystem::path(m_path).filename().string();
    return (m_modified ? "*" : "") + name + " - Korvane";
}

void EditorHost::StartSyncPaint()
{
    CSchematicWnd& window = m_frame->GetSchematicWindow();
    const std::vector<ComponentHandle>& selection = window.GetModifier().GetSelection();
    // The size is tested first, so front() is never called on an empty selection.
    if (selection.size() != 1 || !selection.front().IsModule())
        return;
    window.m_syncPaint = 1;
    window.m_syncSource = selection.front();
    window.SetStatusText({});
}

void EditorHost::SetStatusText(const std::string& text)
{
    // Without a frame the text is dropped, which lets Save run before CreateFrame.
    if (m_frame && m_frame->IsCreated())
        m_frame->GetStatusBar().SetPaneText(CSchematicWnd::kTextPane, text);
}

} // namespace korvane
