/*
 * Turns the bytes of a MIDI file into a flat list of channel messages timed in seconds.
 * ReadStandardMidiFile checks the header, then hands the track chunks to ReadTrack, which adds to
 * one shared list of events stamped in ticks and one shared map of tempo changes. Ticks are
 * converted only after the tracks are read and sorted, because a tempo change in one track also
 * times the notes of the others. An error leaves as an exception, so no partial result is
 * returned.
 */
#include "platform/midi/StandardMidiFile.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace korvane::midi {

namespace {

constexpr std::uint32_t kDefaultTempo = 500000; // microseconds per quarter note: 120 BPM

// A bounds-checked cursor over bytes it does not own, so the buffer must outlive it.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_position >= m_size; }
    std::uint8_t Byte()
    {
        Need(1);
        return m_data[m_position++];
    }
    std::uint8_t Peek()
    {
        Need(1);
        return m_data[m_position];
    }
    std::uint32_t BigEndian(int bytes)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | Byte();
        return value;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    std::uint32_t Variable()
    {
        // The high bit says that another byte follows: 0x81 0x48 gives 1 * 128 + 72 = 200.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = Byte();
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        throw MidiFileError("a variable-length number runs over four bytes");
    }
    void Skip(std::size_t count)
    {
        Need(count);
        m_position += count;
    }
    std::size_t Position() const { return m_position; }

private:
    void Need(std::size_t count) const
    {
        // Compares with the bytes left instead of adding count to the position, since that sum
        // could wrap around for a huge count.
        if (count > m_size - std::min(m_position, m_size))
            throw MidiFileError("the file is cut short");
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

struct TickEvent {
    std::uint64_t tick;
    MidiFileEvent event;
};

int DataBytes(std::uint8_t status)
{
    const int command = status & 0xF0;
    return command == 0xC0 || command == 0xD0 ? 1 : 2;
}

void ReadTrack(Reader& reader, std::vector<TickEvent>& events, std::map<std::uint64_t, std::uint32_t>& tempos)
{
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!reader.AtEnd()) {
        tick += reader.Variable();
        // Only peeked at, because a byte below 0x80 is already data and the last channel status
        // applies again. In 00 90 3C 40 60 3E 40 the second message is 90 3E 40 at tick 96.
        std::uint8_t status = reader.Peek();
        if (status & 0x80)
            reader.Byte();
        else if (running)
            status = running;
        else
            throw MidiFileError("a data byte comes before any status byte");
        if (status == 0xFF) {
            const std::uint8_t type = reader.Byte();
            const std::uint32_t length = reader.Variable();
            if (type == 0x2F) {
                reader.Skip(length);
                return;
            }
            // Tempo changes are keyed by tick alone, so of two at one tick the one read last wins,
            // also across tracks.
            if (type == 0x51 && length == 3)
                tempos[tick] = reader.BigEndian(3);
            else
                reader.Skip(length);
            // Running status does not carry over a meta or system exclusive event; the next event
            // must bring its own status byte.
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            reader.Skip(reader.Variable());
            running = 0;
        } else if (status >= 0xF0) {
            throw MidiFileError("a system message inside a track");
        } else {
            running = status;
            MidiFileEvent event;
            event.status = status;
            event.data1 = reader.Byte() & 0x7F;
            if (DataBytes(status) == 2)
                event.data2 = reader.Byte() & 0x7F;
            events.push_back({tick, event});
        }
    }
}

} // namespace

std::vector<MidiFileEvent> ReadStandardMidiFile(const std::vector<std::uint8_t>& bytes)
{
    Reader file(bytes.data(), bytes.size());
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0)
        throw MidiFileError("not a Standard MIDI File (no \"MThd\" header)");
    file.Skip(4);
    const std::uint32_t headerLength = file.BigEndian(4);
    // Also keeps the subtraction in the Skip below from wrapping around.
    if (headerLength < 6)
        throw MidiFileError("the header chunk is too short");
    const std::uint32_t format = file.BigEndian(2);
    const std::uint32_t tracks = file.BigEndian(2);
    const std::uint32_t division = file.BigEndian(2);
    file.Skip(headerLength - 6);
    if (format > 1)
        throw MidiFileError("format " + std::to_string(format) + " files are not played");
    if ((division & 0x7FFF) == 0 || ((division & 0x8000) && (division & 0xFF) == 0))
        throw MidiFileError("the time division is 0");

    std::vector<TickEvent> events;
    std::map<std::uint64_t, std::uint32_t> tempos;
    // Chunks of other kinds are skipped.
    for (std::uint32_t found = 0; found < tracks;) {
        if (file.AtEnd())
            throw MidiFileError("the file ends before track " + std::to_string(found + 1));
        char id[4];
        for (char& c : id)
            c = static_cast<char>(file.Byte());
        const std::uint32_t length = file.BigEndian(4);
        const std::size_t start = file.Position();
        file.Skip(length);
        if (std::memcmp(id, "MTrk", 4) != 0)
            continue;
        // A reader limited to this chunk keeps a damaged track from running into the next one;
        // file already stands behind the chunk.
        Reader chunk(bytes.data() + start, length);
        ReadTrack(chunk, events, tempos);
        ++found;
    }
    // secondsAt only moves forward through the tempo map, so ticks must reach it in ascending
    // order.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });

    // Seconds per tick: from the tempo map with ticks per quarter note, fixed with SMPTE frames.
    const bool smpte = (division & 0x8000) != 0;
    // The high byte is the negated frame rate in two's complement, the low byte the ticks per
    // frame: 0xE728 means 256 - 231 = 25 frames of 40 ticks, so 0.001 seconds a tick.
    const double smpteTickSeconds =
        smpte ? 1.0 / (static_cast<double>(256 - (division >> 8)) * (division & 0xFF)) : 0.0;
    std::vector<MidiFileEvent> result;
    std::uint64_t lastTick = 0;
    double lastSeconds = 0.0;
    std::uint32_t tempo = kDefaultTempo;
    auto next = tempos.begin();
    const auto secondsAt = [&](std::uint64_t tick) {
        if (smpte)
            return static_cast<double>(tick) * smpteTickSeconds;
        // Each change up to this tick closes a stretch at the old tempo. With 480 ticks per
        // quarter note and a change to 250000 at tick 480, tick 960 comes to 0.5 + 0.25 = 0.75
        // seconds.
        while (next != tempos.end() && next->first <= tick) {
            lastSeconds += static_cast<double>(next->first - lastTick) * tempo / 1e6 / division;
            lastTick = next->first;
            tempo = next->second;
            ++next;
        }
        return lastSeconds + static_cast<double>(tick - lastTick) * tempo / 1e6 / division;
    };
    for (TickEvent& e : events) {
        e.event.seconds = secondsAt(e.tick);
        result.push_back(e.event);
    }
    return result;
}

} // namespace korvane::midi
