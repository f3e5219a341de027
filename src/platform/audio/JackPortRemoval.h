#pragma once
// PortAudio's JACK client by name, for the JACK client library's port removal that this program takes over
// (JackPortRemoval.cpp says why).

namespace korvane::audio {

// The name PortAudio's JACK host is to ask for its client ("PortAudio"); where the server has a client of that name
// already, it adds "-01" to "-99". A function rather than a constant: the PortAudio calls that ask for it bring the
// port removal's object into every program that links them from the static library.
const char* PortAudioClientName();

} // namespace korvane::audio
