#pragma once
// CSynth: the engine root of one schematic tree. It owns the root module, the two executable code buffers, the main
// sound process with its data block, the running sample counter and the sample rate; every component reaches it
// through its parent chain (GetSynth). It keeps the registries of the special components that the compile driver,
// the run loop and the device callbacks find without walking the graph, hands out the unique wave numbers, and is
// the channel through which components talk to their host (the plug-in callback).
//
// The graph compilation is in CSynthCompile.cpp, the run loop in CSynthProcess.cpp, the sound-card block callbacks
// in CSynthDevice.cpp, the registries in CSynthRegistries.cpp and the PC keyboard and MIDI intake in CSynthMidi.cpp.
#include "engine/EngineRepaints.h"
#include "model/persistence/BitmapStore.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/WindowTypes.h"
#include "runtime/CEnginePushes.h"
#include "runtime/PluginMode.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CAsioInput;
class CAsioOutput;
class CCompileTarget;
class CDirectSoundOutput;
class CInstCustom;
class CInstDynBase2;
class CInstModule;
class CInstWirelessOut;
class CKeyListener;
class CWnd;
class CSoundCardOutput;
class CSoundProcess;
class EditorEnvironment;
class ExecutableBuffer;
namespace graphics {
class Region;
}
class ProgressCounter;
class SchematicWindow;
struct SchematicStatistics;

// The current format version of the schematic stream.
std::int16_t GetFileVersion();

// ---- Process-wide engine state ----

enum class SoundDriver : int { None = 0, DirectSound = 1, Asio = 2 };

// The library runs inside an exported stand-alone application.
extern std::atomic<bool> ApplicationMode;
// The host changed a parameter; until the plug-in editor's update clears it, invalidations are queued.
extern std::atomic<bool> HostChangePending;
// The processor reports SSE2; components with SSE2 program variants read it.
extern std::atomic<bool> HasSse2;
// Which sound-card path drives audio.
extern std::atomic<SoundDriver> ActiveDriver;
// The ASIO In and ASIO Out components of the engine that plays through ASIO, or null.
extern std::atomic<CAsioInput*> ActiveAsioIn;
extern std::atomic<CAsioOutput*> ActiveAsioOut;

// The ASIO host's block callback: ASIO In takes the inputs, ASIO Out renders the outputs of the engine that plays
// through ASIO, and that engine's CPU meter is updated. Without such an engine every output buffer gets frames
// zero cells. Answers 0.
int AsioBufferSwitch(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                     int samplePosition);

// Appends every Timing Info component of the module and of its sub-modules, at any depth, in component order.
void CollectTimingInfo(CInstModule* module, std::vector<CInstCustom*>& list);

// PluginMode set and ApplicationMode clear.
bool IsPluginOnlyMode();

// The plug-in callback: (user data, kind, data).
using PluginCallback = void (*)(void* user, int kind, void* data);

class CSynth {
public:
    // Kinds of the plug-in callback.
    static constexpr int kProgramChanged = 0;
    static constexpr int kMidiToHost = 1;
    static constexpr int kParameterAutomation = 2;
    static constexpr int kEditorRedraw = 3;
    static constexpr int kLatency = 4;

    // Size of each code buffer.
    static constexpr int kCodeBufferSize = 50000;
    // The most samples of a host block that one piece hands to the VST inputs; a caller cuts longer blocks.
    static constexpr int kMaxHostInputPiece = 16384;

    CSynth();
    ~CSynth();
    CSynth(const CSynth&) = delete;
    CSynth& operator=(const CSynth&) = delete;

    // The unique-number counter, post-incremented.
    int NewUniqueId() { return m_nextId++; }

    CInstModule* GetRootModule() const { return m_pRootModule.get(); }
    // The pushes that threads of their own make into this engine's design, and the frees that wait for them.
    CEnginePushes& GetPushes() { return m_pushes; }

    // ---- Registries (CSynthRegistries.cpp) ----
    // "Once" adds keep one entry per component; removes take out every occurrence unless said otherwise. The
    // registries the run loop reads (outputs, VST inputs, hosted plug-ins, live sound processes, post-block
    // listeners) change only under the engine lock.

    // The detachable-source list: components that leave and rejoin the engine's registries when they are deleted
    // with undo. A null component is refused.
    bool AddWirelessSource(CInstCustom* component);
    bool RemoveWirelessSource(CInstCustom* component);
    const std::list<CInstCustom*>& GetWirelessSources() const { return m_wirelessSources; }

    bool AddPresetManager(CInstCustom* component);
    bool RemovePresetManager(CInstCustom* component);
    void AddDebug(CInstCustom* component);
    void RemoveDebug(CInstCustom* component);
    void AddAfterLoad(CInstCustom* component);
    void RemoveAfterLoad(CInstCustom* component);
    void AddMonoToFloat(CInstDynBase2* tap);
    void RemoveMonoToFloat(CInstDynBase2* tap);
    void AddMonoToGraph(CInstDynBase2* tap);
    void RemoveMonoToGraph(CInstDynBase2* tap);
    void AddPostBlockListener(CInstCustom* component);
    void RemovePostBlockListener(CInstCustom* component);
    void AddHostedPlugin(CInstCustom* component);
    void RemoveHostedPlugin(CInstCustom* component);
    void AddPolySource(CInstCustom* component);
    void RemovePolySource(CInstCustom* component);
    // The MidiToVoices components, which a full recompile resets.
    void AddMidiToVoices(CInstCustom* component);
    void RemoveMidiToVoices(CInstCustom* component);
    void AddPolyToMono(CInstCustom* component);
    void RemovePolyToMono(CInstCustom* component);
    bool AddSamplePosition(CInstCustom* component);
    bool RemoveSamplePosition(CInstCustom* component);
    bool AddSampleRateListener(CInstCustom* component);
    bool RemoveSampleRateListener(CInstCustom* component);
    // The live sound processes: those with a registered channel, which the run loop gives their release
    // bookkeeping after every block.
    void AddSoundProcess(CSoundProcess* process);
    void RemoveSoundProcess(CSoundProcess* process);
    const std::vector<CSoundProcess*>& GetLiveProcesses() const { return m_liveProcesses; }
    // Appended; the remove takes out the first occurrence and answers whether there was one.
    void AddVstInput(CInstCustom* input);
    bool RemoveVstInput(CInstCustom* input);
    void AddOutput(CInstCustom* output);
    bool RemoveOutput(CInstCustom* output);

    // The Key Down and Key Up components: appended once; the removes take out every occurrence.
    void AddKeyDown(CKeyListener* component);
    void AddKeyUp(CKeyListener* component);
    void RemoveKeyDown(CKeyListener* component);
    void RemoveKeyUp(CKeyListener* component);
    const std::vector<CKeyListener*>& GetKeyDownList() const { return m_keyDown; }
    const std::vector<CKeyListener*>& GetKeyUpList() const { return m_keyUp; }

    // Fires output 0 of every After Load component with a new unique id.
    void TriggerAfterLoad();
    // Release bookkeeping of every live sound process after a device block.
    void UpdateAllReleases(int samples);

    // ---- Mouse capture ----
    // The window showing this engine captures the mouse, so that a drag goes on outside it; or releases it.
    void CaptureMouse();
    void ReleaseMouseCapture();

    // ---- Sample rate ----
    float GetSampleRate() const { return static_cast<float>(m_sampleRate); }
    // False, telling nobody, when the rate is the current one; otherwise every listener is told in order.
    bool SetSampleRate(int rate);

    // ---- Compilation (CSynthCompile.cpp) ----
    // Nothing while loading; in plug-in mode, CompilePlugin. Elsewhere there is no compiled code until a sound card
    // plays.
    void Recompile(bool resetVoices);
    // Lays out a new main data block, writes the per-sample and initialisation routines, builds the output-slot
    // table, initialises the four lanes and runs the initialisation routine, all under the engine lock.
    void CompilePlugin(bool resetVoices);
    // Under the engine lock, the active output component compiles the graph into its own buffers with the pass id;
    // the voice sources then collect their consumers from its data block. Answers the new value of m_nextId.
    int CompileForDevice(bool resetVoices);
    // Re-emits the code into the current layout after a stream relink, once per relink wave.
    void CompileOutput(int relinkId);
    // Under the engine lock: with recompile, a recompile while a sound card plays; with refreshChildren, every
    // component of the current module that is not a module refreshes. Nothing while m_noRefresh is set.
    void Refresh(bool recompile, bool relinkWireless, bool refreshChildren);
    // The sound process whose data block the active path uses.
    CSoundProcess* GetActiveSoundProcess() const;
    // Whether the voice sections of the last compile fitted a data block (a sound card's compile stops when not).
    bool VoiceDataLaidOut() const { return m_voiceDataLaidOut; }

    // ---- Run loop (CSynthProcess.cpp) ----
    // One piece of a host block (at most kMaxHostInputPiece samples): the VST inputs get their host channels
    // through SetHostInput, then Process.
    void ProcessBlock(float** inputs, float** outputs, int count, int start, bool commit, bool replace);
    // Runs the per-sample routine count times, storing (replace) or adding lane 0 of every output slot into the
    // host's output channels. The host arrays hold inputCount and outputCount channels; components beyond them
    // get no host channel.
    void Process(int count, float** outputs, int start, bool commit, bool replace);
    // The host's channel counts (what the plug-in reported); -1 means as many as there are components.
    void SetHostChannelCounts(int inputs, int outputs);
    // The DirectSound layer's block of interleaved 16-bit stereo (sampleCount 16-bit values): Direct Sound Out
    // renders it while DirectSound plays, otherwise it is silence; the CPU meter is updated either way, except
    // while the engine is closing.
    void RenderDirectSoundBlock(int sampleCount, std::int16_t* buffer);
    // Hosted plug-ins process whenever their ring position reaches a multiple of 256: the generated code runs in
    // pieces that end there. The length of the next piece, at most wanted; then, after a piece of that many
    // samples, every hosted plug-in processes what it has completed.
    int HostedPieceLength(int wanted) const;
    void ProcessHostedPieces(int frames);
    // The same for the device callbacks, which drive the hosted plug-ins only in the internal mode (their editors
    // idle on the window thread, never here).
    int DeviceHostedPieceLength(int wanted) const;
    void ProcessHostedForDevice(int frames);

    // ---- Sound-card drivers (CSynthDrivers.cpp) ----
    // The driver moves between none, DirectSound and ASIO only through these four; none of them does anything in
    // plug-in-only mode. Driver starts and stops run while device renders give up waiting for the engine lock.
    // Opens the Direct Sound Out's selected device; nothing without one. A device that does not open leaves no
    // driver active.
    void StartDirectSound();
    // While DirectSound is active: closes the stream; with tellComponent the Direct Sound Out forgets its device.
    void StopDirectSound(bool tellComponent);
    // Opens the driver selected in ASIO In (preferInput, when it has a selection) or else in ASIO Out, and lets the
    // other component follow; nothing without an ASIO Out. A driver that does not open leaves no driver active.
    void StartAsio(bool preferInput);
    // While ASIO is active: stops the ASIO host; with tellComponents both ASIO components forget their drivers.
    void StopAsio(bool tellComponents);
    // The ASIO driver's rate while ASIO is active, else 44,100.
    void SetDeviceSampleRate();
    // The ASIO host's notice that the driver's rate changed: a message, nothing more.
    static void AllSampleRateChanged(double rate);
    bool HasDirectSoundDevice() const;
    int GetDirectSoundDevice() const;
    bool HasAsioDevice() const;
    int GetAsioDevice() const;
    // The ASIO host's sizes while ASIO is active, else 0.
    int GetAsioBufferSize() const;
    int GetAsioMinSize() const;
    int GetAsioMaxSize() const;
    int GetAsioGranularity() const;

    // ---- CPU meter ----
    // Called once per processed device block with its load in percent and its length in seconds.
    void UpdateCpuLoad(float load, float blockSeconds);

    // ---- Plug-in callback ----
    void SetCallback(PluginCallback callback, void* user);
    void NotifyHostProgramChanged();
    void SendMidiToHost(int status, int channel, int data1, int data2);
    void SendPresetToHost(int parameter, float value);

    // ---- MIDI intake and the PC keyboard (CSynthMidi.cpp) ----
    void SendMidiToInputs(int status, int channel, int data1, int data2);
    void SendMidiToChannelComponent(int device, int status, int channel, int data1, int data2);
    bool HasPcKeyboardInput() const { return m_pKeyboardMidiIn != nullptr; }
    // The MIDI In that the PC keyboard plays lets it go (its "PC Keyboard" entry toggles off); without one, the first
    // MIDI In of the module tree whose entry is not selected takes it.
    void TogglePcKeyboardInput();
    // The design has a MIDI input that the PC keyboard plays (an XMIDI In, or a MIDI In on "PC Keyboard"): letter
    // and digit keys then play notes instead of editing.
    bool HasMidiIn() const { return m_pHostMidiIn || m_pKeyboardMidiIn; }
    // Both MIDI inputs that the PC keyboard plays send all-notes-off on their output.
    void AllNotesOffMidiIn();
    // Every Key Down (Key Up) component in list order hears the key first, then the PC keyboard plays its note.
    void OnKeyDown(int vk, int repeat, int flags);
    void OnKeyUp(int vk, int repeat, int flags);
    // The note of a PC-keyboard key, or -1 for an unmapped key.
    static int KeyToNote(int vk);

    // ---- Presets (CSynthPresets.cpp) ----
    // A program change begins: under the engine lock the preset nesting counter rises and the loading, the
    // relink-suspended and the preset-change flags are set; a quiet change also raises the quiet counter.
    void BeginPresetChange(bool quiet);
    // The end of the change begun with the same flag: the flags clear, the counters fall.
    void EndPresetChange(bool quiet);
    // While above zero, parameter components take a new program's values without triggering their outputs.
    bool IsQuietProgramChange() const { return m_quietProgramChanges > 0; }
    // With the nesting counter raised, every registered Preset Manager reads its program count from its input.
    void RefreshPresetManagers();
    // The host MIDI input (XMIDI In) releases every held note.
    void AllNotesOffInputs();

    // ---- Front-panel repaints (CSynthRepaint.cpp) ----
    // A repaint request for the editor window: the component's whole view (no rectangle), a rectangle of client
    // pixels (with or without a component), or the whole window (neither). Nothing without an editor window, while
    // m_redrawHold is above zero or while the window is hidden. While the host changes parameters
    // (HostChangePending) the request is queued and the plug-in callback asked for an editor update (kind 3) when
    // the queue was empty or the whole view becomes dirty; RedrawPendingViews then draws the queue.
    void InvalidateArea(CInstCustom* component, bool hasRect, int left, int top, int right, int bottom,
                        bool refreshNavigator);
    // Before all that, a second window (m_pSecondWnd) is invalidated whole; after a request that reached the editor
    // window, with refreshNavigator and the setting "Navigator Updates" below 2, the window's controller redraws
    // its navigator (every cell when the setting is 0, else the current cell).
    // The region (grid units relative to the component) of the component, in the view of the component's parent
    // module; each conversion to pixels truncates, the size grows by two pixels.
    void InvalidateRegion(CInstCustom* component, const graphics::Region* region);
    // The plug-in editor's update: the queued repaints go to the window for the component, then the queue empties.
    void RedrawPendingViews(CInstCustom* component);
    bool IsWholeViewInvalid() const { return m_wholeViewInvalid; }
    const std::vector<RECT>& GetInvalidRects() const { return m_invalidRects; }

    // The editor window's controller redraws (its navigation strip follows; keepPosition keeps the strip where it
    // is); nothing without an editor window.
    void RedrawEditorController(bool keepPosition);
    // The editor window's back buffers are rendered anew and shown at once; nothing without an editor window.
    void InvalidateEditorBuffers();
    // The requests above may come from any thread. Only the window thread draws: on another one a request is kept
    // while the editor window is set, and the window has its thread call PaintDeferredRepaints, which makes the
    // requests kept, in order, for the components still in the module shown; then, without the engine lock, it
    // does the work kept for components (HandToWindowThread), one piece after the other.
    void PaintDeferredRepaints();
    // What a trigger does to windows and to the editor's undo list (a dialog shown, a choice recorded): false on the
    // window thread and without a window system, where the caller does it now; otherwise the work is kept for the
    // window that shows the engine (or the next one to show it) and done on its thread. ForgetWindowWork drops what
    // is kept for the component.
    bool HandToWindowThread(const CInstCustom& component, std::function<void()> work);
    void ForgetWindowWork(const CInstCustom& component);
    // The editor window (null: none), set and cleared under the engine lock on the window thread, so that a tick
    // under the lock on another thread either finds the window or finds none.
    void SetEditorWindow(SchematicWindow* window);

    // ---- Other services ----
    // The folder against which components resolve relative file names.
    std::string GetBaseFolder() const;
    // The schematic window showing this engine as a window of the window layer, or null.
    CWnd* GetEditorWindow() const;
    // The editor window hands its next popup-menu command to the callback (SetPopupCallback); false without one.
    bool SetEditorPopupCallback(PopupCommandCallback callback, void* userData);
    // The editor window forgets its popup callback (a menu closed without a choice).
    void ClearEditorPopupCallback();
    // ---- Module navigation of the editor (CSynthNavigation.cpp) ----
    // The module becomes the current one: the module shown so far lays out its connectors, its components hear
    // that the view leaves them and are detached from the window; entering a module adds one to the navigation
    // depth, showing the root module clears it; the new module's components are attached to the window with the
    // zoom and origin (pixels) and hear that the view enters. Nothing for a null module.
    void ShowModule(CInstModule* module, SchematicWindow* window, float zoom, int originX, int originY);
    // Navigation also keeps the navigation strip's index: entering a child of the current module adds one, showing
    // the root module sets -1 and forgets the properties owner, and going to the properties owner's parent sets 0.
    // The module's properties panel becomes the current module: it lies inside the module itself (its Module
    // Properties GUI is one of the module's components), which becomes the properties owner; the index is 0. The
    // module shown so far is left and the module entered as ShowModule does.
    void ShowModuleProperties(CInstModule* module, SchematicWindow* window, float zoom, int originX, int originY);
    // The same for the module at input 0 of a module reference, which is remembered for the variable overlay (the
    // variable base becomes 0); the depth is cleared. Nothing when no module is there.
    void ShowReferencedModule(CInstCustom* reference, SchematicWindow* window, float zoom, int originX, int originY);
    // How many modules the editor entered since it last showed the root module.
    int GetNavigationDepth() const { return m_navigationDepth; }

    // ---- The editor's host ----
    // The environment object of the program that hosts the editor (not owned), or null.
    void SetEnvironment(EditorEnvironment* environment) { m_pEnvironment = environment; }
    EditorEnvironment* GetEnvironment() const { return m_pEnvironment; }
    // Hands the document-modified state to the environment object; nothing without one.
    void SetModified(bool modified);
    // Hands the monitor flag to the environment object; nothing without one.
    void SetMonitorMode(bool monitor);
    // A module synchronisation id that no module of the tree carries once the ids have gone round.
    std::int16_t NewSyncId();
    // Asks the schematic window to redraw the component's connector strips (its connectors changed; wide: 25 grid
    // units out from them, for labels); the navigator follows when asked, as for InvalidateArea.
    void RedrawComponentInEditor(CInstCustom* component, bool wide, bool refreshNavigator);
    // Zeroes the record and counts the items of the root module's tree into it; answers the record.
    SchematicStatistics& CountItems(SchematicStatistics& record);

    // ---- Wireless links ----
    // The wireless-output list, in registration order: a wireless output appends itself when it is built with an
    // engine root and when its deletion is undone, and removes every entry equal to itself when it goes.
    void AddWirelessOutput(CInstWirelessOut* output);
    void RemoveWirelessOutput(CInstWirelessOut* output);
    const std::list<CInstWirelessOut*>& GetWirelessOutputs() const { return m_wirelessOutputs; }
    // Every registered wireless output forgets its receivers, in list order; takes no lock.
    void ClearWirelessLinks();
    // Under the engine lock: every registered wireless output forgets its receivers, then every one rebuilds its
    // matches, both in list order. A receiver's transmitters therefore come in registration order.
    void RelinkWireless();

    // ---- Fields of the component model ----
    // Unique-number counter: one number marks one wave or one compile pass. Atomic: worker threads (Trigger
    // Thread, Note Event) push, and so draw numbers, without the engine lock.
    std::atomic<int> m_nextId{0};
    // While above zero the engine performs no front-panel invalidation and no redraw.
    int m_redrawHold = 0;
    // Raised while a trigger is delivered over an output with more than one link.
    int m_fanOutDepth = 0;
    // While set, output data slots write no values (engine teardown, program changes).
    bool m_valueWriteHold = false;
    // The load or save progress counter registered with the engine, or null.
    ProgressCounter* m_pProgress = nullptr;
    // Set only while an exporter writes the top module of an exported file, and the module it writes.
    bool m_exportMode = false;
    // Set by the plug-in export from "Save SSE with plugin" while it saves: Code components then also store their
    // code for the other processor form.
    bool m_exportSse = false;
    CInstModule* m_pExportModule = nullptr;
    // The module exported last and the name it was exported under: the next export of it proposes that name.
    CInstModule* m_pLastExportedModule = nullptr;
    std::string m_lastExportedName;
    // The module the schematic editor shows.
    CInstModule* m_pCurrentModule = nullptr;
    // The module whose properties panel the editor shows, or null.
    CInstModule* m_pPropertiesOwner = nullptr;
    // The navigation index kept for the editor's navigation strip; -1 at the root module.
    int m_navIndex = -1;
    // The schematic window showing this engine, or null (see SetEditorWindow).
    SchematicWindow* m_pEditorWnd = nullptr;
    // The dialog window a Custom Dialog component shows modally, or null.
    CWnd* m_pOpenDialog = nullptr;
    // A second window showing this engine, or null: every front-panel repaint request invalidates it whole.
    CWnd* m_pSecondWnd = nullptr;
    // Set to 1 when a link's loop warning changes while its module is the current module.
    std::uint8_t m_repaintRequest = 0;
    // Set by the schematic editor while it draws modules without their marks (panel frame, properties badge).
    bool m_plainDrawing = false;
    // Raised by the window around renders that reuse the panels' cached pictures: panels draw their last picture.
    bool m_panelCache = false;
    // Raised by the editor while it repaints a single component (its block, with the links) into a window.
    bool m_componentPainting = false;
    // Raised by the editor while it paints a module's contents without panel caching: panels draw straight.
    bool m_directDraw = false;
    // The module whose panel receives the current mouse-button message, or null.
    CInstModule* m_pMouseModule = nullptr;
    // The component that holds the mouse for a drag of one of its handles (the capture owner): at most one, and
    // while it is set no other component starts a drag. Cleared by the owner when its drag ends.
    CInstCustom* m_pCaptureOwner = nullptr;
    // What makes the window showing this engine capture the mouse (true) or release it (false); the window installs
    // it. Without one (headless) capturing does nothing.
    std::function<void(bool capture)> m_mouseCaptureHook;
    // Kept by module navigation for the variable overlay.
    CInstCustom* m_pVarTarget = nullptr;
    int m_varBase = -1;
    // Format version written and expected by this engine.
    std::int16_t m_fileVersion;
    // The pictures of the schematic's Bitmap components; stored ahead of the top module.
    BitmapStore m_bitmapStore;

    // ---- Engine state ----
    // Id of the last stream relink that CompileOutput handled.
    int m_lastRelinkId = -1;
    // Clear while the last full compile stopped because its data did not fit: CompileOutput then writes no code
    // that would address the layout it left.
    bool m_dataLaidOut = true;
    // Clear while the voice sections of the last compile did not fit a data block.
    bool m_voiceDataLaidOut = true;
    // Set first thing by the destructor; from then on the run loop produces silence.
    std::atomic<bool> m_closing = false;
    // While set, Recompile does nothing (the plug-in shell loading a schematic, a program change).
    std::atomic<bool> m_loading = false;
    // Clear while the plug-in shell loads its schematic, until the top module is wired; Graph Create ignores
    // its Set input meanwhile.
    std::atomic<bool> m_initialised = true;
    // While set, Refresh does nothing.
    std::atomic<bool> m_noRefresh = false;
    int m_sampleRate = 44100;
    // Running sample counter handed to the generated code in ecx.
    std::int32_t m_sampleCounter = 0;
    // The engine's own sound process; its data block is the main data block.
    CSoundProcess* m_pMainProcess = nullptr;
    // The per-sample and the initialisation routines.
    std::uint8_t* m_pSampleCode = nullptr;
    std::uint8_t* m_pInitCode = nullptr;
    int m_codeBufferSize = kCodeBufferSize;
    // Per entry of m_outputs, the address in the main data block of the cell whose lane 0 feeds it, or null.
    std::vector<float*> m_outputSlots;
    // The host input components: the plug-in's host MIDI input and the MIDI In whose "PC Keyboard" is selected.
    CInstCustom* m_pHostMidiIn = nullptr;
    CInstCustom* m_pKeyboardMidiIn = nullptr;
    // The MIDI In component that opened MIDI input device i, and the MIDI Out that holds output device i.
    CInstCustom* m_midiInByDevice[100] = {};
    CInstCustom* m_midiOutByDevice[100] = {};
    // Preset changes under way (nested), quiet ones among them, and whether one is in progress.
    int m_presetNesting = 0;
    std::atomic<int> m_quietProgramChanges = 0;
    std::atomic<bool> m_presetChanging = false;
    // The superseded sound-card output singletons.
    CInstCustom* m_pLeftOut = nullptr;
    CInstCustom* m_pRightOut = nullptr;
    // The schematic's device components, null when absent.
    CAsioInput* m_pAsioIn = nullptr;
    CAsioOutput* m_pAsioOut = nullptr;
    CDirectSoundOutput* m_pDirectSoundOut = nullptr;
    // One latch per virtual-key code: the key's note is on.
    std::uint8_t m_keyLatch[256] = {};
    // The full path of the schematic file in the design environment; empty in a plug-in.
    std::string m_schematicPath;
    // The CPU meter: the running mean, audio seconds and blocks of the current window, and the published load in
    // percent (-1 idle), which the schematic window reads without the lock.
    float m_cpuAverage = 0.0f;
    float m_cpuSeconds = 0.0f;
    int m_cpuBlocks = 0;
    std::atomic<float> m_cpuLoad = -1.0f;
    // Debug components registered, and whether there are any.
    bool m_debugging = false;

    // ---- Registries ----
    std::list<CInstCustom*> m_presetManagers;
    std::vector<CInstCustom*> m_debugComponents;
    std::vector<CInstCustom*> m_afterLoad;
    std::vector<CInstDynBase2*> m_monoToFloatTaps;
    std::vector<CInstDynBase2*> m_monoToGraphTaps;
    std::vector<CInstCustom*> m_postBlock;
    std::vector<CInstCustom*> m_hostedPlugins;
    std::vector<CInstCustom*> m_polySources;
    std::vector<CInstCustom*> m_polyToMono;
    std::vector<CInstCustom*> m_midiToVoices;
    std::vector<CKeyListener*> m_keyDown;
    std::vector<CKeyListener*> m_keyUp;
    std::list<CInstCustom*> m_samplePositions;
    std::list<CInstCustom*> m_sampleRateListeners;
    // In registration order: entry i serves host input i, entry j of m_outputs host output j.
    std::vector<CInstCustom*> m_vstInputs;
    std::vector<CInstCustom*> m_outputs;

private:
    // The output component of the sound card that plays, when it has a device selected; else null.
    CSoundCardOutput* GetPlayingOutput() const;
    // The repaint requests kept for the window thread, made under the engine lock.
    void PaintKeptRepaints();
    // A new module without parent or type record at grid position (10, 10) becomes the root and current module;
    // then the graph is compiled.
    void CreateRootModule();
    // The start of every full compile: the active sound process is disconnected, and with resetVoices every voice
    // source resets its voices.
    void PrepareCompile(bool resetVoices);
    // The module shown so far lays out its connectors and leaves the window; the module becomes the current one,
    // attached to the window with the zoom and origin; entering a module other than the root adds to the depth.
    void SwitchModule(CInstModule* module, SchematicWindow* window, float zoom, int originX, int originY);
    // Every Poly to Mono lays out its per-voice section, in registration order. False when the sections pass the
    // largest data block: then every voice source has reset its voices, so that no voice block is written with the
    // new layout.
    bool LayOutPolySections(int id);
    // The end of every full compile: the voice sources find their consumers in the new data block.
    void CollectVoiceConsumers(int id, std::uint8_t* dataBlock);
    // Stops a compile whose code or data does not fit (both routines return at once): no output reads a cell. The
    // reason follows "error: " in the message.
    void AbandonCompile(const std::string& reason);
    // The code buffers become writable with a return at the start of both routines, and executable again.
    void OpenCodeBuffers();
    void CloseCodeBuffers();
    // Emits one stage of the code that feeds the outputs and the taps.
    void CompileStage(int id, CCompileTarget& target, int stage, std::uint8_t* buffer, int* position);
    // Writes both routines for the pass; false when they do not fit.
    bool CompileRoutines(int id);
    // Writes the value of every output slot into the host channels of one sample.
    void WriteOutputs(float** outputs, int index, int outputCount, bool replace) const;
    // Calls the plug-in callback when one is installed.
    void Callback(int kind, void* data);
    // The PC keyboard's note-on or note-off to the MIDI input components, on the keyboard's channel.
    void SendKeyNote(int status, int note);
    // Sends a MIDI event out of output 0 of a MIDI input component.
    static void FireMidi(CInstCustom* component, int id, int status, int channel, int data1, int data2);
    // InvalidateRegion with the region's bounds.
    void InvalidateBounds(CInstCustom* component, const graphics::RectF& bounds);
    // Whether the component lies in the module shown (compared by address: it may have gone).
    bool ShowsComponent(const CInstCustom* component) const;

    std::list<CInstCustom*> m_wirelessSources;
    std::list<CInstWirelessOut*> m_wirelessOutputs;
    std::vector<CSoundProcess*> m_liveProcesses;
    CEnginePushes m_pushes;
    std::unique_ptr<CInstModule> m_pRootModule;
    std::unique_ptr<ExecutableBuffer> m_sampleCodeBuffer;
    std::unique_ptr<ExecutableBuffer> m_initCodeBuffer;
    PluginCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
    // The post-block listeners of the current block, told after the lock is released.
    std::vector<CInstCustom*> m_postBlockSnapshot;
    int m_hostInputCount = -1;
    int m_hostOutputCount = -1;
    EditorEnvironment* m_pEnvironment = nullptr;
    int m_navigationDepth = 0;
    std::int16_t m_syncIdCounter = 1;
    bool m_syncIdWrapped = false;
    // The queued repaints: the whole view is dirty, or these rectangles are.
    bool m_wholeViewInvalid = false;
    std::vector<RECT> m_invalidRects;
    // The repaint requests of other threads, waiting for the window thread.
    EngineRepaints m_repaints;
};

} // namespace korvane
