#pragma once
// Reads a Standard MIDI File (format 0 or 1; ticks per quarter note or SMPTE frames) into its channel messages with
// their times in seconds, following the file's tempo map (tempo events of any track; 120 BPM until the first).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::midi {

struct MidiFileEvent {
    double seconds = 0.0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

class MidiFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The channel messages of every track, merged in time order (events at one time keep their track order). Raises
// MidiFileError, naming what is wrong, for a file that is not a Standard MIDI File, is cut short, or is format 2.
std::vector<MidiFileEvent> ReadStandardMidiFile(const std::vector<std::uint8_t>& bytes);

} // namespace korvane::midi
