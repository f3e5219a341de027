#pragma once
// The engine's side of the sound-card components. While a device plays, the audio graph is compiled into the active
// output component rather than into the engine root's buffers: the component owns its code buffers and its sound
// process, and renders every block the driver asks for. The engine root reaches Direct Sound Out, ASIO Out and
// ASIO In only through these interfaces.
#include <cstdint>

namespace korvane {

class CSoundProcess;
class CSynth;

// What all three device components offer the engine's device operations.
class CSoundCardDevice {
public:
    virtual ~CSoundCardDevice() = default;

    // A device (DirectSound) or driver (ASIO) is selected in the component's list.
    virtual bool HasDeviceSelected() const = 0;
    // The selected list index, -1 when none.
    virtual int GetSelectedDevice() const = 0;
    // The engine stopped the driver: the component forgets its selection (starting or stopping nothing).
    virtual void StopOutput() = 0;
};

// What both output components offer the compile driver.
class CSoundCardOutput : public CSoundCardDevice {
public:
    // Full compile of the graph upstream of the component's inputs into its own buffers and data block, with the
    // engine's compile pass id; called inside the engine lock.
    virtual void Compile(int id) = 0;
    // The sound process whose data block the component's code addresses.
    virtual CSoundProcess* GetSoundProcess() const = 0;
};

// Direct Sound Out.
class CDirectSoundOutput : public CSoundCardOutput {
public:
    // Renders one block of interleaved 16-bit stereo; count is the number of 16-bit values (two per frame).
    virtual void FillOutputBlock(int count, std::int16_t* out) = 0;
};

// ASIO Out.
class CAsioOutput : public CSoundCardOutput {
public:
    // The engine root the component belongs to.
    virtual CSynth* GetOutputSynth() const = 0;
    // The engine opened the driver chosen in ASIO In: show it as selected and follow its channels.
    virtual void StartOutput(int driver) = 0;
    // Renders one block into the driver's float buffers, one per channel; inputs and samplePosition are unused.
    virtual void FillAsioBuffers(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                                 int samplePosition) = 0;
};

// ASIO In.
class CAsioInput : public CSoundCardDevice {
public:
    // The engine opened the driver chosen in ASIO Out: show it as selected and follow its channels.
    virtual void StartInput(int driver) = 0;
    // Takes the driver's input buffers of one block, before the output renders.
    virtual void CopyInputBlock(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                                int samplePosition) = 0;
};

} // namespace korvane
