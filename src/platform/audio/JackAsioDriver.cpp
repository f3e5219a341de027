/*
 * Presents a JACK client as a double-buffered driver. Init opens the client and lists the physical
 * ports, CreateBuffers registers a port of our own for each enabled channel, and Start activates
 * the client and connects the two sides. From then on JACK calls Process once a cycle, which fills
 * one buffer half, lets the host work on it and sends it out. Buffers can be neither made nor
 * disposed of while the client is active, so the channel list does not change under the process
 * thread.
 */
#include "platform/audio/JackAsioDriver.h"

#include "platform/StderrLineFilter.h"
#include "platform/audio/BoundedClose.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstring>

namespace korvane::audio {

namespace {
constexpr const char* kClientName = "korvane";

// The library's own reports (no server, connections refused) go nowhere: Init's answer and the driver's errors
// say what matters.
void QuietJackReport(const char*) {}
} // namespace

void SilenceJackReports()
{
    // These handlers belong to the library, not to one client, so they silence it for the whole
    // process.
    jack_set_error_function(QuietJackReport);
    jack_set_info_function(QuietJackReport);
}

JackAsioDriver::~JackAsioDriver()
{
    Close();
}

void JackAsioDriver::Close()
{
    if (!m_client)
        return;
    // The order matters: DisposeBuffers refuses while the client is active, and the ports would
    // stay registered.
    Stop();
    DisposeBuffers();
    // The client is inactive and has no ports: its close reaches nothing of this driver, so it may outlive it.
    CloseWithinDeadline("the JACK client's close", [client = m_client] { jack_client_close(client); });
    // Cleared even when the close was left behind, so that neither the destructor nor a second
    // Close tries it again.
    m_client = nullptr;
}

bool JackAsioDriver::Init(void*)
{
    if (m_client)
        return true;
    SilenceJackReports();
    // Doubles as the reset of the last error: an empty refusal clears it and lets the open go on.
    m_initError = SoundLibrariesRefusal();
    m_serverGone = false;
    if (!m_initError.empty())
        return false;
    jack_status_t status{};
    {
        // The inner block ends the filter as soon as the open returns.
        CStderrLineFilter quiet(kJackDatabaseReport);
        m_client = jack_client_open(kClientName, JackNoStartServer, &status);
    }
    if (!m_client) {
        m_initError = (status & JackServerFailed)
                          ? std::string("the JACK server is not running; start one, ") + kJackServerExample
                          : "the JACK server refused the client";
        return false;
    }
    if (jack_set_process_callback(m_client, &JackAsioDriver::ProcessThunk, this) != 0) {
        // Without this m_client would stay set, and the next Init would answer true for a client
        // that has no process callback.
        Close();
        m_initError = "the JACK server refused the process callback";
        return false;
    }
    jack_on_shutdown(m_client, &JackAsioDriver::ShutdownThunk, this);
    // Positions in these two lists are the driver's channel numbers. They are read once per open,
    // so ports that appear later are not seen until the driver is closed and initialised again.
    m_capturePorts = PhysicalPorts(true);
    m_playbackPorts = PhysicalPorts(false);
    return true;
}

void JackAsioDriver::ShutdownThunk(void* self)
{
    // Only notes the event; m_client stays set, and closing it is left to Close.
    static_cast<JackAsioDriver*>(self)->m_serverGone = true;
}

std::string JackAsioDriver::GetErrorMessage()
{
    // A server that went away takes precedence over whatever Init reported.
    if (m_serverGone)
        return "the JACK server has stopped";
    return m_initError;
}

std::vector<std::string> JackAsioDriver::PhysicalPorts(bool input) const
{
    // The server's capture ports are outputs of the server's graph; they feed our inputs.
    std::vector<std::string> names;
    const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                        JackPortIsPhysical | (input ? JackPortIsOutput : JackPortIsInput));
    if (!ports)
        return names;
    for (const char** port = ports; *port; ++port)
        names.emplace_back(*port);
    // The array belongs to the JACK library and goes back through its own free, after the names
    // were copied.
    jack_free(ports);
    return names;
}

AsioError JackAsioDriver::GetChannels(std::int32_t* inputs, std::int32_t* outputs)
{
    if (!m_client)
        return kAsioNotPresent;
    *inputs = static_cast<std::int32_t>(m_capturePorts.size());
    *outputs = static_cast<std::int32_t>(m_playbackPorts.size());
    return kAsioOk;
}

AsioError JackAsioDriver::GetBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                                        std::int32_t* granularity)
{
    if (!m_client)
        return kAsioNotPresent;
    // The server dictates the block size, so minimum, maximum and preferred are the same and there
    // is no step between sizes.
    const auto size = static_cast<std::int32_t>(jack_get_buffer_size(m_client));
    *minimum = *maximum = *preferred = size;
    *granularity = 0;
    return kAsioOk;
}

AsioError JackAsioDriver::GetSampleRate(double* rate)
{
    if (!m_client)
        return kAsioNotPresent;
    *rate = static_cast<double>(jack_get_sample_rate(m_client));
    return kAsioOk;
}

AsioError JackAsioDriver::CreateBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t bufferSize,
                                        const AsioCallbacks* callbacks)
{
    if (!m_client || m_active)
        return kAsioInvalidMode;
    if (count < 0 || bufferSize <= 0 || !callbacks)
        return kAsioInvalidParameter;
    // Drops the ports of an earlier call, whose names would clash with the ones registered below.
    DisposeBuffers();
    m_channels.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        AsioBufferInfo& info = infos[i];
        Channel& channel = m_channels[static_cast<std::size_t>(i)];
        channel.input = info.isInput != 0;
        channel.number = info.channelNum;
        const auto& physical = channel.input ? m_capturePorts : m_playbackPorts;
        if (channel.number < 0 || channel.number >= static_cast<int>(physical.size())) {
            // Takes back the ports registered so far. Buffer pointers already written into earlier
            // records are dead after this.
            DisposeBuffers();
            return kAsioInvalidParameter;
        }
        // Port names count from 1: input channel 0 becomes "in_1".
        const std::string name = (channel.input ? "in_" : "out_") + std::to_string(channel.number + 1);
        channel.port = jack_port_register(m_client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                          channel.input ? JackPortIsInput : JackPortIsOutput, 0);
        if (!channel.port) {
            DisposeBuffers();
            return kAsioNoMemory;
        }
        // One vector holds both halves: with 256 frames, half 0 starts at sample 0 and half 1 at
        // sample 256. The pointers stay good because m_channels got its full size before the loop.
        channel.buffer.assign(2 * static_cast<std::size_t>(bufferSize), 0.0f);
        info.buffers[0] = channel.buffer.data();
        info.buffers[1] = channel.buffer.data() + bufferSize;
    }
    m_bufferSize = bufferSize;
    // Set only once every channel succeeded, since Start takes a non-null table as the sign that
    // buffers exist. Only the pointer is kept, so the table must outlive the buffers.
    m_callbacks = callbacks;
    m_half = 0;
    return kAsioOk;
}

AsioError JackAsioDriver::GetChannelInfo(AsioChannelInfo* info)
{
    if (!m_client)
        return kAsioNotPresent;
    const auto& physical = info->isInput ? m_capturePorts : m_playbackPorts;
    if (info->channel < 0 || info->channel >= static_cast<int>(physical.size()))
        return kAsioInvalidParameter;
    const std::string& port = physical[static_cast<std::size_t>(info->channel)];
    // Drops the client part of the port name: "system:capture_1" becomes "capture_1".
    const std::size_t colon = port.find(':');
    const std::string name = colon == std::string::npos ? port : port.substr(colon + 1);
    info->isActive = std::any_of(m_channels.begin(), m_channels.end(), [&](const Channel& c) {
        return c.input == (info->isInput != 0) && c.number == info->channel;
    });
    info->channelGroup = 0;
    info->type = kAsioFloat32Lsb;
    std::memset(info->name, 0, sizeof info->name);
    // At most 31 characters are copied over the zeroed field, so the name always ends in a null.
    std::strncpy(info->name, name.c_str(), sizeof info->name - 1);
    return kAsioOk;
}

AsioError JackAsioDriver::DisposeBuffers()
{
    if (!m_client || m_active)
        return kAsioInvalidMode;
    for (Channel& channel : m_channels) {
        // A channel whose registration failed, or was never reached, has no port to give back.
        if (channel.port)
            jack_port_unregister(m_client, channel.port);
    }
    m_channels.clear();
    m_callbacks = nullptr;
    return kAsioOk;
}

AsioError JackAsioDriver::Start()
{
    if (!m_client || !m_callbacks)
        return kAsioInvalidMode;
    if (m_active)
        return kAsioOk;
    // Set before the activation because the process callback can run before jack_activate returns.
    m_active = true;
    if (jack_activate(m_client) != 0) {
        // The server refuses an activation it gave up waiting for after it put the client in its graph, with the
        // client's process thread already running: deactivating takes both back, so that no buffer switch comes
        // after the failed start (nor while the host disposes of the buffers).
        jack_deactivate(m_client);
        m_active = false;
        return kAsioHardwareMalfunction;
    }
    // Connecting waits until here because JACK refuses connections for an inactive client. Their
    // results are not looked at, so a failed one does not fail the start.
    for (const Channel& channel : m_channels) {
        const std::string& physical = (channel.input ? m_capturePorts : m_playbackPorts)[static_cast<std::size_t>(
            channel.number)];
        const char* own = jack_port_name(channel.port);
        if (channel.input)
            jack_connect(m_client, physical.c_str(), own);
        else
            jack_connect(m_client, own, physical.c_str());
    }
    return kAsioOk;
}

AsioError JackAsioDriver::Stop()
{
    if (!m_client)
        return kAsioNotPresent;
    if (!m_active)
        return kAsioOk;
    // The flag falls only after JACK has stopped calling Process, as it is what lets
    // DisposeBuffers free the buffers.
    jack_deactivate(m_client);
    m_active = false;
    return kAsioOk;
}

AsioError JackAsioDriver::OutputReady()
{
    // Nothing to signal: Process copies the outputs itself as soon as the host's callback returns.
    return kAsioOk;
}

AsioError JackAsioDriver::ControlPanel()
{
    // The server has no panel of its own that this client could open.
    return kAsioOk;
}

std::string JackAsioDriver::PortName(bool input, int channel) const
{
    // Answers JACK's full name with the client part, such as "korvane:out_1", or an empty string
    // for a channel that is not enabled.
    for (const Channel& c : m_channels) {
        if (c.input == input && c.number == channel && c.port)
            return jack_port_name(c.port);
    }
    return {};
}

int JackAsioDriver::ProcessThunk(std::uint32_t frames, void* self)
{
    return static_cast<JackAsioDriver*>(self)->Process(frames);
}

int JackAsioDriver::Process(std::uint32_t frames)
{
    // The server's block may differ from the size the buffers were made for. With 512 frames
    // against 256, only 256 are copied and the other 256 of each output are zeroed below.
    const std::size_t n = std::min<std::size_t>(frames, static_cast<std::size_t>(m_bufferSize));
    // Start of the current half in samples: for 256 frames, 0 or 256.
    const std::size_t half = static_cast<std::size_t>(m_half) * static_cast<std::size_t>(m_bufferSize);
    for (Channel& channel : m_channels) {
        if (channel.input)
            std::memcpy(channel.buffer.data() + half, jack_port_get_buffer(channel.port, frames), n * sizeof(float));
    }
    // The host must have filled the outputs of this half by the time it returns, since they are
    // copied out right after, in the same cycle.
    if (m_callbacks && m_callbacks->bufferSwitchTimeInfo)
        m_callbacks->bufferSwitchTimeInfo(nullptr, m_half, 1);
    for (Channel& channel : m_channels) {
        if (channel.input)
            continue;
        auto* out = static_cast<float*>(jack_port_get_buffer(channel.port, frames));
        std::memcpy(out, channel.buffer.data() + half, n * sizeof(float));
        std::fill(out + n, out + frames, 0.0f);
    }
    // Alternates 0, 1, 0, in step with the index the host was given.
    m_half ^= 1;
    // Anything but 0 would make JACK drop the client from its graph.
    return 0;
}

} // namespace korvane::audio
