#pragma once
// CPluginEffect: the VST 2 plug-in object of an exported plug-in, one per host instance. Its constructor loads the
// schematic from the package's stream, builds the engine, wires the top module's Mono and MIDI connectors to the
// host through inserted host components, compiles, selects program 0 and reports its latency; it starts suspended.
// The host's audio calls cut each block at the offsets of the queued host MIDI events (CPluginEffectProcess.cpp).
// The engine talks back through PluginCallback: display update, MIDI to the host, automation, redraw, latency.
// Parameters, programs, chunks and names are the top module's Preset Manager's, asked through the module's
// forwarders (CPluginEffectHostCalls.cpp); a guard keeps a host value from echoing back as automation.
#include "platform/MemFile.h"
#include "vst/AudioEffectX.h"
#include "vst/PendingMidiQueue.h"
#include "vst/PluginHeader.h"
#include "vst/VstEventBlock.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CInstCustom;
class CInstModule;
class CSynth;
class InputConnector;
class OutputConnector;

class CPluginEffect : public vst::AudioEffectX {
public:
    // Host components put beside the top module.
    static constexpr int kVstInputType = 207;
    static constexpr int kXMidiInType = 6;
    static constexpr int kMonoOutType = 332;
    static constexpr int kXMidiOutType = 331;
    static constexpr int kDelayCompensationType = 453;
    // The fields of the host's time information the plug-in asks for: tempo, transport playing and changed.
    static constexpr std::int32_t kTimeInfoFilter = vst::kVstTempoValid | vst::kVstTransportPlaying |
                                                    vst::kVstTransportChanged;

    // Builds the plug-in from the schematic stream (header, bitmap store, top module; plain or compressed); the
    // counts are the header's first two fields. The own file path is where the plug-in's relative file names
    // start. A damaged stream raises the archive's exception, leaving nothing behind.
    CPluginEffect(vst::audioMasterCallback audioMaster, int programs, int parameters, CMemFile& stream,
                  const std::string& ownFilePath);
    ~CPluginEffect() override;

    // ---- Host calls ----
    void process(float** inputs, float** outputs, int frames) override;
    void processReplacing(float** inputs, float** outputs, int frames) override;
    int processEvents(vst::VstEvents* events) override;
    void suspend() override;
    void resume() override;
    int getPlugCategory() override { return m_category; }
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int getVendorVersion() override { return m_header.version; }

    // ---- Parameters, programs, chunks, pins and capabilities (CPluginEffectHostCalls.cpp) ----
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    bool canParameterBeAutomated(int index) override;
    bool string2parameter(int index, char* text) override;
    void getParameterName(int index, char* text) override;
    void getParameterDisplay(int index, char* text) override;
    void getParameterLabel(int index, char* text) override;
    bool getParameterProperties(int index, vst::VstParameterProperties* properties) override;
    int getProgram() override;
    void setProgram(int program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(int category, int index, char* text) override;
    int getChunk(void** data, bool isPreset) override;
    int setChunk(void* data, int byteSize, bool isPreset) override;
    bool getInputProperties(int index, vst::VstPinProperties* properties) override;
    bool getOutputProperties(int index, vst::VstPinProperties* properties) override;
    int canDo(char* text) override;

    // Reads the header, creates the engine root and loads the top module into it.
    void ReadModule(CArchive& ar);
    void UpdateTimeInfo();
    void SetTimingInfo(float rate, float tempo, bool playing);
    // One MIDI event to the host from (status, channel 0-15, data 1, data 2).
    void SendMidiToHost(int status, int channel, int data1, int data2);
    void AutomateParameter(int index, float value);
    void SetLatency(int delay);

    // The engine's channel back to its plug-in: kinds 0 display update, 1 MIDI to the host, 2 automation, 3 editor
    // redraw, 4 latency; the data is an array of pointers to the values. Nothing for a null plug-in or another
    // kind.
    static void PluginCallback(void* plugin, int kind, void* data);

    // ---- State the tests and the host tool look at ----
    CSynth* GetSynth() const { return m_pSynth.get(); }
    CInstModule* GetTopModule() const { return m_pTopModule; }
    const PluginHeader& GetHeader() const { return m_header; }
    bool IsSuspended() const { return m_suspended; }
    bool IsPlaying() const { return m_playing; }
    int GetHostMidiAnswer() const { return m_hostMidiAnswer; }
    int GetDelay() const { return m_delay; }
    bool IsHostChangePending() const { return m_hostChange; }
    // The editor's update: the host's parameter changes have been drawn.
    void ClearHostChange();
    std::size_t GetOutgoingCount() const { return m_outgoing.size(); }
    const PendingMidiQueue& GetPendingEvents() const { return m_pending; }
    const std::vector<InputConnector*>& GetAudioInputs() const { return m_audioInputs; }
    const std::vector<OutputConnector*>& GetAudioOutputs() const { return m_audioOutputs; }
    const std::vector<InputConnector*>& GetMidiInputs() const { return m_midiInputs; }
    const std::vector<OutputConnector*>& GetMidiOutputs() const { return m_midiOutputs; }

private:
    void WireInputs();
    void WireOutputs();
    // A host component of the type, placed in the root module at the grid position.
    CInstCustom* AddHostComponent(int typeId, int x, int y);
    void ProcessBlock(float** inputs, float** outputs, int frames, bool replacing);
    // One piece of a block, run in parts the VST inputs' buffers hold.
    void RunPiece(float** inputs, float** outputs, int count, int start, bool replacing);
    // The header counts programs: program and chunk calls reach the module.
    bool HasPrograms() const { return m_pTopModule && m_header.programs > 0; }

    double m_previousSamplePosition = 0.0;
    CInstModule* m_pTopModule = nullptr;
    std::unique_ptr<CSynth> m_pSynth;
    bool m_suspended = false;
    int m_category = vst::kPlugCategEffect;
    std::vector<InputConnector*> m_audioInputs;
    std::vector<OutputConnector*> m_audioOutputs;
    std::vector<InputConnector*> m_midiInputs;
    std::vector<OutputConnector*> m_midiOutputs;
    PluginHeader m_header;
    std::vector<CInstCustom*> m_timingListeners;
    PendingMidiQueue m_pending;
    bool m_playing = false;
    float m_lastSampleRate = 0.0f;
    float m_lastTempo = 0.0f;
    std::int16_t m_lastPlaying = 0;
    std::vector<vst::VstMidiEvent> m_outgoing;
    vst::VstEventBlock m_eventBlock;
    int m_hostMidiAnswer = 0;
    int m_delay = 0;
    // Set while a host value is applied or an automation report goes out: neither starts the other.
    std::atomic<bool> m_inParameterCall = false;
    // The host changed a parameter since the editor's last update (HostChangePending is its process-wide twin).
    std::atomic<bool> m_hostChange = false;
    // Set while a host audio call (process, processReplacing, processEvents) holds the engine lock: only then may
    // MIDI go to the host at once.
    bool m_inAudioCall = false;
};

} // namespace korvane
