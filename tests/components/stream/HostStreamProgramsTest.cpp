// The host-side stream programs run by hand: the host input buffer read back sample by sample across block pieces,
// Pack and Unpack, and the sample position.
#include "components/stream/HostInputBuffer.h"
#include "components/stream/PackUnpack.h"
#include "components/stream/CInstSamplePosition.h"
#include "support/AssembledProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace korvane {
namespace {

// Each test gets a fresh buffer and a program assembled from that buffer's text. Several pieces
// played in one test share both, so the read position and old samples carry over from piece to
// piece.
class HostInputBufferTest : public ::testing::Test {
protected:
    // Plays one piece the way the run loop does: the copy, then one program run per sample.
    std::vector<float> PlayPiece(const std::vector<float>& piece, int runs)
    {
        m_input->SetHostInput(piece.data(), static_cast<int>(piece.size()));
        std::vector<float> played;
        for (int n = 0; n < runs; ++n) {
            // The sample counter restarts at 0 with each piece, while the place in the buffer is
            // kept by m_input.
            m_program.Run(1, n);
            played.push_back(m_program.F("out0"));
        }
        return played;
    }
    static std::vector<float> Ramp(int from, int count)
    {
        std::vector<float> ramp(static_cast<std::size_t>(count));
        std::iota(ramp.begin(), ramp.end(), static_cast<float>(from));
        return ramp;
    }

    // Must be declared before m_program: members are initialised in declaration order, and the
    // program's text is taken from this object.
    std::unique_ptr<HostInputBuffer> m_input = std::make_unique<HostInputBuffer>();
    test::AssembledProgram m_program{m_input->ProgramText()};
};

TEST_F(HostInputBufferTest, ARampPlaysBackSampleForSampleAcrossPieces)
{
    int next = 0;
    // The ramp runs on through all 8830 samples, so a sample left over from an earlier piece would
    // show as a wrong value.
    for (int count : {64, 1, 300, 8192, 17, 256}) {
        const std::vector<float> piece = Ramp(next, count);
        EXPECT_EQ(piece, PlayPiece(piece, count)) << "piece of " << count;
        next += count;
    }
}

TEST_F(HostInputBufferTest, PiecesLongerThanHalfTheBufferPlayToTheirEnd)
{
    for (int count : {8193, 12000, HostInputBuffer::kCapacity}) {
        const std::vector<float> piece = Ramp(1, count);
        const std::vector<float> played = PlayPiece(piece, count);
        ASSERT_EQ(piece.size(), played.size());
        // Starts just before sample 8192, so the check covers the crossing into the second half of
        // the buffer and everything after it.
        for (int n = 8190; n < count; ++n)
            ASSERT_EQ(piece[static_cast<std::size_t>(n)], played[static_cast<std::size_t>(n)]) << "sample " << n;
    }
}

TEST_F(HostInputBufferTest, OnlyTheCapacityIsCopiedFromALongerPiece)
{
    const std::vector<float> piece = Ramp(1, HostInputBuffer::kCapacity + 100);
    m_input->SetHostInput(piece.data(), static_cast<int>(piece.size()));
    EXPECT_EQ(0, m_input->GetReadPosition());
    // The ramp starts at 1, so the last cell, at index kCapacity - 1, holds the value kCapacity;
    // the 100 samples beyond are dropped.
    EXPECT_EQ(static_cast<float>(HostInputBuffer::kCapacity), m_input->GetBuffer()[HostInputBuffer::kCapacity - 1]);
}

TEST_F(HostInputBufferTest, WithoutAHostBlockTheInputIsSilentAndKeepsReadingOn)
{
    // Ten runs more than the buffer holds show that reading past its end still gives zero.
    for (int n = 0; n < HostInputBuffer::kCapacity + 10; ++n) {
        m_program.Run();
        ASSERT_EQ(0.0f, m_program.F("out0")) << n;
    }
    // The position counts every run and doesn't wrap at the capacity.
    EXPECT_EQ(HostInputBuffer::kCapacity + 10, m_input->GetReadPosition());
    // Lanes 1 to 3 are never written.
    m_program.F("out0", 2) = 7.0f;
    // The 7 planted in lane 2 has to survive another run.
    m_program.Run();
    EXPECT_EQ(7.0f, m_program.F("out0", 2));
}

TEST(PackUnpackTest, PackThenUnpackReturnsTheFourMonoSignals)
{
    test::AssembledProgram pack(PackProgramText());
    test::AssembledProgram unpack(UnpackProgramText());
    const char* packInputs[4] = {"in0", "in1", "in2", "in3"};
    const char* unpackOutputs[4] = {"out0", "out1", "out2", "out3"};
    for (int n = 0; n < 5; ++n) {
        for (int k = 0; k < 4; ++k) {
            // Every input and sample gets its own value, so swapped lanes would show: input 2 at
            // sample 3 is 20 + 3 - 3.5 = 19.5.
            pack.F(packInputs[k], 0) = static_cast<float>(10 * k + n) - 3.5f;
            pack.F(packInputs[k], 1) = 99.0f; // only lane 0 of each Mono input is packed
        }
        pack.Run();
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_EQ(static_cast<float>(10 * lane + n) - 3.5f, pack.F("out0", lane));
            // The two programs are separate, so the packed lanes are carried over by hand.
            unpack.F("in0", lane) = pack.F("out0", lane);
        }
        unpack.Run();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(static_cast<float>(10 * k + n) - 3.5f, unpack.F(unpackOutputs[k], 0));
    }
}

TEST(SamplePositionTextTest, AllLanesHoldTheCounterCellLessTheStart)
{
    float counterCell = 1000.0f;
    float* counterPointer = &counterCell;
    float start = 0.0f;
    // The program is given the addresses of the pointer and of the start, so both locals must
    // outlive its runs, and later changes to them take effect without assembling again.
    test::AssembledProgram program(SamplePositionProgramText(&counterPointer, &start));
    program.Run();
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(1000.0f, program.F("out0", lane));
    // The output is the difference of the two: 1003 - 1000 = 3.
    start = 1000.0f;
    counterCell = 1003.0f;
    program.Run();
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(3.0f, program.F("out0", lane));
    // The pointer is read at run time: pointing it elsewhere needs no new text.
    float otherCell = 1500.0f;
    // The start is still 1000, so the new cell gives 1500 - 1000 = 500.
    counterPointer = &otherCell;
    program.Run();
    EXPECT_EQ(500.0f, program.F("out0", 3));
}

} // namespace
} // namespace korvane
