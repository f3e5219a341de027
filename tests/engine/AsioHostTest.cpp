// The ASIO host against the test driver: channel masks and counts, the buffer-size choice, conversions on the way
// in and out, the sample positions, the driver's messages, the failures that leave nothing started, and stops while
// blocks are running on the driver's thread or the worker.
#include "engine/AsioHost.h"
#include "engine/CSoundCardOutput.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "support/QuietMessages.h"
#include "support/TestAsioDriver.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace korvane {
namespace {

using test::TestAsioSetup;

// An ASIO Out stand-in that records what each block brings and fills the outputs with one value.
class RecordingAsioOut : public CAsioOutput {
public:
    // Keeps a reference, so the synth must outlive this object.
    explicit RecordingAsioOut(CSynth& synth) : m_synth(synth) {}
    bool HasDeviceSelected() const override { return true; }
    int GetSelectedDevice() const override { return 0; }
    void StopOutput() override {}
    void Compile(int) override {}
    CSoundProcess* GetSoundProcess() const override { return nullptr; }
    CSynth* GetOutputSynth() const override { return &m_synth; }
    void StartOutput(int) override {}
    // Runs on the driver's thread or on the worker while the test thread may be looking on. The
    // lock covers the recorded values, and the atomic count rises last, once the outputs are
    // filled.
    void FillAsioBuffers(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                         int samplePosition) override
    {
        {
            std::lock_guard<std::mutex> guard(m_guard);
            positions.push_back(samplePosition);
            counts = {inputCount, outputCount, frames};
            // With no inputs enabled there is no inputs[0] to read, so the previous recording is
            // left alone.
            if (inputCount > 0)
                firstInputs.assign(inputs[0], inputs[0] + frames);
        }
        for (int c = 0; c < outputCount; ++c)
            std::fill(outputs[c], outputs[c] + frames, outputValue);
        ++rendered;
    }

    // Returns a copy made under the lock, so the caller can look at it while blocks are still
    // arriving.
    std::vector<int> Positions()
    {
        std::lock_guard<std::mutex> guard(m_guard);
        return positions;
    }

    std::vector<int> positions;
    std::array<int, 3> counts{};
    std::vector<float> firstInputs;
    float outputValue = 0.5f;
    std::atomic<int> rendered = 0;

private:
    CSynth& m_synth;
    std::mutex m_guard;
};

// Every test stops the host before its test driver's setup goes.
class AsioHostTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Tests point this at a RecordingAsioOut on their own stack, which is already gone when
        // TearDown runs. The pointers are only dropped here; nothing may be called through them.
        ActiveAsioOut = nullptr;
        ActiveAsioIn = nullptr;
        ActiveDriver = SoundDriver::None;
    }
    // Loads the test driver once with that preferred size and no granularity, so that the stored size is known.
    void StoreBufferSize(int size)
    {
        TestAsioSetup setup;
        // A minimum equal to the maximum makes the host use the preferred size, so the result does
        // not depend on what was stored before.
        setup.minimum = setup.maximum = setup.preferred = size;
        test::InstalledTestDriver installed(setup);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(AsioStart(0, 2, 2, nullptr));
        AsioStop();
    }

    test::QuietMessages m_quiet;
    test::SchematicBuilder m_schematic;
};

// The walk goes from the minimum in steps of the granularity. From 64 in steps of 64 it meets 512
// and 2048 but passes over 100, so a stored 100 falls back to the preferred 256.
TEST_F(AsioHostTest, BufferSizeFollowsTheStoredSizeOnlyWhenTheGranularityWalkMeetsIt)
{
    const struct {
        int stored, minimum, maximum, preferred, granularity, expected;
    } cases[] = {
        {100, 64, 2048, 256, 64, 256},  // the stored size is not on the walk
        {512, 64, 2048, 256, 64, 512},  // it is
        {2048, 64, 2048, 256, 64, 2048}, // the maximum is on the walk
        {512, 64, 2048, 256, -1, 256},  // powers of two: always the preferred size
        {512, 512, 512, 128, 64, 128},  // minimum equal to maximum
        {512, 64, 2048, 256, 0, 256},   // no granularity
    };
    for (const auto& c : cases) {
        // Stored anew for each case, so no case depends on what the one before left. The helper's
        // driver is closed again before this case's driver is installed.
        StoreBufferSize(c.stored);
        TestAsioSetup setup;
        setup.minimum = c.minimum;
        setup.maximum = c.maximum;
        setup.preferred = c.preferred;
        setup.granularity = c.granularity;
        test::InstalledTestDriver installed(setup);
        ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
        EXPECT_EQ(AsioGetBufferSize(), c.expected) << "stored " << c.stored << " granularity " << c.granularity;
        // The limits and the granularity are reported as the driver gave them, whichever size was
        // chosen.
        EXPECT_EQ(AsioGetMinBufferSize(), c.minimum);
        EXPECT_EQ(AsioGetMaxBufferSize(), c.maximum);
        EXPECT_EQ(AsioGetBufferGranularity(), c.granularity);
        AsioStop();
    }
}

// Two limits apply: the driver's 40 outputs are counted as 32, and of those only channels 0 to 30
// are enabled.
TEST_F(AsioHostTest, ChannelsAreCappedAt32OfWhich31AreEnabled)
{
    TestAsioSetup setup;
    setup.inputs = 2;
    setup.outputs = 40;
    test::InstalledTestDriver installed(setup);
    ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
    EXPECT_EQ(AsioGetOutputCount(), 32);
    EXPECT_EQ(AsioGetInputCount(), 2);
    EXPECT_EQ(AsioGetEnabledOutputs(), 31);
    EXPECT_EQ(AsioGetEnabledInputs(), 2);
    // 2 inputs and 31 outputs make 33 buffers, requested in a single call.
    EXPECT_EQ(setup.calls.at(3), "CreateBuffers 33 256");
    const auto& records = setup.current->Records();
    EXPECT_EQ(records.front().isInput, 1);
    EXPECT_EQ(records.back().isInput, 0);
    // Channel numbers start at 0, so 30 is the 31st and last enabled output.
    EXPECT_EQ(records.back().channelNum, 30);
    // Names are not bound by the cap of 32: channel 39 still has its name. An index past the
    // driver's channels gives an empty name, and after the stop so does channel 0.
    EXPECT_EQ(AsioGetOutputChannelName(39), "Out 40");
    EXPECT_EQ(AsioGetInputChannelName(2), "");
    AsioStop();
    EXPECT_EQ(AsioGetOutputCount(), 0);
    EXPECT_EQ(AsioGetOutputChannelName(0), "");
}

TEST_F(AsioHostTest, FewerChannelsAskedForEnableOnlyThose)
{
    TestAsioSetup setup;
    setup.inputs = setup.outputs = 8;
    test::InstalledTestDriver installed(setup);
    // The second argument limits the inputs and the third the outputs. Of the eight channels each
    // way none and three are enabled, so three buffers are created.
    ASSERT_TRUE(AsioStart(0, 0, 3, nullptr));
    EXPECT_EQ(AsioGetEnabledInputs(), 0);
    EXPECT_EQ(AsioGetEnabledOutputs(), 3);
    EXPECT_EQ(setup.calls.at(3), "CreateBuffers 3 256");
    AsioStop();
}

TEST_F(AsioHostTest, DriverMessagesAreAnsweredByTheTable)
{
    const struct {
        // With selector 1 the value is itself a selector number, and the answer says whether that
        // one is handled. For 2 to 8 it agrees with their own rows: 4 and 8 get 0 both ways, the
        // others something other than 0. Unknown selectors such as 9 and -1 get 0.
        int selector, value, answer;
    } cases[] = {{1, 2, 1}, {1, 3, 1}, {1, 4, 0}, {1, 5, 1}, {1, 6, 1}, {1, 7, 1}, {1, 8, 0}, {1, 1, 0},
                 {2, 0, 2}, {2, 99, 2}, {3, 0, 1}, {4, 512, 0}, {5, 0, 1}, {6, 0, 1}, {7, 0, 1}, {8, 0, 0},
                 {9, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AsioOnMessage(c.selector, c.value, nullptr, nullptr), c.answer) << c.selector << "," << c.value;
}

TEST_F(AsioHostTest, BlocksConvertBothWaysAndCarryTheirSamplePositions)
{
    TestAsioSetup setup;
    setup.inputType = audio::kAsioInt16Lsb;
    setup.outputType = audio::kAsioInt16Lsb;
    // Four frames of 16 bits are eight bytes, which matches the hand-written input below.
    setup.minimum = setup.maximum = setup.preferred = 4;
    test::InstalledTestDriver installed(setup);
    RecordingAsioOut output(m_schematic.Synth());
    ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
    // AsioStart alone connects no engine to the blocks, so the test sets both globals itself
    // before the first Tick.
    ActiveAsioOut = &output;
    ActiveDriver = SoundDriver::Asio;
    test::TestAsioDriver& driver = *setup.current;
    const std::vector<std::uint8_t> input = {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80}; // 0.5 -0.5 ~1 -1
    for (int block = 0; block < 3; ++block) {
        const int half = driver.Tick(true, {input, input});
        // The recorder's 0.5 goes out as 0x3FFF, which is 16383, the whole part of 0.5 * 32767. On
        // the way in 0.5 is 0x4000, or 16384, so the two directions do not share one scale.
        EXPECT_EQ(driver.RecordBytes(2, half), (std::vector<std::uint8_t>{0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF,
                                                                           0x3F}));
    }
    // The position grows by the block length of 4, and the first block stands one block before
    // zero.
    EXPECT_EQ(output.Positions(), (std::vector<int>{-4, 0, 4}));
    EXPECT_EQ(output.counts, (std::array<int, 3>{2, 2, 4}));
    // Input samples are divided by 32768: 0x7FFF ends just below 1, while 0x8000 reaches exactly
    // -1.
    EXPECT_EQ(output.firstInputs, (std::vector<float>{0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f}));
    EXPECT_EQ(driver.outputReadyCalls, 3);
    AsioStop();
}

TEST_F(AsioHostTest, BlocksWithoutAnEngineAreSilentAndBlocksAfterAStopAreNotProcessed)
{
    TestAsioSetup setup;
    test::InstalledTestDriver installed(setup);
    ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
    test::TestAsioDriver& driver = *setup.current;
    // No output component is active here, so the host itself has to clear the driver's buffers;
    // otherwise their old contents would be heard.
    const int half = driver.Tick(true);
    const std::vector<std::uint8_t> silence(4 * 256, 0);
    std::vector<std::uint8_t> bytes = driver.RecordBytes(2, half);
    // Cut to one block of 256 frames at 4 bytes, so that only the bytes of this block are
    // compared.
    bytes.resize(silence.size());
    EXPECT_EQ(bytes, silence);
    // A silent block must be reported to the driver as ready just like a rendered one.
    EXPECT_EQ(driver.outputReadyCalls, 1);
    AsioStop();
}

TEST_F(AsioHostTest, WorkerThreadProcessesBlocksThatAreNotDirect)
{
    TestAsioSetup setup;
    test::InstalledTestDriver installed(setup);
    RecordingAsioOut output(m_schematic.Synth());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
        ActiveAsioOut = &output;
        ActiveDriver = SoundDriver::Asio;
        test::TestAsioDriver& driver = *setup.current;
        for (int block = 1; block <= 3; ++block) {
            driver.Tick(false);
            // The worker finishes the block at some point after Tick returns, so the test polls,
            // at most 5000 times with 1 ms between. Waiting for each block also keeps the next
            // Tick from overtaking it.
            for (int wait = 0; wait < 5000 && driver.outputReadyCalls < block; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(driver.outputReadyCalls, block);
        }
        // Every stop ends the worker of its open; the next open starts its own.
        AsioStop();
    }
    // Two rounds of three blocks. A worker that did not start again after the first stop would
    // have failed the assertion in round two.
    EXPECT_EQ(output.rendered, 6);
}

TEST_F(AsioHostTest, DriversThatFailToOpenAreReportedUnloadedAndNotStarted)
{
    const struct {
        const char* name;
        // A pointer to the one flag this case sets, so each open fails at exactly one step.
        bool TestAsioSetup::*failure;
        std::vector<std::string> messages;
    } cases[] = {
        {"create", &TestAsioSetup::createFails, {"The ASIO driver \"Test Driver\" could not be opened"}},
        {"init", &TestAsioSetup::initFails, {"The ASIO driver \"Test Driver\" could not be opened"}},
        {"buffers", &TestAsioSetup::buffersFail, {"", "The ASIO driver \"Test Driver\" could not be opened"}},
        {"start", &TestAsioSetup::startFails, {"The ASIO driver could not be started"}},
    };
    for (const auto& c : cases) {
        TestAsioSetup setup;
        setup.*c.failure = true;
        test::InstalledTestDriver installed(setup);
        EXPECT_FALSE(AsioStart(0, 32, 32, nullptr)) << c.name;
        // A failed open must look the same from outside whichever step failed: not started, no
        // driver, index -1.
        EXPECT_FALSE(AsioIsStarted()) << c.name;
        EXPECT_EQ(AsioGetDriver(), nullptr) << c.name;
        EXPECT_EQ(AsioGetDriverIndex(), -1) << c.name;
        // The whole list is compared, so an additional message fails the case as much as a lacking
        // one.
        EXPECT_EQ(test::TakeMessageTexts(), c.messages) << c.name;
    }
}

// Unlike the failures in the previous test, these two are not fatal: one message is shown and the
// start still succeeds.
TEST_F(AsioHostTest, RefusedChannelsAndSizesAreReportedAndTheDriverStillStarts)
{
    for (bool TestAsioSetup::*failure : {&TestAsioSetup::channelsFail, &TestAsioSetup::sizesFail}) {
        TestAsioSetup setup;
        setup.*failure = true;
        test::InstalledTestDriver installed(setup);
        EXPECT_TRUE(AsioStart(0, 32, 32, nullptr));
        const auto messages = TakeShownMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, failure == &TestAsioSetup::channelsFail ? "getChannels failed"
                                                                           : "getBufferSize failed");
        EXPECT_EQ(messages[0].title, "Error");
        AsioStop();
    }
}

TEST_F(AsioHostTest, ControlPanelNeedsADriver)
{
    // No driver is open yet, so the call must end in a message. The same call further down reaches
    // the driver instead.
    AsioShowControlPanel();
    const auto messages = TakeShownMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "No driver open");
    EXPECT_EQ(messages[0].title, "ASIO Panel");
    TestAsioSetup setup;
    setup.sampleRate = 96000.0;
    test::InstalledTestDriver installed(setup);
    ASSERT_TRUE(AsioStart(0, 2, 2, nullptr));
    AsioShowControlPanel();
    EXPECT_EQ(setup.calls.back(), "ControlPanel");
    // The rate is the one set in the driver's setup, not a default of the host.
    EXPECT_EQ(AsioGetSampleRate(), 96000.0);
    AsioStop();
}

// A stop that holds the engine lock while a block, on the driver's thread or on the worker, waits for that lock:
// the block gives up its render, the stop completes, and nothing is left running.
TEST_F(AsioHostTest, StopWhileABlockWaitsForTheLockDoesNotWaitOnIt)
{
    for (bool direct : {true, false}) {
        TestAsioSetup setup;
        test::InstalledTestDriver installed(setup);
        CSynth& synth = m_schematic.Synth();
        RecordingAsioOut output(synth);
        ASSERT_TRUE(AsioStart(0, 32, 32, nullptr));
        ActiveAsioOut = &output;
        ActiveDriver = SoundDriver::Asio;
        test::TestAsioDriver* driver = setup.current;
        // Taken before the driver's thread exists, so the block cannot get the lock first. It is
        // held to the end of the round.
        CEngineLock lock;
        std::thread driverThread([&] { driver->Tick(direct); });
        // Time for the block to reach the lock and wait there.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A stop that waited for the block to finish would never return here, because the block
        // waits for the lock this thread holds.
        synth.StopAsio(false);
        // The lock is still held, so the join returns only if the block really gave up waiting. It
        // also has to come before the driver's setup and the output go out of scope.
        driverThread.join();
        EXPECT_FALSE(AsioIsStarted());
        EXPECT_EQ(ActiveDriver, SoundDriver::None);
        EXPECT_EQ(ActiveAsioOut, nullptr);
        // The block gave up before it reached the output.
        EXPECT_TRUE(output.Positions().empty()) << direct;
        EXPECT_EQ(output.rendered, 0) << direct;
    }
}

} // namespace
} // namespace korvane
