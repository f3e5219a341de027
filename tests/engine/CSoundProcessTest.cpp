// Sound processes: the aligned data block and its fixed cells, channel states, release records, registration with
// the engine, and the end of a process when its four channels are free.
#include "engine/CSoundProcess.h"

#include "assembler/LanguageEntryPoints.h"
#include "engine/CSynth.h"
#include "platform/ExecutableBuffer.h"
#include "platform/GeneratedCodeCall.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace korvane {
namespace {

// Reads one lane of a four-lane cell as raw bits. The offset is in bytes and a lane is 4 bytes
// wide, so lane 2 starts at cell + 8. The lane number is the channel number. The masks are
// compared as integers because all ones, taken as a float, is not a number and would never compare
// equal.
std::uint32_t Lane(const CSoundProcess& process, std::int32_t cell, int lane)
{
    std::uint32_t bits;
    std::memcpy(&bits, process.GetDataBlock() + cell + 4 * lane, 4);
    return bits;
}

// Asks for exactly one entry, so a process that was registered twice counts as not listed and
// fails the test too.
bool Listed(CSynth& synth, CSoundProcess* process)
{
    const auto& live = synth.GetLiveProcesses();
    return std::count(live.begin(), live.end(), process) == 1;
}

// Keeps the tag and note of every release in the order of the calls, so tests can check both the
// values and the order.
class RecordingReleaseListener : public CVoiceReleaseListener {
public:
    void ReleaseVoice(std::uint32_t tag, int note) override { released.push_back({tag, note}); }
    std::vector<std::pair<std::uint32_t, int>> released;
};

// A process that is kept alive by a channel that stays On, so that UpdateReleases never deletes it.
struct Fixture {
    // Declared before the process, since the process is built with the builder's engine.
    test::SchematicBuilder builder;
    CSoundProcess* process = new CSoundProcess(&builder.Synth());
    // The body runs before the members are destroyed, so the engine still exists while the process
    // detaches. The process is ended through Detach and not by delete.
    ~Fixture()
    {
        if (process != nullptr)
            process->Detach(nullptr);
    }
};

TEST(CSoundProcessTest, AFreshProcessHasFreeChannelsAndAZeroAlignedBlock)
{
    Fixture f;
    CSoundProcess& p = *f.process;
    EXPECT_EQ(CSoundProcess::kDefaultBlockSize, p.GetDataBlockSize());
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p.GetDataBlock()) % 16);
    EXPECT_TRUE(std::all_of(p.GetDataBlock(), p.GetDataBlock() + p.GetDataBlockSize(),
                            [](std::uint8_t byte) { return byte == 0; }));
    // A fresh channel has no note but already a velocity of 100. A voice tag of 0 stands for no
    // tag.
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_TRUE(p.IsFree(channel));
        EXPECT_FALSE(p.IsOn(channel));
        EXPECT_EQ(CSoundProcess::kNoNote, p.m_note[channel]);
        EXPECT_EQ(100, p.m_velocity[channel]);
        EXPECT_EQ(0u, p.m_voiceTag[channel]);
    }
    EXPECT_TRUE(p.m_addReleaseRecords);
    // Construction alone does not register with the engine; that takes an activation that asks for
    // it.
    EXPECT_FALSE(Listed(f.builder.Synth(), f.process));
}

TEST(CSoundProcessTest, BlockSizesAreKeptAndNeverBelowTheFixedCells)
{
    // The smallest block is 4160 bytes. A request of 4159, 0 or a negative size is raised to that,
    // and larger requests are kept as they are.
    const struct {
        std::int32_t asked;
        std::int32_t size;
    } cases[] = {{8000, 8000}, {4160, 4160}, {4159, 4160}, {0, 4160}, {-16, 4160}};
    for (const auto& c : cases) {
        CSoundProcess* p = new CSoundProcess(nullptr, c.asked);
        EXPECT_EQ(c.size, p->GetDataBlockSize()) << c.asked;
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p->GetDataBlock()) % 16);
        p->GetDataBlock()[p->GetDataBlockSize() - 1] = 1; // the whole block is ours
        // A resize must hand out a zeroed block. For 0 and -16 the new requests are 100 and 84,
        // still under the minimum, so the size stays 4160 and the byte tested is the one just set
        // to 1.
        p->SetDataBlockSize(c.asked + 100);
        EXPECT_EQ(0, p->GetDataBlock()[p->GetDataBlockSize() - 1]);
        p->Detach(nullptr);
    }
}

TEST(CSoundProcessTest, ChannelsMoveBetweenFreeOnAndReleasing)
{
    Fixture f;
    CSoundProcess& p = *f.process;
    p.StartChannel(2, 300, 356); // the low bytes: 44 and 100
    EXPECT_TRUE(p.IsOn(2));
    EXPECT_EQ(44, p.m_note[2]);
    EXPECT_EQ(100, p.m_velocity[2]);
    EXPECT_EQ(0xFFFFFFFFu, Lane(p, CSoundProcess::kGateMaskOffset, 2));
    EXPECT_EQ(0xFFFFFFFFu, Lane(p, CSoundProcess::kActiveMaskOffset, 2));
    // Starting a channel writes its own lane of the two masks; the other three voices in the same
    // cells must not notice.
    for (int other : {0, 1, 3}) {
        EXPECT_EQ(0u, Lane(p, CSoundProcess::kGateMaskOffset, other));
        EXPECT_EQ(0u, Lane(p, CSoundProcess::kActiveMaskOffset, other));
    }

    // Release clears the gate lane at once but leaves the active lane set, so generated code can
    // go on computing the fading voice. The note moves to m_releasingNote, which frees m_note for
    // searches.
    p.ReleaseChannel(2);
    EXPECT_TRUE(p.IsReleasing(2));
    EXPECT_EQ(CSoundProcess::kNoNote, p.m_note[2]);
    EXPECT_EQ(44, p.m_releasingNote[2]);
    EXPECT_EQ(0u, Lane(p, CSoundProcess::kGateMaskOffset, 2));
    EXPECT_EQ(0xFFFFFFFFu, Lane(p, CSoundProcess::kActiveMaskOffset, 2));

    p.ActivateChannel(0, false); // keeps the process alive below
    // Channel 2 has no release records to wait for, so the first update frees it and clears its
    // active lane.
    p.UpdateReleases(64);
    EXPECT_TRUE(p.IsFree(2));
    EXPECT_EQ(0u, Lane(p, CSoundProcess::kActiveMaskOffset, 2));
    EXPECT_TRUE(p.IsOn(0));
}

TEST(CSoundProcessTest, FindersAnswerTheFirstMatchingChannel)
{
    Fixture f;
    CSoundProcess& p = *f.process;
    EXPECT_EQ(0, p.FindNote(CSoundProcess::kNoNote)); // the first channel without a note
    EXPECT_EQ(-1, p.FindNote(1));                      // note 1 is a note like any other
    EXPECT_EQ(0, p.FindFreeChannel());
    p.StartChannel(0, 60, 90);
    p.StartChannel(1, 60, 90);
    // Channels 1 and 3 share a tag, so the search has to stop at the lower number.
    p.m_voiceTag[1] = 7;
    p.m_voiceTag[3] = 7;
    // Channels 0 and 1 both hold note 60, and the lower one is the answer. With those two taken,
    // channel 2 is the first without a note.
    EXPECT_EQ(0, p.FindNote(60));
    EXPECT_EQ(2, p.FindNote(CSoundProcess::kNoNote));
    p.StartChannel(3, 1, 90);
    EXPECT_EQ(3, p.FindNote(1));
    EXPECT_EQ(-1, p.FindNote(61));
    EXPECT_EQ(2, p.FindFreeChannel());
    EXPECT_EQ(1, p.FindVoiceTag(7));
    EXPECT_EQ(-1, p.FindVoiceTag(8));
    // These two starts occupy the last free channel and replace the note of channel 3, which
    // leaves no free channel to find.
    p.StartChannel(2, 1, 1);
    p.StartChannel(3, 2, 1);
    EXPECT_EQ(-1, p.FindFreeChannel());
}

TEST(CSoundProcessTest, AReleasedChannelWaitsForItsRecordsToFinish)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A record holds back its channel while its value is below 4.5: 3.9 and 4.49 keep it, 4.5 and
    // 5.0 let it go. One unfinished record is enough to hold the channel. A value that is not a
    // number counts as finished, so a broken cell cannot keep a voice forever. A channel that was
    // not released stays whatever its records say.
    const struct {
        const char* what;
        std::vector<float> valuesAtEndOfBlock; // list A of channel 1; none: empty list
        bool release;
        bool freeAfterBlock;
    } cases[] = {
        {"released, nothing awaited", {}, true, true},
        {"released, record still in release", {3.9f}, true, false},
        {"released, record finished", {4.5f}, true, true},
        {"released, one of two still in release", {5.0f, 4.49f}, true, false},
        {"released, record not a number", {nan}, true, true},
        {"held, nothing awaited", {}, false, false},
        {"held, record finished", {4.5f}, false, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        CSoundProcess& p = *f.process;
        // Channel 0 stays On through the update. Without it, the rows that free channel 1 would
        // leave four free channels, and the process would be deleted before the checks.
        p.ActivateChannel(0, false);
        // The vector gets its full size before addresses are taken, because the process keeps
        // pointers to these floats and growth would move them.
        std::vector<float> cells(c.valuesAtEndOfBlock.size(), 0.0f);
        for (float& cell : cells)
            p.AddReleaseRecord(&cell, 1);
        p.StartChannel(1, 60, 100);
        if (c.release)
            p.ReleaseChannel(1);
        // Start and release write their own stage values into the awaited cells, so the values of
        // the row can only be put in afterwards.
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = c.valuesAtEndOfBlock[i];
        p.UpdateReleases(32);
        EXPECT_EQ(c.freeAfterBlock, p.IsFree(1)) << c.what;
        // Records of list A go with the channel when it becomes free.
        EXPECT_EQ(c.freeAfterBlock ? 0 : static_cast<int>(cells.size()), p.GetReleaseRecordCount(1)) << c.what;
    }
}

TEST(CSoundProcessTest, ReleaseRecordsAreSetOnStartAndRelease)
{
    Fixture f;
    CSoundProcess& p = *f.process;
    float awaited = 0.0f;
    float onlySet = 0.0f;
    float otherChannel = 9.0f;
    // The first kind of record is set and also awaited at the end of a release; the second kind is
    // only set. The third record belongs to channel 1 and shows that starting channel 0 writes to
    // its own records alone.
    p.AddReleaseRecord(&awaited, 0);
    p.AddReleaseRecord2(&onlySet, 0);
    p.AddReleaseRecord(&otherChannel, 1);
    // A start writes 1.0 into both kinds of record of this channel.
    p.StartChannel(0, 64, 100);
    EXPECT_EQ(1.0f, awaited);
    EXPECT_EQ(1.0f, onlySet);
    EXPECT_EQ(9.0f, otherChannel);

    // A restart of an On channel keeps the stage cells as they are.
    awaited = onlySet = 2.0f;
    // The 2.0 stands for a voice that has moved on from its first stage. A restart while On
    // changes the note but must not throw the voice back to stage 1.
    p.RestartChannel(0, 65, 90);
    EXPECT_EQ(2.0f, awaited);
    EXPECT_EQ(2.0f, onlySet);
    EXPECT_EQ(65, p.m_note[0]);

    // Release writes 4.0, which is below the 4.5 that counts as finished, so a voice waits at
    // least until its code has moved the value on.
    p.ReleaseChannel(0);
    EXPECT_EQ(4.0f, awaited);
    EXPECT_EQ(4.0f, onlySet);

    // A restart of a Releasing channel starts them again.
    p.RestartChannel(0, 66, 80);
    EXPECT_TRUE(p.IsOn(0));
    EXPECT_EQ(1.0f, awaited);
    EXPECT_EQ(1.0f, onlySet);

    // While the flag is clear nothing is added; list B stays when the channel becomes free.
    p.m_addReleaseRecords = false;
    p.AddReleaseRecord(&awaited, 2);
    p.AddReleaseRecord2(&awaited, 2);
    EXPECT_EQ(0, p.GetReleaseRecordCount(2));
    EXPECT_EQ(0, p.GetReleaseRecord2Count(2));
    // Keeps the process alive when channel 0 becomes free below.
    p.ActivateChannel(3, false);
    p.ReleaseChannel(0);
    // Only the awaited cell is moved to 4.5. The other still holds 4.0, and the channel becomes
    // free regardless, which shows that list B never delays a release.
    awaited = 4.5f;
    p.UpdateReleases(32);
    EXPECT_TRUE(p.IsFree(0));
    EXPECT_EQ(0, p.GetReleaseRecordCount(0));
    EXPECT_EQ(1, p.GetReleaseRecord2Count(0));
}

TEST(CSoundProcessTest, ReleaseAllReleasesEveryChannel)
{
    Fixture f;
    CSoundProcess& p = *f.process;
    for (int channel = 0; channel < 4; ++channel)
        p.StartChannel(channel, 40 + channel, 100);
    p.ReleaseAll();
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_TRUE(p.IsReleasing(channel));
        EXPECT_EQ(40 + channel, p.m_releasingNote[channel]);
        EXPECT_EQ(0u, Lane(p, CSoundProcess::kGateMaskOffset, channel));
    }
}

TEST(CSoundProcessTest, RegisteringActivationListsTheProcessOnce)
{
    Fixture f;
    CSynth& synth = f.builder.Synth();
    // With true as second argument the activation also registers the process. Two channels ask for
    // it, and the engine still holds one entry.
    f.process->ActivateChannel(0, true);
    f.process->ActivateChannel(1, true);
    EXPECT_TRUE(Listed(synth, f.process));
    EXPECT_EQ(1u, synth.GetLiveProcesses().size());
    // Without an engine there is nothing to register with.
    CSoundProcess* alone = new CSoundProcess(nullptr);
    // Asking for registration is allowed without an engine and is simply skipped.
    alone->ActivateChannel(0, true);
    alone->Detach(nullptr);
}

TEST(CSoundProcessTest, WhenTheLastChannelIsFreeTheProcessLeavesAndTellsItsOwners)
{
    test::SchematicBuilder builder;
    CSynth& synth = builder.Synth();
    test::TestComponent& owner = builder.Add({}, {});
    test::TestComponent& other = builder.Add({}, {});
    RecordingReleaseListener voices;
    CSoundProcess* p = new CSoundProcess(&synth);
    p->AddOwner(&owner);
    p->AddOwner(&other);
    // The owner is added a second time on purpose. It is kept once, so it is told once when the
    // process ends.
    p->AddOwner(&owner);
    EXPECT_EQ(2u, p->GetOwners().size());
    p->m_pVoiceReleaseListener = &voices;
    for (int channel = 0; channel < 4; ++channel) {
        // Tags become 10, 11, 0 and 13. The 0 on channel 2 means its release is not reported to
        // the listener.
        p->m_voiceTag[channel] = channel == 2 ? 0 : 10u + static_cast<std::uint32_t>(channel);
        p->StartChannel(channel, 50 + channel, 100);
        p->ActivateChannel(channel, true);
    }
    // Channel 3 stays On, so the process outlives the first update and the state after a partial
    // release can be checked.
    for (int channel = 0; channel < 3; ++channel)
        p->ReleaseChannel(channel);
    // One update frees all three released channels in channel order. The listener receives the
    // note each voice played, although m_note was cleared at the release.
    p->UpdateReleases(64);
    EXPECT_TRUE(Listed(synth, p));
    // Channels 0 and 1 carried tags; channel 2 had none.
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, int>>{{10, 50}, {11, 51}}), voices.released);
    EXPECT_TRUE(owner.m_goneProcesses.empty());

    p->ReleaseChannel(3);
    p->UpdateReleases(64); // the process is deleted here
    EXPECT_TRUE(synth.GetLiveProcesses().empty());
    // The process no longer exists at this point. The pointer serves as a value to compare with
    // what the owners recorded and must not be followed.
    EXPECT_EQ((std::vector<CSoundProcess*>{p}), owner.m_goneProcesses);
    EXPECT_EQ((std::vector<CSoundProcess*>{p}), other.m_goneProcesses);
    EXPECT_EQ(13u, voices.released.back().first);
}

TEST(CSoundProcessTest, DisconnectLeavesTheEngineButKeepsTheProcess)
{
    test::SchematicBuilder builder;
    CSynth& synth = builder.Synth();
    test::TestComponent& owner = builder.Add({}, {});
    test::TestComponent& keeper = builder.Add({}, {});
    test::TestComponent& source = builder.Add({}, {2});
    CSoundProcess* p = new CSoundProcess(&synth);
    p->AddOwner(&owner);
    p->AddOwner(&keeper);
    p->AddListener(source.m_outputs[0].get());
    p->AddListener(source.m_outputs[0].get());
    EXPECT_EQ(1u, p->GetListeners().size());
    float stage = 0.0f;
    // The same cell is put into both lists, so that Disconnect has something to clear in each.
    p->AddReleaseRecord(&stage, 0);
    p->AddReleaseRecord2(&stage, 0);
    p->ActivateChannel(0, true);

    // Takes the process out of the engine and tells the owners except the one passed in. Owners,
    // listeners and release records are dropped, while the process itself lives on until Detach.
    p->Disconnect(&keeper);
    EXPECT_FALSE(Listed(synth, p));
    EXPECT_EQ(1u, owner.m_goneProcesses.size());
    EXPECT_TRUE(keeper.m_goneProcesses.empty()); // the one that asked is not told
    EXPECT_TRUE(p->GetOwners().empty());
    EXPECT_TRUE(p->GetListeners().empty());
    EXPECT_EQ(0, p->GetReleaseRecordCount(0));
    EXPECT_EQ(0, p->GetReleaseRecord2Count(0));
    EXPECT_TRUE(p->IsOn(0)); // channel state and block stay

    p->Detach(nullptr);
    EXPECT_EQ(1u, owner.m_goneProcesses.size()); // nobody is told twice
}

// Generated code reads the fixed cells of the block it is given: here it masks a cell of ones with the gate mask.
TEST(CSoundProcessTest, GeneratedCodeReadsTheGateMaskOfTheBlock)
{
    Fixture f;
    CSoundProcess& p = *f.process;
    // The test cells begin behind the fixed ones. One cell is four floats, so the next starts 16
    // bytes on, which keeps both addresses aligned as movaps requires.
    constexpr std::int32_t kOne = CSoundProcess::kFirstCellOffset;
    constexpr std::int32_t kOut = kOne + 16;
    float* one = reinterpret_cast<float*>(p.GetDataBlock() + kOne);
    std::fill(one, one + 4, 1.0f);
    // Channel 1 is held, and channel 3 is started and then released. The gate mask therefore has
    // all bits set in lane 1 and none in lane 3, the same as in the lanes that never started.
    p.StartChannel(1, 60, 100);
    p.StartChannel(3, 62, 100);
    p.ReleaseChannel(3);

    // Names and offsets are matched by position, so "one" resolves to kOne. Both lists must keep
    // the same order.
    const CStringArray names{"gate", "one", "out"};
    const CArray<std::int32_t> offsets{CSoundProcess::kGateMaskOffset, kOne, kOut};
    ExecutableBuffer code(4096);
    std::int32_t position = 0;
    // The block address arrives in edi and becomes the base in ebp, from which the named cells are
    // reached. The caller's ebp is saved first and restored before the return.
    EncodeGeneratedText("push ebp; mov ebp,edi; movaps xmm0,gate; andps xmm0,one; movaps out,xmm0; pop ebp; ret;",
                        names, offsets, code.Data(), &position);
    // Comes after the encoder has finished writing and before the first call into the buffer.
    code.MakeExecutable();
    CallGeneratedCode(code.Data(), p.GetDataBlock(), 0);
    const float* out = reinterpret_cast<const float*>(p.GetDataBlock() + kOut);
    // And-ing 1.0 with all ones leaves 1.0, and with zero gives 0.0, so just the held channel gets
    // through.
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(1.0f, out[1]);
    EXPECT_EQ(0.0f, out[2]);
    EXPECT_EQ(0.0f, out[3]);
}

TEST(CSoundProcessTest, ChannelNumbersOutsideTheFourAreRefused)
{
    Fixture f;
    // Both sides of the range 0 to 3 are tried, and adding a record is checked the same way as
    // starting and releasing.
    EXPECT_THROW(f.process->StartChannel(4, 60, 100), CInvalidArgException);
    EXPECT_THROW(f.process->ReleaseChannel(-1), CInvalidArgException);
    EXPECT_THROW(f.process->AddReleaseRecord(nullptr, 4), CInvalidArgException);
}

} // namespace
} // namespace korvane
