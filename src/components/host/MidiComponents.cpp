/*
 * Takes in channel messages, triggers and value pulls, and answers by pushing events or triggers
 * from the outputs. Components that hold values store them before they fire, because whatever
 * hears a trigger pulls the value back through R2L_GetInt or R2L_GetFloat. Most of the work
 * happens inside the incoming call, on the caller's thread. Note Event is the exception: its
 * trigger starts a worker that sends the note on, waits and sends the note off. Its list of
 * sounding notes, guarded by the engine lock, decides whether the worker or EndNotes sends each
 * note off.
 */
#include "components/host/MidiComponents.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "runtime/CEnginePushes.h"
#include "runtime/EngineLock.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace korvane {

using datapins::FireNew;
using datapins::PullInt;
using namespace midi_status;

namespace {

const ComponentNames kFilterNames{"Filter", "Filters out all the Midi channels except the specified one with range "
                                            "1 to 16"};
const ComponentNames kNoteEqualNames{"Note Equal", "Filters out all midi notes except the specified one."};
const ComponentNames kSplitterNames{"MIDI Splitter",
                                    "Splits midi messages into component parts comprising status byte, midi channel, "
                                    "first data byte and second data byte\nYou'll need to refer to a MIDI resource "
                                    "in order to interpret these values."};
const ComponentNames kAftertouchNames{"MIDI Aftertouch", "Allows you to extract Aftertouch messages from MIDI data"};
const ComponentNames kPitchBendNames{"MIDI Pitch Bend", "Allows you to extract pitch bend messages from MIDI data"};
const ComponentNames kControlChangeNames{"MIDI Control Change",
                                         "Allows you to extract control change messages from MIDI data"};
const ComponentNames kMidiEventNames{"Midi Event", "Generates a MIDI event"};
const ComponentNames kChordNames{"Midi Chord", ""};
const ComponentNames kMonoNames{"Midi Mono", "Manages allocation of mono notes"};
const ComponentNames kNoteToIntNames{"Note to Int", "Converts a note name to the corresponding Midi note number."};
const ComponentNames kNoteEventNames{"Note Event", "Generates a full note with NoteOn and NoteOff Midi events"};
const ComponentNames kBufferNames{"Midi Buffer", "Collects Midi events to be sent together when a flush trigger is "
                                                 "received"};

// The middle of the range 0 to 16383 that two 7-bit data bytes span: bytes 0 and 64 give 0 + 128 *
// 64.
constexpr int kCentreBend = 8192;
// Half of 44100 Hz, used by Midi Mono when it has no synth to ask for a sample rate.
constexpr float kDefaultHalfRate = 22050.0f;

void Forward(CInstCustom& component, int wave, int status, int channel, int data1, int data2)
{
    component.m_outputs[0]->L2R_MidiEvent(wave, status, channel, data1, data2);
}

// The frequency in Hz of a MIDI note: note 69 is 440 Hz, a semitone the twelfth root of 2.
double NoteFrequency(int note)
{
    // The divisor must stay a double: for note 60 an integer -9 / 12 would be 0 and give 440 Hz
    // instead of about 261.6 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

} // namespace

// ---- Filters ----

CInstMidiFilter::CInstMidiFilter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFilterNames)
{
}

void CInstMidiFilter::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int)
{
    // The channel is pulled anew for every event, so a change at input 1 counts from the next
    // event on without a trigger.
    if (PullInt(*this, 1) == channel)
        Forward(*this, wave, status, channel, data1, data2);
}

CInstNoteEqual::CInstNoteEqual(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNoteEqualNames)
{
}

void CInstNoteEqual::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int)
{
    // Only the first data byte is compared, so with input 1 at 60 a control change of controller
    // 60 passes as well as note 60.
    if (GetSynth() && PullInt(*this, 1) == data1)
        Forward(*this, wave, status, channel, data1, data2);
}

// ---- Splitter and extractors ----

CInstMidiSplitter::CInstMidiSplitter(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSplitterNames)
{
}

void CInstMidiSplitter::L2R_MidiEvent(int, int status, int channel, int data1, int data2, int)
{
    // All four are stored before the first trigger, so a listener on one output can already pull
    // the other three from the same message.
    m_values = {static_cast<std::int16_t>(status), static_cast<std::int16_t>(channel),
                static_cast<std::int16_t>(data1), static_cast<std::int16_t>(data2)};
    // Outputs 0 to 3 announce the four values; output 4 carries no value of its own and fires
    // last, once per message.
    for (int output = 0; output < 5; ++output)
        FireNew(*this, output);
}

int CInstMidiSplitter::R2L_GetInt(int, int connector)
{
    const int output = ConnectorIndex(connector);
    return output < 4 ? m_values[static_cast<std::size_t>(output)] : 0;
}

float CInstMidiSplitter::R2L_GetFloat(int wave, int connector)
{
    return static_cast<float>(R2L_GetInt(wave, connector));
}

CInstMidiValueBase::CInstMidiValueBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                                       const ComponentNames& names, int initial)
    : CInstNamed(synth, parent, type, x, y, names), m_value(initial)
{
}

// A repeated value is silent. The initial value counts as stored too: a Pitch Bend that starts at
// 8192 fires nothing for a first message that says centre.
void CInstMidiValueBase::Update(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    FireNew(*this, 0);
}

int CInstMidiValueBase::R2L_GetInt(int, int)
{
    return m_value;
}

float CInstMidiValueBase::R2L_GetFloat(int, int)
{
    return static_cast<float>(m_value);
}

CInstMidiAftertouch::CInstMidiAftertouch(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMidiValueBase(synth, parent, type, x, y, kAftertouchNames, 0)
{
}

void CInstMidiAftertouch::L2R_MidiEvent(int, int status, int, int data1, int, int)
{
    if (status == kChannelPressure)
        Update(data1);
}

CInstMidiPitchBend::CInstMidiPitchBend(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMidiValueBase(synth, parent, type, x, y, kPitchBendNames, kCentreBend)
{
}

void CInstMidiPitchBend::L2R_MidiEvent(int, int status, int, int data1, int data2, int)
{
    // The second data byte holds the high 7 bits: bytes 127 and 127 give 127 + 16256 = 16383.
    if (status == kPitchBend)
        Update(data1 + 128 * data2);
}

void CInstMidiPitchBend::InputLinksChanged(int index)
{
    // Any change of the links at input 0 discards the last bend: back to centre while something is
    // linked, 0 when nothing is. No trigger goes out, so the new value shows at the next pull.
    if (index == 0)
        m_value = m_inputs[0]->GetLinkCount() > 0 ? kCentreBend : 0;
}

CInstMidiControlChange::CInstMidiControlChange(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                               int y)
    : CInstMidiValueBase(synth, parent, type, x, y, kControlChangeNames, 0)
{
}

void CInstMidiControlChange::L2R_MidiEvent(int, int status, int, int data1, int data2, int)
{
    if (status != kControlChange || data1 != PullInt(*this, 1))
        return;
    // Output 0 fires only on a change, output 1 on every matching message: value 64 received twice
    // fires output 0 at most once and output 1 twice. Update comes first so that output 1's
    // listeners pull the new value.
    Update(data2);
    FireNew(*this, 1);
}

// ---- Generators ----

CInstMidiEvent::CInstMidiEvent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kMidiEventNames)
{
}

void CInstMidiEvent::L2R_TriggerId(int wave, int connector)
{
    // Only input 4 sends. The other inputs are pulled at that moment, so their own triggers are
    // ignored here.
    if (ConnectorIndex(connector) != 4)
        return;
    const int status = PullInt(*this, 0);
    // Channels count from 1, so an unlinked channel input means channel 1.
    const int channel = m_inputs[1]->GetLinkCount() > 0 ? PullInt(*this, 1) : 1;
    const int data1 = PullInt(*this, 2);
    const int data2 = PullInt(*this, 3);
    Forward(*this, wave, status, channel, data1, data2);
}

CInstMidiChord::CInstMidiChord(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kChordNames)
{
}

void CInstMidiChord::L2R_MidiEvent(int wave, int status, int channel, int, int data2, int)
{
    if (status != kNoteOff && status != kNoteOn)
        return;
    // The incoming note number is dropped; the velocity and the id are kept, so all 100 events
    // carry the same id.
    for (int note = 10; note < 110; ++note)
        Forward(*this, wave, status, channel, note, data2);
}

// ---- Midi Mono ----

CInstMidiMono::CInstMidiMono(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kMonoNames)
{
}

// Note, held count and frequency are announced together, also when only the count has changed.
// Call it after both m_held and m_currentNote are up to date.
void CInstMidiMono::FireAll()
{
    for (int output = 0; output < 3; ++output)
        FireNew(*this, output);
}

void CInstMidiMono::L2R_MidiEvent(int, int status, int, int data1, int data2, int)
{
    const auto note = static_cast<std::int16_t>(data1);
    const auto held = std::find(m_held.begin(), m_held.end(), note);
    // A note on with velocity 0 is a note off by MIDI convention and falls through to the release
    // branch.
    if (status == kNoteOn && data2 != 0) {
        // A note already held is not added again, so m_held has each note at most once and a
        // single release removes it.
        if (held != m_held.end())
            return;
        m_held.push_back(note);
        m_currentNote = note;
        FireAll();
    } else if (status == kNoteOff || status == kNoteOn) {
        if (held == m_held.end())
            return;
        m_held.erase(held);
        // The latest note still held takes over: with 60 then 64 down, releasing 64 returns to 60.
        // When the last note goes, m_currentNote stays, so the pitch remains readable while the
        // count says 0.
        if (!m_held.empty())
            m_currentNote = m_held.back();
        FireAll();
    }
}

int CInstMidiMono::R2L_GetInt(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_currentNote;
    case 1:
        return static_cast<int>(m_held.size());
    case 2:
        // The two getters call each other, but for different outputs: this one hands over output 2
        // only, and R2L_GetFloat hands back the others. The fraction is truncated: at 44100 Hz
        // even note 127 is about 0.57 and reads as 0.
        return static_cast<int>(R2L_GetFloat(wave, connector));
    default:
        return 0;
    }
}

float CInstMidiMono::R2L_GetFloat(int wave, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return static_cast<float>(R2L_GetInt(wave, connector));
    if (m_currentNote < 0 || m_currentNote > 127)
        return 0.0f;
    CSynth* synth = GetSynth();
    const float halfRate = synth ? synth->GetSampleRate() / 2.0f : kDefaultHalfRate;
    // The frequency as a fraction of half the sample rate: note 69 at 44100 Hz is 440 / 22050,
    // about 0.02.
    return static_cast<float>(NoteFrequency(m_currentNote) / halfRate);
}

// ---- Note to Int ----

CInstNoteToInt::CInstNoteToInt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNoteToIntNames)
{
}

int CInstNoteToInt::ParseNoteName(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return 0;
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    // Three characters are enough for letter, sharp and octave; what follows them is ignored.
    const std::string name = text.substr(first, std::min<std::size_t>(last - first + 1, 3));
    if (name.size() < 2)
        return 0;
    static constexpr int kLetterSteps[7] = {9, 11, 0, 2, 4, 5, 7}; // A to G
    const int letter = std::tolower(static_cast<unsigned char>(name[0])) - 'a';
    // Upper and lower case are alike, and a first character outside A to G counts as C.
    int note = letter >= 0 && letter < 7 ? kLetterSteps[letter] : 0;
    // Octave 0 starts at 24 and octave 8 at 120; any other character adds nothing. "C#4" gives 0 +
    // 1 + 72 = 73.
    const auto octave = [](char c) { return c >= '0' && c <= '8' ? 12 * (c - '0') + 24 : 0; };
    note += name[1] == '#' ? 1 : octave(name[1]);
    if (name.size() == 3)
        note += octave(name[2]);
    return note;
}

void CInstNoteToInt::L2R_TriggerId(int wave, int connector)
{
    // A trigger that reaches input 0 again with the same id, say over two paths, is handled once.
    // The id is stored before the output fires, so a loop back to this input ends here too.
    if (ConnectorIndex(connector) != 0 || wave == m_lastId)
        return;
    m_note = ParseNoteName(m_inputs[0]->R2L_GetString(wave));
    m_lastId = wave;
    m_outputs[0]->L2R_TriggerId(wave);
}

int CInstNoteToInt::R2L_GetInt(int wave, int)
{
    // -2 marks that no text has been read yet, so a pull before any trigger still gets a note.
    // Later pulls return the stored note, and a changed text is read when its trigger comes.
    if (m_lastId == -2) {
        m_note = ParseNoteName(m_inputs[0]->R2L_GetString(wave));
        m_lastId = wave;
    }
    return m_note;
}

void CInstNoteToInt::InputLinksChanged(int index)
{
    if (index == 0 && m_inputs[0]->GetLinkCount() == 0)
        m_note = 0;
}

// ---- Note Event ----

CInstNoteEvent::CInstNoteEvent(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNoteEventNames)
{
}

// Reads one input into m_values; an unlinked channel input gives channel 1 instead of being
// pulled.
void CInstNoteEvent::ReadInput(int input)
{
    const bool defaultChannel = input == 0 && m_inputs[0]->GetLinkCount() == 0;
    m_values[static_cast<std::size_t>(input)] = defaultChannel ? 1 : PullInt(*this, input);
}

void CInstNoteEvent::Initialise()
{
    // Fills all four values up front, since afterwards each is refreshed only by a trigger on its
    // own input and the Event trigger pulls nothing.
    for (int input = 0; input < 4; ++input)
        ReadInput(input);
}

CInstNoteEvent::~CInstNoteEvent()
{
    // Must run in this destructor: once a base destructor runs, virtual calls no longer reach the
    // overrides of this class.
    LeaveEngineOnce();
}

void CInstNoteEvent::DetachLinks()
{
    // Before the base call, while the output still has links to carry the note offs.
    EndNotes();
    // As a deletion does: no join under the lock, nor inside a push, which may run on one of these workers; the
    // stopped workers are joined when the Note Event comes back or goes.
    if (!EngineLockHeldHere() && !CEnginePushes::InPushHere())
        m_notes.Join();
    CInstNamed::DetachLinks();
}

void CInstNoteEvent::LeaveEngine()
{
    EndNotes();
    CInstNamed::LeaveEngine();
}

void CInstNoteEvent::AttachLinks()
{
    CInstNamed::AttachLinks();
    m_notes.Reap();
    // EndNotes left the notes told to stop, and StartNote refuses while that holds. The links are
    // back by now, so new notes have somewhere to go.
    m_notes.Resume();
}

bool CInstNoteEvent::StopThreads()
{
    // Before anything of the design that goes leaves: the note offs still reach what the notes reached.
    EndNotes();
    // True while note threads are still running after the reap.
    return m_notes.Reap() > 0;
}

void CInstNoteEvent::L2R_TriggerId(int, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input < 4) {
        ReadInput(input);
        return;
    }
    if (input != 4)
        return;
    m_notes.Reap();
    // Copies, taken on the triggering thread: a change at the inputs while the note sounds affects
    // neither its note off nor its length.
    const auto [channel, note, velocity, duration] = m_values;
    const SoundingNote started{NewUniqueId(), channel, note};
    const int offId = NewUniqueId();
    CEnginePushes& pushes = GetEnginePushes();
    m_notes.Start([=, this, &pushes] {
        bool sounds = false;
        // The wait lies between the pushes, so no engine lock is held while the note sounds. If
        // the note never started or the wait is cut short, no note off is sent here; EndNotes
        // takes care of the notes in m_sounding. A negative duration counts as 0.
        if (m_notes.Push(pushes, [&] { sounds = StartNote(started, velocity); }) && sounds &&
            m_notes.WaitFor(std::chrono::milliseconds(std::max(duration, 0))))
            m_notes.Push(pushes, [&] { EndNote(started.onId, offId); });
    });
}

bool CInstNoteEvent::StartNote(const SoundingNote& note, int velocity)
{
    CEngineLock lock;
    // Must be asked under the lock. EndNotes stops first and locks second, so a note is either in
    // m_sounding before EndNotes empties it, or sees the stop and stays silent.
    if (m_notes.Stopping())
        return false;
    m_sounding.push_back(note);
    Send(note.onId, kNoteOn, note.channel, note.note, velocity);
    return true;
}

void CInstNoteEvent::EndNote(int onId, int offId)
{
    CEngineLock lock;
    // Found by id, not by note number, because the same note may sound twice at once with
    // different lengths.
    const auto found =
        std::find_if(m_sounding.begin(), m_sounding.end(), [onId](const SoundingNote& note) { return note.onId == onId; });
    if (found == m_sounding.end())
        return;
    // Copied because the erase invalidates the iterator. The entry goes before the send, so the
    // note off cannot go out a second time.
    const SoundingNote ended = *found;
    m_sounding.erase(found);
    Send(offId, kNoteOff, ended.channel, ended.note, 0);
}

void CInstNoteEvent::EndNotes()
{
    // Stopped first: a note that has not gone out when the lock comes here never goes out.
    m_notes.Stop();
    CEngineLock lock;
    std::vector<SoundingNote> sounding;
    // Emptying the list first makes a late EndNote find nothing and a repeated EndNotes send
    // nothing, so detaching, stopping and leaving may each call it.
    sounding.swap(m_sounding);
    for (const SoundingNote& note : sounding)
        Send(NewUniqueId(), kNoteOff, note.channel, note.note, 0);
}

void CInstNoteEvent::Send(int wave, int status, int channel, int data1, int data2)
{
    if (m_outputs.GetSize() > 0)
        m_outputs[0]->L2R_MidiEvent(wave, status, channel, data1, data2);
}

int CInstNoteEvent::GetRunningNotes()
{
    return m_notes.Reap();
}

// ---- Midi Buffer ----

CInstMidiBuffer::CInstMidiBuffer(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kBufferNames)
{
}

void CInstMidiBuffer::L2R_MidiEvent(int, int status, int channel, int data1, int data2, int)
{
    // The incoming id is not kept; each event gets a new one when it is flushed.
    m_pending.push_back({status, channel, data1, data2});
}

void CInstMidiBuffer::L2R_TriggerId(int, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 1: {
        std::vector<std::array<int, 4>> pending;
        // Events that arrive while the flush is sending land in the emptied m_pending and wait for
        // the next flush, without disturbing this loop.
        pending.swap(m_pending);
        for (const auto& [status, channel, data1, data2] : pending)
            Forward(*this, NewUniqueId(), status, channel, data1, data2);
        // Fires after the last event, also when there was nothing to send.
        FireNew(*this, 1);
        break;
    }
    case 2:
        m_pending.clear();
        break;
    default:
        break;
    }
}

} // namespace korvane
