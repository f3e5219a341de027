#pragma once
// The MIDI device wrapper: numbered input and output devices behind one backend. Input device k is the k-th
// readable MIDI port of the system, output device k the k-th writable one. An open input device delivers every
// short message it receives to its receiver, on a thread of its own; an open output device sends at once.
//
// The system backend is the ALSA sequencer: ports of other clients in client:port order (ours and the system's
// left out), named "client:port"; without a sequencer there are no devices. The loopback backend, for tests,
// has a given number of devices in each direction, and output device k feeds input device k on that input's
// thread, as a cable between two real ports would.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace korvane::midi {

class CMIDIInException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CMIDIOutException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Receives the short messages of an open input device: status byte in bits 0-7, data 1 in 8-15, data 2 in 16-23.
class CMIDIReceiver {
public:
    virtual ~CMIDIReceiver() = default;
    virtual void OnMidiShortMessage(std::uint32_t message, std::uint32_t timeStamp) = 0;
};

// One open port of a backend.
class MidiPort {
public:
    virtual ~MidiPort() = default;
    // Inputs: start and stop delivering to the receiver. Outputs: send one short message.
    virtual void Start() {}
    virtual void Stop() {}
    virtual void Send(std::uint32_t message) { (void)message; }
};

class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    virtual int InputCount() = 0;
    virtual int OutputCount() = 0;
    // Throw the wrapper's exceptions when the device cannot be named or opened.
    virtual std::string InputName(int device) = 0;
    virtual std::string OutputName(int device) = 0;
    virtual std::unique_ptr<MidiPort> OpenInput(int device, CMIDIReceiver& receiver) = 0;
    virtual std::unique_ptr<MidiPort> OpenOutput(int device) = 0;
};

// The backend in use: the ALSA sequencer unless a test installed another one.
MidiBackend& GetMidiBackend();
// Installs a loopback backend with the given device counts (0 and 0 go back to the system backend).
void UseLoopbackMidi(int inputs, int outputs);
// The ALSA sequencer backend, or null when this machine has no sequencer.
std::unique_ptr<MidiBackend> MakeAlsaMidiBackend();
// The in-process loopback backend.
std::unique_ptr<MidiBackend> MakeLoopbackMidiBackend(int inputs, int outputs);

class CMIDIInDevice {
public:
    explicit CMIDIInDevice(CMIDIReceiver& receiver) : m_receiver(receiver) {}
    ~CMIDIInDevice() { Close(); }
    CMIDIInDevice(const CMIDIInDevice&) = delete;
    CMIDIInDevice& operator=(const CMIDIInDevice&) = delete;

    static int GetNumDevs() { return GetMidiBackend().InputCount(); }
    // The device's name; throws CMIDIInException when it cannot be asked.
    static std::string GetDevCaps(int device) { return GetMidiBackend().InputName(device); }
    void Open(int device);
    void StartRecording();
    void StopRecording();
    void Close();
    bool IsOpen() const { return m_port != nullptr; }

private:
    CMIDIReceiver& m_receiver;
    std::unique_ptr<MidiPort> m_port;
};

class CMIDIOutDevice {
public:
    CMIDIOutDevice() = default;
    ~CMIDIOutDevice() { Close(); }
    CMIDIOutDevice(const CMIDIOutDevice&) = delete;
    CMIDIOutDevice& operator=(const CMIDIOutDevice&) = delete;

    static int GetNumDevs() { return GetMidiBackend().OutputCount(); }
    static std::string GetDevCaps(int device) { return GetMidiBackend().OutputName(device); }
    void Open(int device);
    // Throws CMIDIOutException when the device is not open or the message cannot be sent.
    void SendMsg(std::uint32_t message);
    void Close();
    bool IsOpen() const { return m_port != nullptr; }

private:
    std::unique_ptr<MidiPort> m_port;
};

} // namespace korvane::midi
