// The JACK client library's port removal, taken over in this program so that PortAudio's JACK host removes its ports
// in an order the library can bear. The plug-in keeps it unexported (src/vst/korvane.map): the libraries of its host,
// PortAudio among them, bind to the client library's own, and only the plug-in's own calls reach this one.
//
// After every change of a JACK server's graph (a port registered, unregistered, connected or disconnected, by any
// client), the server has every active client recompute its ports' latencies: the client library's notification
// thread walks the client's own list of ports. Unregistering a port takes it out of that list on the caller's
// thread, with no lock against the walk; a port freed under the walk crashes the process. A client that is not
// active is not asked, and its deactivation waits for a walk under way: the server holds its engine lock while it
// waits for a client's answer, and a deactivation takes that lock. PortAudio's JACK host keeps its client active from
// its start to its termination and unregisters a stream's ports in the stream's close, one after another, each change
// handed round at the next cycle of the server, while other clients may change the graph at any time. So a port of
// PortAudio's client is unregistered while that client is inactive, and the client is activated again afterwards:
// the stream is out of PortAudio's processing by then, and PortAudio's other streams and queries keep their client.
// Every other client's ports (the driver "JACK" removes its ports once its client is deactivated) go straight
// through.
#include "platform/audio/JackPortRemoval.h"

#include <dlfcn.h>
#include <jack/jack.h>

#include <cctype>
#include <cstring>

namespace korvane::audio {

namespace {

// Whether client is PortAudio's own: no other client of this program takes its name. The name alone decides, so that
// a removal never asks PortAudio, which another thread may be starting or terminating meanwhile.
bool IsPortAudioClient(jack_client_t* client)
{
    const char* name = jack_get_client_name(client);
    if (!name)
        return false;
    const std::size_t length = std::strlen(PortAudioClientName());
    if (std::strncmp(name, PortAudioClientName(), length) != 0)
        return false;
    const char* suffix = name + length;
    return *suffix == '\0' || (suffix[0] == '-' && std::isdigit(static_cast<unsigned char>(suffix[1])) &&
                               std::isdigit(static_cast<unsigned char>(suffix[2])) && suffix[3] == '\0');
}

} // namespace

const char* PortAudioClientName()
{
    return "PortAudio";
}

} // namespace korvane::audio

// Seen by the libraries (PortAudio's among them) ahead of the client library's own.
extern "C" __attribute__((visibility("default"))) int jack_port_unregister(jack_client_t* client, jack_port_t* port)
{
    using Unregister = int (*)(jack_client_t*, jack_port_t*);
    static const auto unregister = reinterpret_cast<Unregister>(dlsym(RTLD_NEXT, "jack_port_unregister"));
    // Without the client library's own removal behind this one there is nothing to remove the port with: a failure,
    // as the library reports one.
    if (!unregister)
        return -1;
    if (!korvane::audio::IsPortAudioClient(client))
        return unregister(client, port);
    // A deactivation that fails (the server has gone) leaves no client to activate again, and no server to hand a
    // change round.
    const bool deactivated = jack_deactivate(client) == 0;
    const int result = unregister(client, port);
    if (deactivated)
        jack_activate(client);
    return result;
}
