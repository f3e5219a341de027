// The ALSA sequencer backend of the MIDI devices. Every open device has a sequencer handle and a port of its own,
// subscribed to the device's port; an open input reads on its own thread and turns events into short messages with
// ALSA's MIDI event coder.
#include "platform/midi/MidiDevice.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <thread>
#include <vector>

namespace korvane::midi {

namespace {

// The sequencer's address of a port; FindPorts collects these and the position in its result is
// the device number.
struct PortAddress {
    int client;
    int port;
};

// ALSA reports failures to standard error by default; its results carry them here.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

snd_seq_t* OpenSequencer(int mode)
{
    snd_seq_t* seq = nullptr;
    // The handler is global to the library, so it is replaced just for the open call and then set
    // back to the default with null.
    snd_lib_error_set_handler(&QuietAlsaErrors);
    const int result = snd_seq_open(&seq, "default", mode, 0);
    snd_lib_error_set_handler(nullptr);
    return result < 0 ? nullptr : seq;
}

// The ports of other processes' clients that have every capability asked for, in client:port order; the system
// client is left out.
std::vector<PortAddress> FindPorts(snd_seq_t* seq, unsigned int capabilities)
{
    std::vector<PortAddress> ports;
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    // These records live on the stack until the function returns, so they are allocated once,
    // outside the loops.
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The query moves on to the next higher number, so starting at -1 finds client 0 too. The port
    // search below restarts at -1 for each client for the same reason.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // Skipping our own process keeps the ports made by open AlsaInput and AlsaOutput objects
        // out of the device numbering.
        if (id == SND_SEQ_CLIENT_SYSTEM || snd_seq_client_info_get_pid(client) == getpid())
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned int caps = snd_seq_port_info_get_capability(port);
            // Comparing with the full mask demands every bit: a port that can be read but not
            // subscribed to does not count as an input. Ports marked as not for export are passed
            // over.
            if ((caps & capabilities) == capabilities && !(caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                ports.push_back({id, snd_seq_port_info_get_port(port)});
        }
    }
    return ports;
}

// The number of bytes of a short message with the status byte.
int MessageLength(std::uint8_t status)
{
    // The high four bits choose the kind of message: 0x90 takes 3 bytes, 0xC0 takes 2. In the 0xF0
    // group the whole byte decides, so 0xF2 takes 3 and 0xF8 takes 1.
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        if (status == 0xF1 || status == 0xF3)
            return 2;
        if (status == 0xF2)
            return 3;
        return 1;
    default:
        return 3;
    }
}

// A sequencer handle of our client with one new port of the capabilities (a negative port number when it could not
// be made); throws when the sequencer cannot be opened.
template <typename Exception>
snd_seq_t* OpenOwnPort(int mode, const char* name, unsigned int capabilities, int& port)
{
    // The exception type is a parameter so that input and output each fail with their own class.
    // Once the handle is returned the caller owns it, even when port is negative, and must close
    // it.
    snd_seq_t* seq = OpenSequencer(mode);
    if (!seq)
        throw Exception("the ALSA sequencer cannot be opened");
    snd_seq_set_client_name(seq, "Korvane");
    port = snd_seq_create_simple_port(seq, name, capabilities,
                                      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    return seq;
}

// One open input. The constructor connects the port and starts the reader thread, which runs until
// the destructor; Start and Stop merely switch whether messages reach the receiver. The receiver
// is held by reference and called on the reader thread, so it must outlive this object.
class AlsaInput : public MidiPort {
public:
    AlsaInput(PortAddress source, CMIDIReceiver& receiver) : m_receiver(receiver)
    {
        // Capabilities are seen from the other side: the device writes to this port, so an input
        // asks for WRITE.
        m_seq = OpenOwnPort<CMIDIInException>(SND_SEQ_OPEN_INPUT, "MIDI In",
                                              SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, m_port);
        // The steps run in order and stop at the first failure. A constructor that throws gets no
        // destructor call, so Release must free whatever was made up to then.
        if (m_port < 0 || snd_seq_connect_from(m_seq, m_port, source.client, source.port) < 0 ||
            snd_midi_event_new(16, &m_decoder) < 0 || pipe(m_stop) < 0) {
            Release();
            throw CMIDIInException("the MIDI input device cannot be opened");
        }
        // Running status is turned off so that each decoded message starts with its status byte,
        // which Deliver relies on.
        snd_midi_event_no_status(m_decoder, 1);
        // Non-blocking reads let the inner loop in Read end once the queue is empty and return to
        // poll.
        snd_seq_nonblock(m_seq, 1);
        // The thread comes last because it uses the handle, the decoder and the pipe at once.
        m_thread = std::thread([this] { Read(); });
    }

    ~AlsaInput() override
    {
        // The byte's value does not matter; it makes the pipe readable and so wakes the reader
        // from poll. The join must come before Release, since the reader uses the handle and
        // decoder until it returns.
        const char stop = 0;
        if (write(m_stop[1], &stop, 1) < 0) {
            // The reader also ends when the pipe is closed below.
        }
        m_thread.join();
        Release();
    }

    // The flag is atomic because the caller sets it while the reader thread tests it.
    void Start() override { m_recording = true; }
    void Stop() override { m_recording = false; }

private:
    void Read()
    {
        const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
        // One entry more than ALSA needs: the last one watches the read end of the stop pipe.
        std::vector<pollfd> fds(static_cast<std::size_t>(count) + 1);
        snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned int>(count), POLLIN);
        fds[static_cast<std::size_t>(count)] = {m_stop[0], POLLIN, 0};
        for (;;) {
            // A poll broken off, for example by a signal, is simply repeated.
            if (poll(fds.data(), fds.size(), -1) < 0)
                continue;
            // The stop pipe is looked at before the events, so events still waiting at closing
            // time are not delivered.
            if (fds[static_cast<std::size_t>(count)].revents)
                return;
            snd_seq_event_t* event = nullptr;
            // One wake-up can stand for several events, so the queue is drained. The event belongs
            // to the sequencer handle and is used before the next read.
            while (snd_seq_event_input(m_seq, &event) >= 0 && event)
                Deliver(*event);
        }
    }

    void Deliver(snd_seq_event_t& event)
    {
        unsigned char bytes[16];
        // The decoder keeps state between events; resetting it makes each event decode by itself.
        snd_midi_event_reset_decode(m_decoder);
        const long length = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, &event);
        // Decoding errors (negative lengths), events with no MIDI form and anything longer than
        // three bytes are dropped. While stopped, events are still read and discarded here, so
        // they do not pile up for the next Start.
        if (length < 1 || length > 3 || bytes[0] < 0x80 || !m_recording)
            return;
        // The status byte goes lowest: 90 3C 64 becomes 0x00643C90. Bytes that a shorter message
        // lacks stay zero.
        std::uint32_t message = bytes[0];
        if (length > 1)
            message |= static_cast<std::uint32_t>(bytes[1]) << 8;
        if (length > 2)
            message |= static_cast<std::uint32_t>(bytes[2]) << 16;
        m_receiver.OnMidiShortMessage(message, event.time.tick);
    }

    // Copes with a half-built object and can run twice, as each member is tested first and then
    // put back to its empty value.
    void Release()
    {
        if (m_decoder)
            snd_midi_event_free(m_decoder);
        m_decoder = nullptr;
        for (int& fd : m_stop) {
            if (fd >= 0)
                close(fd);
            fd = -1;
        }
        if (m_seq)
            snd_seq_close(m_seq);
        m_seq = nullptr;
    }

    CMIDIReceiver& m_receiver;
    snd_seq_t* m_seq = nullptr;
    snd_midi_event_t* m_decoder = nullptr;
    int m_port = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<bool> m_recording = false;
    std::thread m_thread;
};

// One open output. It has no thread: Send encodes and sends on the caller's thread.
class AlsaOutput : public MidiPort {
public:
    explicit AlsaOutput(PortAddress target)
    {
        // The mirror image of the input: the device reads from this port.
        m_seq = OpenOwnPort<CMIDIOutException>(SND_SEQ_OPEN_OUTPUT, "MIDI Out",
                                               SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, m_port);
        if (m_port < 0 || snd_seq_connect_to(m_seq, m_port, target.client, target.port) < 0 ||
            snd_midi_event_new(16, &m_encoder) < 0) {
            Release();
            throw CMIDIOutException("the MIDI output device cannot be opened");
        }
    }

    ~AlsaOutput() override { Release(); }

    void Send(std::uint32_t message) override
    {
        // Takes the packed form apart, lowest byte first: 0x00643C90 gives 90 3C 64. MessageLength
        // then decides how many of the three are encoded.
        const unsigned char bytes[3] = {static_cast<unsigned char>(message), static_cast<unsigned char>(message >> 8),
                                        static_cast<unsigned char>(message >> 16)};
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // The reset keeps an incomplete earlier message from running into this one.
        snd_midi_event_reset_encode(m_encoder);
        // The encoder can accept bytes without completing an event; the type then stays NONE and
        // counts as a failure too.
        if (snd_midi_event_encode(m_encoder, bytes, MessageLength(bytes[0]), &event) <= 0 ||
            event.type == SND_SEQ_EVENT_NONE)
            throw CMIDIOutException("the message cannot be encoded");
        snd_seq_ev_set_source(&event, m_port);
        // The event goes to the port's subscribers, here the device connected in the constructor,
        // and bypasses any queue so that it leaves at once.
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        if (snd_seq_event_output_direct(m_seq, &event) < 0)
            throw CMIDIOutException("the message cannot be sent");
    }

private:
    void Release()
    {
        if (m_encoder)
            snd_midi_event_free(m_encoder);
        m_encoder = nullptr;
        if (m_seq)
            snd_seq_close(m_seq);
        m_seq = nullptr;
    }

    snd_seq_t* m_seq = nullptr;
    snd_midi_event_t* m_encoder = nullptr;
    int m_port = -1;
};

// Owns a handle used for listing ports; opened devices get handles of their own. The lists are
// read anew on each call, so a device number can mean another port after devices come or go.
class AlsaBackend : public MidiBackend {
public:
    explicit AlsaBackend(snd_seq_t* seq) : m_seq(seq) {}
    ~AlsaBackend() override { snd_seq_close(m_seq); }

    int InputCount() override { return static_cast<int>(Inputs().size()); }
    int OutputCount() override { return static_cast<int>(Outputs().size()); }
    std::string InputName(int device) override { return Name(At<CMIDIInException>(Inputs(), device)); }
    std::string OutputName(int device) override { return Name(At<CMIDIOutException>(Outputs(), device)); }

    std::unique_ptr<MidiPort> OpenInput(int device, CMIDIReceiver& receiver) override
    {
        return std::make_unique<AlsaInput>(At<CMIDIInException>(Inputs(), device), receiver);
    }

    std::unique_ptr<MidiPort> OpenOutput(int device) override
    {
        return std::make_unique<AlsaOutput>(At<CMIDIOutException>(Outputs(), device));
    }

private:
    // A device we take input from must itself be readable and open to subscription; outputs need
    // the writing pair.
    std::vector<PortAddress> Inputs()
    {
        return FindPorts(m_seq, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
    }
    std::vector<PortAddress> Outputs()
    {
        return FindPorts(m_seq, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
    }

    template <typename Exception>
    static PortAddress At(const std::vector<PortAddress>& ports, int device)
    {
        // The check is made against the list just read, so a number from an earlier count can be
        // refused here.
        if (device < 0 || device >= static_cast<int>(ports.size()))
            throw Exception("no such MIDI device");
        return ports[static_cast<std::size_t>(device)];
    }

    static std::string Name(PortAddress address)
    {
        // Gives the numeric address, such as 20:0 for client 20, port 0.
        return std::to_string(address.client) + ":" + std::to_string(address.port);
    }

    snd_seq_t* m_seq;
};

} // namespace

std::unique_ptr<MidiBackend> MakeAlsaMidiBackend()
{
    snd_seq_t* seq = OpenSequencer(SND_SEQ_OPEN_DUPLEX);
    // Null tells the caller that no sequencer could be opened; no exception is thrown for it here.
    if (!seq)
        return nullptr;
    return std::make_unique<AlsaBackend>(seq);
}

} // namespace korvane::midi
