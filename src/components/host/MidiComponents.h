#pragma once
// The MIDI processing components. MIDI travels along Midi links as single channel messages (status command
// nibble, channel 1 to 16, two data bytes) pushed with L2R_MidiEvent. Filters pass some events on; extractors turn
// events into data values; generators turn data into events; Midi Mono allocates one note; Note to Int reads note
// names; Note Event plays a whole note on a thread of its own; Midi Buffer holds events until it is flushed.
#include "components/data/CInstNamed.h"
#include "runtime/CComponentThreads.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvane {

namespace midi_status {
constexpr int kNoteOff = 128;
constexpr int kNoteOn = 144;
constexpr int kControlChange = 176;
constexpr int kChannelPressure = 208;
constexpr int kPitchBend = 224;
} // namespace midi_status

// Forwards the events whose channel equals input 1.
class CInstMidiFilter : public CInstNamed {
public:
    CInstMidiFilter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
};

// Forwards the events whose first data byte equals input 1, whatever the status.
class CInstNoteEqual : public CInstNamed {
public:
    CInstNoteEqual(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
};

class CInstMidiSplitter : public CInstNamed {
public:
    CInstMidiSplitter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;

private:
    std::array<std::int16_t, 4> m_values{};
};

// An extractor of one value from the events of one status: the value is stored and output 0 triggered when it
// changes.
class CInstMidiValueBase : public CInstNamed {
public:
    CInstMidiValueBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                       const ComponentNames& names, int initial);
    int R2L_GetInt(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    int GetValue() const { return m_value; }

protected:
    // Stores the value and triggers output 0 when it differs from the stored one.
    void Update(int value);

    int m_value;
};

class CInstMidiAftertouch : public CInstMidiValueBase {
public:
    CInstMidiAftertouch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
};

class CInstMidiPitchBend : public CInstMidiValueBase {
public:
    CInstMidiPitchBend(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void InputLinksChanged(int index) override;
};

class CInstMidiControlChange : public CInstMidiValueBase {
public:
    CInstMidiControlChange(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
};

class CInstMidiEvent : public CInstNamed {
public:
    CInstMidiEvent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

// Every note on or off becomes 100 events on the notes 10 to 109.
class CInstMidiChord : public CInstNamed {
public:
    CInstMidiChord(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
};

// Last-note priority: the held notes in arrival order, the current note, its frequency.
class CInstMidiMono : public CInstNamed {
public:
    CInstMidiMono(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;

private:
    void FireAll();

    int m_currentNote = 0;
    std::vector<std::int16_t> m_held;
};

class CInstNoteToInt : public CInstNamed {
public:
    CInstNoteToInt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // The note number of a note name ("A3" 69, "C3" 60, "F#3" 66); 0 for a text of fewer than 2 characters.
    static int ParseNoteName(const std::string& text);
    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    void InputLinksChanged(int index) override;

private:
    int m_note = 0;
    int m_lastId = -2;
};

// Each Event trigger plays a note on a worker thread: note on, the duration, note off. Removing or deleting the
// component ends the notes under way: the note offs of those that sound go out at once, before its links go, and a
// note whose note on has not gone out by then never sounds; no thread outlives it. Events may come from several
// threads at once (worker threads, MIDI devices), so the notes' threads are kept under a guard of their own; the
// notes go out under the engine lock, one at a time (what the output reaches is not made for several senders at
// once), and so does the end of the notes.
class CInstNoteEvent : public CInstNamed {
public:
    CInstNoteEvent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstNoteEvent() override;
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override;
    void DetachLinks() override;
    void AttachLinks() override;
    bool StopThreads() override;
    void LeaveEngine() override;

    // The number of notes whose threads are still running.
    int GetRunningNotes();

private:
    // A note whose note on went out and whose note off has not.
    struct SoundingNote {
        int onId;
        int channel;
        int note;
    };
    void ReadInput(int input);
    // Under the engine lock: the note on, unless the notes were told to stop; answers whether it went out.
    bool StartNote(const SoundingNote& note, int velocity);
    // Under the engine lock: the note off of the note started with the id, unless it has ended already.
    void EndNote(int onId, int offId);
    // The notes are told to stop, and every one that sounds gets its note off.
    void EndNotes();
    void Send(int wave, int status, int channel, int data1, int data2);

    std::array<int, 4> m_values{1, 64, 127, 500};
    // Under the engine lock.
    std::vector<SoundingNote> m_sounding;
    // Last member: destroyed first, so its threads end before anything they use goes.
    CComponentThreads m_notes;
};

class CInstMidiBuffer : public CInstNamed {
public:
    CInstMidiBuffer(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    int GetPendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    std::vector<std::array<int, 4>> m_pending;
};

} // namespace korvane
