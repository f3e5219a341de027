#pragma once
// EditorHost: the design environment of the edit command. It holds one design: a schematic file loaded into an
// engine of its own (or a new, empty design when the file does not exist yet or is empty), shown in the main frame
// with the inside of its top module in the schematic window. It is the engine's environment object, so the frame's
// title shows when the design has unsaved changes. Saving writes the file in the form it was loaded (plain stream or
// schematic archive; a new design takes the "File Compression" setting) and prints "saved PATH"; quitting with
// unsaved changes asks first.
#include "engine/EditorEnvironment.h"
#include "engine/PlayingEngine.h"
#include "platform/window/WindowTypes.h"

#include <memory>
#include <optional>
#include <string>

namespace korvane {

class CInstModule;
class CSynth;
class EditorClipboard;
class EditorFrame;

class EditorHost : public EditorEnvironment {
public:
    EditorHost();
    // The frame goes before the engine it shows.
    ~EditorHost() override;
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    // Loads the file into a new engine, or starts an empty design for a path where no file or an empty one is, and
    // makes that engine the playing one: the devices the design selects play its whole graph from the start. When
    // the design plays nothing, one line on standard error says why and what to do (and the status bar, once there
    // is one). Raises the loader's CFileException or CArchiveException for a file that cannot be read or is damaged;
    // nothing is written.
    void Open(const std::string& path);
    // Creates the main frame (rect in screen pixels) on the process's window system; false when it cannot be made.
    bool CreateFrame(const RECT& rect);
    // Dispatches messages until the host quits.
    void Run();

    // Writes the design to its file and prints "saved PATH"; a failure is reported on standard error and in the
    // status bar, and the design stays modified. Answers whether it was written.
    bool Save();
    // Quits unless the design has unsaved changes and the user declines to lose them; the devices stop before the
    // window goes. Answers whether it quit.
    bool Quit();
    bool HasQuit() const { return m_quit; }

    // EditorEnvironment: the title follows the modified state; after the change the host looks at the design's
    // sound again (ReportSilence).
    void SetModified(bool modified) override;
    // EditorEnvironment: the host looks at the design's sound again (ReportSilence), which tells why it stopped.
    void SoundStopped() override;
    bool IsModified() const { return m_modified; }
    // "NAME - Korvane", with a "*" before the name while the design is modified.
    std::string GetTitle() const;

    const std::string& GetPath() const { return m_path; }
    bool IsCompressed() const { return m_compressed; }
    // The design started empty because no file, or an empty one, was there.
    bool IsNewDesign() const { return m_newDesign; }
    CSynth& GetSynth() { return *m_synth; }
    CInstModule& GetTopModule() { return *m_top; }
    // Null until CreateFrame.
    EditorFrame* GetFrame() { return m_frame.get(); }
    // Why the design plays nothing (its sound-card output has no device that plays, or it has none) and what to do;
    // empty while it plays.
    const std::string& GetSilenceReason() const { return m_silence.whole; }
    // The clipboard of copy and paste; null until Open.
    EditorClipboard* GetClipboard() { return m_clipboard.get(); }

private:
    // The synchronise painter state with the single selected module as its source; nothing for another selection.
    void StartSyncPaint();
    void SetStatusText(const std::string& text);
    // When the design newly plays nothing, or for another reason than last said: the reason and what to do in one
    // line on standard error (unless the ASIO host has said it) and in the status bar. Said once, until it changes.
    // Once it plays again the status bar's text is the pointer's again.
    void ReportSilence();
    // The silence in the status bar: its gist in the text pane, the whole text in the pane's tooltip; while the
    // design plays, the pointer's text. Nothing before the frame is there.
    void ShowSilence();
    // Has the frame look at the design's sound (ReportSilence) once the messages waiting before are handled.
    void PostSoundCheck();

    std::string m_path;
    std::unique_ptr<CSynth> m_synth;
    // Goes before the engine its module belongs to.
    std::unique_ptr<EditorClipboard> m_clipboard;
    CInstModule* m_top = nullptr;
    bool m_compressed = false;
    bool m_newDesign = false;
    bool m_modified = false;
    bool m_quit = false;
    bool m_soundCheckPosted = false;
    // What the status bar says of the silence: whole and in short.
    Silence m_silence;
    // The engine's sound setup when the silence was last looked at; none before the first look.
    std::optional<SoundSetup> m_soundSetup;
    std::unique_ptr<EditorFrame> m_frame;
};

} // namespace korvane
