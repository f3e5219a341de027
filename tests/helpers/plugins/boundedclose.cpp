// A library that leaves a close behind, as the exported plug-in does when the JACK client's close hangs while a host
// closes the plug-in: the close runs on a helper thread that this library's code started, and the caller goes on
// once the deadline has passed. The test then unloads the library and lets the close return.
#include "FixturePlugin.h"
#include "platform/audio/BoundedClose.h"

// Runs close through the bounded close; answers whether it ended within the deadline.
FIXTURE_EXPORT bool FixtureBoundedClose(void (*close)())
{
    return korvane::audio::CloseWithinDeadline("the fixture's close", close);
}
