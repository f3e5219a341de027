/*
 * Opens MIDI ports through one shared backend and keeps the open port in the device object that
 * asked for it. The backend is made on first use, under a mutex, and stays in a global from which
 * both device classes fetch it. Recording and sending need a successful Open first and throw
 * otherwise, while stopping and closing also work on a closed device.
 */
#include "platform/midi/MidiDevice.h"

#include <mutex>

namespace korvane::midi {

namespace {

// A backend without devices, for machines without a sequencer.
class NoMidiBackend : public MidiBackend {
public:
    int InputCount() override { return 0; }
    int OutputCount() override { return 0; }
    std::string InputName(int) override { throw CMIDIInException("no such MIDI input device"); }
    std::string OutputName(int) override { throw CMIDIOutException("no such MIDI output device"); }
    std::unique_ptr<MidiPort> OpenInput(int, CMIDIReceiver&) override
    {
        throw CMIDIInException("no such MIDI input device");
    }
    std::unique_ptr<MidiPort> OpenOutput(int) override { throw CMIDIOutException("no such MIDI output device"); }
};

std::mutex g_backendMutex;
std::unique_ptr<MidiBackend> g_backend;

} // namespace

MidiBackend& GetMidiBackend()
{
    std::lock_guard lock(g_backendMutex);
    if (!g_backend) {
        g_backend = MakeAlsaMidiBackend();
        // Null means there is no sequencer; the empty backend takes its place, so callers get a
        // reference in either case.
        if (!g_backend)
            g_backend = std::make_unique<NoMidiBackend>();
    }
    return *g_backend;
}

void UseLoopbackMidi(int inputs, int outputs)
{
    std::lock_guard lock(g_backendMutex);
    // With no devices in either direction the pointer is cleared, and the next GetMidiBackend call
    // makes the system backend anew.
    g_backend = inputs > 0 || outputs > 0 ? MakeLoopbackMidiBackend(inputs, outputs) : nullptr;
}

void CMIDIInDevice::Open(int device)
{
    // The old port goes first, so an OpenInput that throws leaves the device closed.
    Close();
    m_port = GetMidiBackend().OpenInput(device, m_receiver);
}

void CMIDIInDevice::StartRecording()
{
    if (!m_port)
        throw CMIDIInException("MIDI input device not open");
    m_port->Start();
}

void CMIDIInDevice::StopRecording()
{
    if (m_port)
        m_port->Stop();
}

void CMIDIInDevice::Close()
{
    StopRecording();
    m_port.reset();
}

void CMIDIOutDevice::Open(int device)
{
    Close();
    m_port = GetMidiBackend().OpenOutput(device);
}

void CMIDIOutDevice::SendMsg(std::uint32_t message)
{
    if (!m_port)
        throw CMIDIOutException("MIDI output device not open");
    m_port->Send(message);
}

void CMIDIOutDevice::Close()
{
    m_port.reset();
}

} // namespace korvane::midi
