#pragma once
// The ASIO-role driver "JACK": a client of the running JACK server. Its channels are the server's physical audio
// ports (capture ports are inputs, playback ports outputs), it offers one buffer size (the server's), Float32 samples,
// and its process callback is the buffer switch, processed at once (direct process). Each enabled channel gets a
// port of the client, connected to its physical port when the driver starts. Without a server Init fails, and
// GetErrorMessage says the server is not running and how to start one; when the server goes away later, it says
// that. The client's close is bounded (BoundedClose.h); once a close was left behind, Init fails and says why.
#include "platform/audio/AsioDriver.h"

#include <atomic>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace korvane::audio {

// Sends the JACK library's error and information reports nowhere (PortAudio's JACK host uses the library too).
void SilenceJackReports();

// The line Berkeley DB writes straight to standard error when the i386 JACK client opens the host's metadata
// database (Debian's client always opens it); the two client opens (this driver's, PortAudio's) drop exactly it.
constexpr const char* kJackDatabaseReport = "BDB1539 Build signature doesn't match environment";

// How a user starts a JACK server, for the messages that ask for one: "start one, " and this.
constexpr const char* kJackServerExample =
    "for example with \"jackd -d alsa\" (or \"jackd -d dummy\" without a sound card)";

class JackAsioDriver : public AsioDriver {
public:
    JackAsioDriver() = default;
    ~JackAsioDriver() override;

    bool Init(void* window) override;
    AsioError GetChannels(std::int32_t* inputs, std::int32_t* outputs) override;
    AsioError GetBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                            std::int32_t* granularity) override;
    AsioError GetSampleRate(double* rate) override;
    AsioError CreateBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t bufferSize,
                            const AsioCallbacks* callbacks) override;
    AsioError GetChannelInfo(AsioChannelInfo* info) override;
    AsioError DisposeBuffers() override;
    AsioError Start() override;
    AsioError Stop() override;
    AsioError OutputReady() override;
    AsioError ControlPanel() override;
    std::string GetErrorMessage() override;

    // The full name of the client's port of an enabled channel ("korvane:in_1"); empty when there is none.
    std::string PortName(bool input, int channel) const;

private:
    // One enabled channel: its record's direction and number, its port and its double buffer.
    struct Channel {
        bool input = false;
        int number = 0;
        jack_port_t* port = nullptr;
        std::vector<float> buffer;
    };

    static int ProcessThunk(std::uint32_t frames, void* self);
    static void ShutdownThunk(void* self);
    int Process(std::uint32_t frames);
    // The server's physical ports of a direction, in its order.
    std::vector<std::string> PhysicalPorts(bool input) const;
    void Close();

    jack_client_t* m_client = nullptr;
    std::vector<std::string> m_capturePorts;
    std::vector<std::string> m_playbackPorts;
    std::vector<Channel> m_channels;
    std::int32_t m_bufferSize = 0;
    const AsioCallbacks* m_callbacks = nullptr;
    int m_half = 0;
    std::atomic<bool> m_active = false;
    // Set on the server's thread when the server shuts the client down.
    std::atomic<bool> m_serverGone = false;
    std::string m_initError;
};

} // namespace korvane::audio
