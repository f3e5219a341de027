#pragma once
// CVstPluginHost: the host side of one VST 2 plug-in that a "VST plugin" component runs inside a schematic. It loads
// the plug-in library, checks the record the entry hands back, opens it with fixed settings (the engine's sample
// rate, block size 256, resumed), forwards dispatcher calls, and answers the plug-in's calls back through
// HostAudioMaster, the one host callback every hosted plug-in gets. The wrapper keeps itself in the record's user
// field; that is how the callback finds it and its owner.
//
// What the plug-in sends or asks that reaches the owner (MIDI events, display updates) runs at once inside the
// plug-in's process call; anywhere else (on a thread of the plug-in's own, or inside a call into it on the window
// thread: its editor's idle or open, a parameter set from the editor) it is recorded and the call returns at once,
// and the wrapper's own thread delivers it once that call has returned (CPluginThreadCalls).
#include "components/host/CPluginThreadCalls.h"
#include "platform/SharedLibrary.h"
#include "platform/VstInterface.h"
#include "platform/VstRecordCheck.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

class CEnginePushes;
class CInstVstPlugin;

class CVstPluginHost {
public:
    // Load results.
    static constexpr int kLoaded = 0;
    static constexpr int kNotLoadable = -1;
    static constexpr int kNoEntry = -2;
    static constexpr int kNoPlugin = -3;
    // The block size the plug-in is told last, and the length of every block it is given.
    static constexpr int kBlockSize = 256;
    // More pins than this is a record the wrapper does not trust.
    static constexpr int kMaxPins = vst::kMaxRecordPins;

    // The owner's engine is the one whose pushes the plug-in's calls from threads of its own are; the calls reach the
    // owner only once ReachOwner says its pins exist.
    explicit CVstPluginHost(CInstVstPlugin* owner);
    ~CVstPluginHost();
    CVstPluginHost(const CVstPluginHost&) = delete;
    CVstPluginHost& operator=(const CVstPluginHost&) = delete;

    // Loads the library at the native path and opens the plug-in: kLoaded, or one of the failures, which leave the
    // wrapper unloaded.
    int Load(const std::string& path);
    vst::VstIntPtr Dispatch(std::int32_t opcode, std::int32_t index = 0, vst::VstIntPtr value = 0,
                            void* pointer = nullptr, float opt = 0.0f);
    // The plug-in's answer to effCanDo is above 0.
    bool CanDo(const std::string& text);
    bool ReceivesMidi() { return CanDo("receiveVstMidiEvent"); }
    bool SendsMidi() { return CanDo("sendVstMidiEvent"); }
    // The rate the plug-in runs at and the time information reports; a loaded plug-in is suspended, told the new
    // rate and resumed.
    void SetSampleRate(double rate);
    // Moves the time information's sample position on by the samples the plug-in processed.
    void AdvanceTime(int frames) { m_time.samplePos += frames; }

    bool IsLoaded() const { return m_loaded; }
    vst::AEffect* GetEffect() const { return m_effect; }
    CInstVstPlugin* GetOwner() const { return m_owner; }
    // The owner's pins exist (called under the engine lock, after they were built): what the plug-in sends or asks
    // from now on reaches it.
    void ReachOwner(CInstVstPlugin* owner) { m_owner = owner; }
    // The component has left the engine: what the plug-in sends or asks from now on reaches it no more.
    void LeaveOwner() { m_owner = nullptr; }
    const std::string& GetName() const { return m_name; }
    bool IsSynth() const { return m_synth; }
    int GetNumInputs() const { return m_numInputs; }
    int GetNumOutputs() const { return m_numOutputs; }
    bool NeedsIdle() const { return m_needsIdle; }
    const vst::VstTimeInfo& GetTimeInfo() const { return m_time; }

    // The host callback of every hosted plug-in.
    static vst::VstIntPtr HostAudioMaster(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                          vst::VstIntPtr value, void* pointer, float opt);

private:
    vst::VstIntPtr Answer(std::int32_t opcode, void* pointer);
    // A call of the plug-in that reaches the owner. Inside the plug-in's process call (or any call made under the
    // engine lock) it is delivered at once: the lock is held, and the owner cannot leave meanwhile. Anywhere else it
    // is recorded, for the owner there is now (none before the owner's pins exist or once it has left), and
    // delivered later: a thread that holds the plug-in's mutex while it calls (the window thread too, inside the
    // editor's idle call) never waits for the engine lock that the audio thread holds while it waits for that mutex.
    // False when the call is dropped.
    bool Ask(const CPluginThreadCalls::Call& call);
    // Delivers a call to the owner there is now; one that has left is read as none.
    void Deliver(const CPluginThreadCalls::Call& call);
    // The MIDI events of the list leave on the owner's MIDI output, in their order; false when one was dropped.
    bool SendMidi(const vst::VstEvents* list);
    void Unload();

    SharedLibrary m_library;
    vst::VstTimeInfo m_time{};
    bool m_loaded = false;
    bool m_synth = false;
    int m_numInputs = 0;
    int m_numOutputs = 0;
    std::string m_name;
    vst::AEffect* m_effect = nullptr;
    std::atomic<bool> m_needsIdle{false};
    // The pushes of the owner's engine; null without an owner.
    CEnginePushes* m_pushes;
    // Read by the plug-in's calls, which may come from threads of its own; null until the owner's pins exist.
    std::atomic<CInstVstPlugin*> m_owner = nullptr;
    // The recorded calls of the plug-in, for the owner's engine; none without an owner. Their delivery ends before
    // the plug-in is closed; declared last, so that it has ended before anything it reads goes.
    std::optional<CPluginThreadCalls> m_calls;
};

// The plug-in's name from its file when it gives none: the text between the last separator and the first "." after
// it ("C:\Plugins\My Synth.dll" gives "My Synth").
std::string PluginNameFromPath(const std::string& path);

} // namespace korvane
