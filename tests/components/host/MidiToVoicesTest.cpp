/*
 * Checks how MIDI notes are turned into voices: when a voice is started, taken over by a newer
 * note, given back or released. The rig feeds the component its voice limit and three switches,
 * and a recorder turns the voice events it receives into short texts. A test sends note ons and
 * offs, takes the texts recorded since the last look, and compares the component's own lists of
 * voices and stolen notes. A voice stays listed after its release event until it is freed by a
 * separate call.
 */
#include "components/host/CInstMidiToVoices.h"
#include "registry/ConnectionKind.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace {

// Records the voice events that reach it as "Kind id note".
class VoiceRecorder : public CInstCustom {
public:
    using CInstCustom::CInstCustom;

    void L2R_VoiceNew(int, int voice, int note, float, CInstCustom* source, int) override
    {
        Record("New", voice, note);
        m_source = source;
    }
    void L2R_VoiceAttack(int, int voice, int note, float, int) override { Record("Attack", voice, note); }
    void L2R_VoiceUpdate(int, int voice, int note, float, int) override { Record("Update", voice, note); }
    void L2R_VoiceRelease(int, int voice, int note, float, int) override { Record("Release", voice, note); }

    // The events since the last call, with voice ids counted from the first one seen.
    std::vector<std::string> Take()
    {
        // The explicit clear is needed because a moved-from vector has no guaranteed content.
        auto events = std::move(m_events);
        m_events.clear();
        return events;
    }

    CInstCustom* m_source = nullptr;

private:
    // Voice ids are made relative to the first one, so ids 17 and 18 would read 1 and 2. The base
    // is kept between calls to Take, so a voice has the same number through a whole test. Zero
    // means that no voice has been seen yet.
    void Record(const char* kind, int voice, int note)
    {
        if (m_firstVoice == 0)
            m_firstVoice = voice;
        m_events.push_back(std::string(kind) + " " + std::to_string(voice - m_firstVoice + 1) + " " +
                           std::to_string(note));
    }

    std::vector<std::string> m_events;
    int m_firstVoice = 0;
};

struct VoicesRig {
    VoicesRig(SchematicBuilder& s, int max, bool hold = false, bool retriggerNew = false, bool retriggerOld = false)
        : voices(dynamic_cast<CInstMidiToVoices&>(s.Create(365))),
          recorder(s.Emplace<VoiceRecorder>(s.Record(901, {{kKindVoices}}, {}), 0, 0)),
          inputs(s.Add({}, {kKindInt, kKindBoolean, kKindBoolean, kKindBoolean}))
    {
        inputs.m_ints[0] = max;
        inputs.m_booleans[1] = hold;
        inputs.m_booleans[2] = retriggerNew;
        inputs.m_booleans[3] = retriggerOld;
        // Output i of the source goes to input i + 1, because input 0 is the MIDI input, which On
        // and Off call directly. That is why the limit sits in slot 0 and the switches in slots 1
        // to 3.
        for (int i = 0; i < 4; ++i)
            s.Link(inputs, i, voices, i + 1);
        s.Link(voices, 0, recorder, 0);
    }
    void On(int note) { voices.L2R_MidiEvent(1, 144, 1, note, 100, 0); }
    void Off(int note) { voices.L2R_MidiEvent(1, 128, 1, note, 0, 0); }
    std::vector<int> Notes() const
    {
        std::vector<int> notes;
        for (const auto& voice : voices.GetVoices())
            notes.push_back(voice.note);
        return notes;
    }

    CInstMidiToVoices& voices;
    VoiceRecorder& recorder;
    TestComponent& inputs;
};

using Events = std::vector<std::string>;

} // namespace

TEST(MidiToVoicesTest, StealsTheOldestVoiceAndGivesItBackToAHeldNote)
{
    for (bool retriggerOld : {false, true}) {
        SchematicBuilder s;
        VoicesRig rig(s, 2, true, false, retriggerOld);
        rig.On(60);
        rig.On(62);
        // Two voices are the limit, so 64 takes voice 1 from 60, the oldest note. With
        // retriggerNew off, this is an update and not a new attack.
        rig.On(64);
        EXPECT_EQ(rig.recorder.Take(), (Events{"New 1 60", "New 2 62", "Update 1 64"}));
        EXPECT_EQ(rig.voices.GetStolenNotes(), std::vector<int>{60});
        EXPECT_EQ(rig.recorder.m_source, &rig.voices);

        // 60 is still held, so voice 1 returns to it instead of being released, and retriggerOld
        // decides between an attack and an update.
        rig.Off(64);
        EXPECT_EQ(rig.recorder.Take(), (Events{retriggerOld ? "Attack 1 60" : "Update 1 60"}));
        EXPECT_EQ(rig.Notes(), (std::vector<int>{60, 62}));
        EXPECT_TRUE(rig.voices.GetStolenNotes().empty());
        EXPECT_EQ(rig.voices.R2L_GetString(1, 0, nullptr).substr(0, 20), "***** Voices ***** \r");
    }
}

TEST(MidiToVoicesTest, ReleasingAStolenNoteOnlyForgetsIt)
{
    SchematicBuilder s;
    VoicesRig rig(s, 2, true, true);
    rig.On(60);
    rig.On(62);
    rig.On(64);
    EXPECT_EQ(rig.recorder.Take(), (Events{"New 1 60", "New 2 62", "Attack 1 64"}));
    EXPECT_NE(rig.voices.R2L_GetString(1, 0, nullptr).find("***** Stolen ***** \r\nnote=60\r\n"), std::string::npos);
    // Note 60 has no voice any more, so no event goes out. Forgetting it matters for the next
    // step: letting go of 64 then releases voice 1, as there is no note to return to.
    rig.Off(60);
    EXPECT_TRUE(rig.recorder.Take().empty());
    EXPECT_TRUE(rig.voices.GetStolenNotes().empty());
    rig.Off(64);
    EXPECT_EQ(rig.recorder.Take(), (Events{"Release 1 64"}));
}

TEST(MidiToVoicesTest, ANoteWithAVoiceIsRetriggeredAndVoicesStayUntilTheirReleaseEnds)
{
    SchematicBuilder s;
    VoicesRig rig(s, 4);
    rig.On(60);
    rig.On(60);
    rig.voices.L2R_MidiEvent(1, 144, 1, 60, 0, 0); // velocity 0: note off
    EXPECT_EQ(rig.recorder.Take(), (Events{"New 1 60", "Attack 1 60", "Release 1 60"}));
    EXPECT_EQ(rig.Notes(), std::vector<int>{60});
    // The release event alone left the voice in the list. It goes only when it is freed by its id.
    rig.voices.ReleaseVoice(rig.voices.GetVoices()[0].id);
    EXPECT_TRUE(rig.voices.GetVoices().empty());
    EXPECT_EQ(rig.voices.R2L_GetString(1, 0, nullptr), "***** Voices ***** \r\n");
}

TEST(MidiToVoicesTest, MaxZeroSendsNothingAndNegativeMaxSetsNoLimit)
{
    SchematicBuilder s;
    // With a limit of 0 there is no voice to give, so neither the note on nor the note off
    // produces an event.
    VoicesRig none(s, 0);
    none.On(60);
    none.Off(60);
    EXPECT_TRUE(none.recorder.Take().empty());

    SchematicBuilder t;
    VoicesRig unlimited(t, -1);
    for (int note = 0; note < 40; ++note)
        unlimited.On(note);
    EXPECT_EQ(unlimited.voices.GetVoices().size(), 40u);
}

TEST(MidiToVoicesTest, AllNotesOffReleasesEveryVoiceAndForgetsStolenNotes)
{
    SchematicBuilder s;
    // With a single voice, 62 takes it from 60, which leaves one stolen note for the call below to
    // forget.
    VoicesRig rig(s, 1, true);
    rig.On(60);
    rig.On(62);
    rig.recorder.Take();
    rig.voices.L2R_MidiAllNotesOff(1, 0);
    EXPECT_EQ(rig.recorder.Take(), (Events{"Release 1 62"}));
    // The released voice is still listed, so it gets a second release. Had 60 been remembered, the
    // voice would have gone back to it with an update.
    rig.Off(62);
    EXPECT_EQ(rig.recorder.Take(), (Events{"Release 1 62"})); // no stolen note comes back

    rig.voices.Reset();
    EXPECT_TRUE(rig.voices.GetVoices().empty());
    // The reset emptied the list, so a new voice is needed for the recompile to clear.
    rig.On(70);
    s.Synth().Refresh(true, false, false); // a full recompile resets the voices
    EXPECT_TRUE(rig.voices.GetVoices().empty());
}
