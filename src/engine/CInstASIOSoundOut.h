#pragma once
// CInstASIOSoundOut (type 160, "ASIO Out"): plays the schematic through a driver of the ASIO role. Its list holds the
// installed drivers; clicking one selects it and starts the ASIO host. It has one Mono input per output channel of
// the open driver (see AsioChannelConnectors.h) and renders each block into one float buffer per channel. A round
// button opens the driver's control panel.
#include "engine/AsioChannelConnectors.h"
#include "engine/CDeviceOutputBase.h"
#include "engine/CListSelectedDevice.h"

namespace korvane {

class CInstASIOSoundOut : public CDeviceOutputBase, public CListSelectedDevice<CInstASIOSoundOut, CAsioOutput> {
public:
    static constexpr int kInputSlots = 32;
    static constexpr int kBufferFrames = 32768;

    CInstASIOSoundOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstASIOSoundOut() override;
    void LeaveEngine() override;

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    void Initialise() override;
    void InputLinksChanged(int index) override;
    void DetachLinks() override;
    void AttachLinks() override;
    void OnMouse(MouseMessage& message) override;
    bool HitTestControl(float x, float y) override;
    // The list, then the driver panel button.
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    // The list's data, then the number of inputs; loading creates Mono inputs until there are that many (at most
    // the 32 the component can serve).
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    void Select(int i) override;
    void Deselect(int i) override;
    void UpdateItems() override;
    int GetHeight() override;

    // Inputs follow the open driver's output channels.
    void SyncChannelInputs();
    const SparePool<InputConnector>& GetSparePool() const { return m_sparePool; }

    // ---- The engine's side ----
    void Compile(int id) override;
    CSoundProcess* GetSoundProcess() const override { return m_pProcess; }
    CSynth* GetOutputSynth() const override { return m_pSynth; }
    void StartOutput(int driver) override;
    // Silence while the engine closes or before the first compile; channels beyond the component's 32 get silence.
    void FillAsioBuffers(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                         int samplePosition) override;

protected:
    bool InputPlays(int i) const override;

private:
    std::unique_ptr<InputConnector> MakeInput(int index);

    SparePool<InputConnector> m_sparePool;
};

} // namespace korvane
