// The Impulse: its program's one sample of 1.0 in a fresh block, and its voice-source life: consumers collected
// after a compile, one process fired per compile (started and released at once), none while that process lives.
#include "components/stream/CInstImpulse.h"
#include "engine/CInstPolyToMono.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "support/AssembledProgram.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ImpulseTest, AFreshBlockSumsToOneSampleOfOne)
{
    test::AssembledProgram program(ImpulseProgramText());
    float sum[4] = {};
    for (int n = 0; n < 100; ++n) {
        program.Run(1, n);
        for (int lane = 0; lane < 4; ++lane) {
            sum[lane] += program.F("out0", lane);
            EXPECT_EQ(n == 0 ? 1.0f : 0.0f, program.F("out0", lane)) << n;
        }
    }
    for (float s : sum)
        EXPECT_EQ(1.0f, s);
}

TEST(ImpulseTest, EveryCompileThatReachesItFiresOneReleasedProcess)
{
    test::StreamSchematic schematic;
    auto& impulse = schematic.Add<CInstImpulse>(36);
    test::TestComponent& consumer = schematic.Schematic().Add({kKindPoly}, {});
    // Without consumers nothing fires.
    impulse.vCompile(impulse.NewUniqueId(), nullptr);
    EXPECT_FALSE(impulse.HasFired());
    schematic.Link(impulse, 0, consumer, 0);

    schematic.Compile();
    ASSERT_EQ(1u, impulse.GetConsumers().size());
    EXPECT_EQ(&consumer, impulse.GetConsumers()[0]);
    ASSERT_EQ(1u, impulse.GetProcesses().size());
    CSoundProcess* process = impulse.GetProcesses()[0];
    EXPECT_TRUE(impulse.HasFired());
    EXPECT_TRUE(process->IsReleasing(0));
    EXPECT_TRUE(process->IsFree(1));
    // A trigger while the process lives does nothing.
    impulse.L2R_TriggerId(impulse.NewUniqueId(), 0);
    EXPECT_EQ(1u, impulse.GetProcesses().size());
    // Once it is gone the next trigger fires a new one.
    impulse.OnSoundProcessGone(process);
    EXPECT_FALSE(impulse.HasFired());
    process->Detach(&impulse);
    impulse.L2R_TriggerId(impulse.NewUniqueId(), 0);
    EXPECT_EQ(1u, impulse.GetProcesses().size());
    EXPECT_TRUE(impulse.HasFired());
    EXPECT_TRUE(impulse.GetProcesses()[0]->IsReleasing(0));
}

// Impulse -> Poly to Mono -> Mono Out in a running engine: the section fed only by the Impulse is compiled by its
// consumer, each compile plays one sample of 1.0 (lanes of the free channels masked out), and the process, with no
// envelope to wait for, ends after its first block, so that the next compile fires again.
TEST(ImpulseTest, EachCompilePlaysOneSampleOfOneThroughItsSection)
{
    test::StreamSchematic schematic;
    auto& impulse = schematic.Add<CInstImpulse>(36);
    auto& poly = schematic.Add<CInstPolyToMono>(8);
    schematic.Link(impulse, 0, poly, 0);
    schematic.Output(poly, 0);
    for (int compile = 0; compile < 3; ++compile) {
        schematic.Compile();
        ASSERT_EQ(1u, impulse.GetProcesses().size()) << compile;
        const test::Channel out = schematic.Run(64).at(0);
        EXPECT_EQ(1.0f, out[0]) << compile;
        float sum = 0.0f;
        for (float sample : out)
            sum += sample;
        EXPECT_EQ(1.0f, sum) << compile;
        EXPECT_TRUE(impulse.GetProcesses().empty()) << compile;
        EXPECT_FALSE(impulse.HasFired()) << compile;
        EXPECT_EQ(0.0f, schematic.Run(8).at(0)[0]) << compile;
    }
}

} // namespace
} // namespace korvane
