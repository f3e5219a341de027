#pragma once
// CInstVstPlugin: the "VST plugin" component, which runs one VST 2 plug-in inside a schematic. Once a plug-in is
// loaded the component has a MIDI input and output where the plug-in uses MIDI, one Mono input per plug-in input
// and one Mono output per plug-in output. Its program copies every input sample into an input ring and every output
// sample out of an output ring at the free-running ring position; each time that position reaches a multiple of
// 256 the engine stops the generated code there and the plug-in processes the 256 samples just completed into the
// output rings' next 256 places, so its sound returns exactly 256 samples later however the host splits its blocks.
// The file name (relative to "Plugins Folder") and the plug-in's bank chunk are stored with the schematic.
#include "components/host/CVstPluginHost.h"
#include "model/values/VstParameterInfo.h"
#include "engine/CInstDynBase2.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CDlgVstGui;

class CInstVstPlugin : public CInstDynBase2 {
public:
    static constexpr int kRingLength = 4096;
    static constexpr int kMaxQueuedEvents = 64;
    static constexpr int kConnectorX = 14;

    CInstVstPlugin(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstVstPlugin() override;
    // Leaves the engine's hosted plug-ins and rate listeners, closes the editor window and closes and unloads the
    // plug-in, on the calling thread once it lets the engine lock go.
    void LeaveEngine() override;

    // Loads "Plugins Folder" + "\" + file name; false (the component unchanged) when the name is refused or the
    // plug-in does not load.
    bool LoadHostedPlugin(const std::string& fileName);
    // Shows the plug-in's editor in its window and takes the component's face from it.
    void ShowEditor();

    // From the host callback: MIDI the plug-in sends, and its wish to have its display updated, inside the plug-in's
    // process call, or on the host's delivering thread for what the plug-in asked outside it (see CVstPluginHost).
    // The editor's window is repainted on the window thread alone, at once there and elsewhere once the window's idle
    // timer takes the request (TakeDisplayChange). Display updates that waited for delivery together come as one:
    // output 0 fires once for them.
    void SendMidiFromPlugin(int status, int channel, int data1, int data2);
    void UpdateDisplay();
    // Whether a display update asked from another thread waits for the editor's window to repaint; clears it.
    bool TakeDisplayChange() { return m_displayChanged.exchange(false); }

    CVstPluginHost* GetHost() const { return m_pHost.get(); }
    const std::string& GetFileName() const { return m_fileName; }
    bool LoadFailed() const { return m_loadFailed; }
    int QueuedEventCount() const { return m_midiCount; }
    float* InputRing(int index) const { return m_inRings[static_cast<std::size_t>(index)].get(); }
    float* OutputRing(int index) const { return m_outRings[static_cast<std::size_t>(index)].get(); }
    std::int32_t RingPosition() const { return m_ringPosition; }
    CDlgVstGui* GetEditorDialog() const { return m_pDlgGui.get(); }

    // ---- Component interface ----
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    bool HitTestControl(float x, float y) override;
    void OnMouse(MouseMessage& message) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    void ProcessHostedBlock(int frames) override;
    int HostedFramesToBoundary() override;
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    bool R2L_GetVstCanDo(int wave, std::string capability, int connector) override;
    VstParameterInfo* R2L_GetVstParamInfo(int wave, int parameter, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    void R2L_GetHostedPlugins(int wave, ComponentList* list, int connector) override;
    void OnSampleRateChanged() override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;

private:
    // Rings, connectors and program for the freshly loaded plug-in.
    void BuildPins(CVstPluginHost& host);
    std::string BuildProgramText() const;
    // Processes every complete 256-sample block the program has written since the last one.
    void ProcessPendingBlocks();
    void GivePlaceholderConnectors(int inputs, int outputs);
    void AddInputPin(int x, int y, int kind);
    void AddOutputPin(int x, int y, int kind);
    // The text of one parameter's name, label or display into the shared buffer ("Out of range" outside).
    void ReadParameterText(std::int32_t opcode, int index, bool inRange);
    std::string PluginPath(const std::string& fileName) const;

    std::unique_ptr<CVstPluginHost> m_pHost;
    float m_bodyWidth = 10.0f;
    float m_bodyHeight = 6.0f;
    std::unique_ptr<CDlgVstGui> m_pDlgGui;
    // The queued MIDI events and the list the plug-in is handed.
    int m_midiCount = 0;
    std::array<vst::VstMidiEvent, kMaxQueuedEvents> m_midiEvents{};
    struct EventList {
        std::int32_t numEvents = 0;
        vst::VstIntPtr reserved = 0;
        std::array<vst::VstEvent*, kMaxQueuedEvents> events{};
    } m_eventList;
    std::vector<std::unique_ptr<float[]>> m_outRings;
    std::vector<std::unique_ptr<float[]>> m_inRings;
    std::vector<float*> m_inPointers;
    std::vector<float*> m_outPointers;
    int m_ringLength = kRingLength;
    // Advanced once per sample by the program; the start of the next block the plug-in has not processed.
    std::int32_t m_ringPosition = 0;
    std::int32_t m_processedPosition = 0;
    std::string m_fileName;
    VstParameterInfo m_paramInfo{1.1f, "Test", "Hz", "2.20"};
    std::array<char, 256> m_paramText{};
    bool m_loadFailed = false;
    int m_midiOutIndex = -1;
    bool m_hasMidiIn = false;
    std::vector<std::uint8_t> m_chunk;
    std::atomic<std::int32_t> m_displayUpdates = 0;
    std::atomic<bool> m_displayChanged = false;
};

} // namespace korvane
